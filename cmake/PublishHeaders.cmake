# kulr_publish_headers(<target> <PUBLIC|INTERFACE|PRIVATE> [FROM <dir>] <folder>...)
#
# Includes are written rooted at src/ ("components/SelectPnl.h"; below
# outside/ for the programs around the plug-in: "appserver/X.h"). Instead of
# handing everyone the whole of src/, each target publishes a staged include
# root in the build tree that holds only its own folders (symbolic links into
# <dir>, src/ unless named), so code sees the headers of what it links and
# nothing else.
function(kulr_publish_headers target scope)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FROM" "")
  if(NOT arg_FROM)
    set(arg_FROM ${PROJECT_SOURCE_DIR}/src)
  endif()
  set(stage ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(parent ${stage}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${stage}/${folder})
      file(CREATE_LINK ${arg_FROM}/${folder} ${stage}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${stage})
endfunction()
