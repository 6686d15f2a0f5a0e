# The layer table: which folders the code of each folder may include.
# Includes are written rooted at the folder tables name ("platform/rtl/X.h",
# "components/SelectPnl.h", "kulr31/DLLBaseCtrller.h", "appserver/X.h"); an
# include without a folder is the including file's own folder.
#
# kulr_check_layers(<root> <result-var>) scans the code folders below <root>
# and sets <result-var> to one line per include that points the wrong way:
#   <file>:<line>: <folder> must not include <folder> (may include: ...): #include "..."
# An empty result means every include points down.

# Every folder has a row, those still to come included. A row names what the
# folder may include besides itself; "platform" stands for all of
# platform/rtl ... platform/env (platform/paint included).
set(KULR_LAYER_platform/rtl "")
set(KULR_LAYER_platform/win "platform/rtl")
set(KULR_LAYER_platform/com "platform/rtl;platform/win")
# The painter (cairo and pango) sits between the system layer and the
# component model, whose controls paint through it.
set(KULR_LAYER_platform/paint "platform/rtl;platform/win")
set(KULR_LAYER_platform/vcl "platform/rtl;platform/win;platform/paint")
# The connection reads the client profile for the token and timeouts.
set(KULR_LAYER_platform/data "platform/rtl;platform/win;platform/com;platform/vcl;platform/env")
set(KULR_LAYER_platform/xml "platform/rtl;platform/win;platform/com")
# The HTTP request object is a component a form owns.
set(KULR_LAYER_platform/net "platform/rtl;platform/win;platform/com;platform/vcl;platform/xml")
# The installation's profiles and generator log, which the plug-in, the host
# and the application server all read.
set(KULR_LAYER_platform/env "platform/rtl;platform/win")
# The plug-in's own folders, from the bottom up: each may include the
# platform, the utility units and every folder before it. The condition
# components sit below the base forms, which know them; only the plug-in's
# top folder knows the report forms.
set(KULR_LAYER_lib "platform")
set(_kulr_below "platform;lib")
foreach(folder i18n components forms/base forms notify reports/kulr31 plugin)
  set(KULR_LAYER_${folder} "${_kulr_below}")
  list(APPEND _kulr_below ${folder})
endforeach()
# The plug-in's folder implements the host-facing contract; the condition
# form calls a report's server library through its contract.
list(APPEND KULR_LAYER_plugin kulr31)
list(APPEND KULR_LAYER_forms kulr31)
# The contract a host compiles against: the controller and the runtime types
# in its signatures.
set(KULR_LAYER_kulr31 "platform")
# The programs and libraries around the plug-in: the platform only (the host
# also the contract). What two of them share lives in the platform or in a
# folder of its own below both: the installation's company database, which
# the host's services and the server's F2 lookups read.
set(KULR_LAYER_companydata "platform")
# The host also reads the server's store (its job command).
set(KULR_LAYER_host "platform;kulr31;companydata;appserver;browser")
set(KULR_LAYER_appserver "platform;companydata")
set(KULR_LAYER_libs "platform;kulr31")
set(KULR_LAYER_portal "platform")
set(KULR_LAYER_webreport "platform")
set(KULR_LAYER_browser "platform")
set(KULR_LAYER_tools/kulr-rc "platform")
set(KULR_LAYER_tools/pinyin-table "platform")
# Benchmarks may measure anything.
set(KULR_LAYER_bench "platform;${_kulr_below};kulr31;companydata;host;appserver;libs;portal")
# The tests of a folder may include what the folder may include, plus these:
# the host's tests run the installation end to end (the server objects it
# registers, the forms it drives through the plug-in's contract), and the
# condition form's tests create it through the controller with the real host.
set(KULR_LAYER_EXTRA_tests/host "appserver;plugin;forms")
set(KULR_LAYER_EXTRA_tests/forms "companydata;host;appserver;notify;plugin")
set(KULR_LAYER_EXTRA_tests/reports/kulr31 "companydata;host;appserver;notify;plugin")
# The lookup combo is tried against the in-process report server over a
# seeded company database.
set(KULR_LAYER_EXTRA_tests/components "appserver;companydata")
# The web-service library is tried against the loopback portal.
set(KULR_LAYER_EXTRA_tests/libs "portal;companydata")
# The notify dialogs fetch portal users from the loopback portal.
set(KULR_LAYER_EXTRA_tests/notify "portal")

set(KULR_LAYER_PLATFORM platform/rtl platform/win platform/paint platform/com platform/vcl platform/data
    platform/xml platform/net platform/env)

# The folder key of a file given relative to the root ("" when it is not code
# the table covers). Tests get "tests/<key of the folder they test>".
function(_kulr_layer_of_file rel out)
  set(key "")
  if(rel MATCHES "^src/(platform/[^/]+|forms/base|reports/[^/]+|[^/]+)/")
    set(key ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^include/([^/]+)/")
    set(key ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^outside/([^/]+)/")
    set(key ${CMAKE_MATCH_1})
  elseif(rel MATCHES "^tools/([^/]+)/")
    set(key tools/${CMAKE_MATCH_1})
  elseif(rel MATCHES "^bench/")
    set(key bench)
  elseif(rel MATCHES "^tests/(platform/[^/]+|forms/base|reports/[^/]+|outside/[^/]+|[^/]+)/")
    set(tested ${CMAKE_MATCH_1})
    string(REGEX REPLACE "^outside/" "" tested "${tested}")
    set(key tests/${tested})
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

# The folder key an include names ("" for the including file's own folder,
# "?" for a folder the table does not know).
function(_kulr_layer_of_include path out)
  set(key "?")
  if(NOT path MATCHES "/")
    set(key "")
  elseif(path MATCHES "^(platform/[^/]+|forms/base|reports/[^/]+|tools/[^/]+|[^/]+)/")
    set(key ${CMAKE_MATCH_1})
    if(NOT DEFINED KULR_LAYER_${key})
      set(key "?")
    endif()
  endif()
  set(${out} "${key}" PARENT_SCOPE)
endfunction()

# What a folder key may include, "platform" expanded.
function(_kulr_layer_allowed key out)
  if(key MATCHES "^tests/(.*)$")
    set(tested ${CMAKE_MATCH_1})
    set(allowed ${tested} ${KULR_LAYER_${tested}} ${KULR_LAYER_EXTRA_tests/${tested}})
  else()
    set(allowed ${key} ${KULR_LAYER_${key}})
  endif()
  if("platform" IN_LIST allowed)
    list(REMOVE_ITEM allowed platform)
    list(APPEND allowed ${KULR_LAYER_PLATFORM})
  endif()
  set(${out} "${allowed}" PARENT_SCOPE)
endfunction()

# The 1-based line of the first line of file that equals text.
function(_kulr_line_of file text out)
  file(READ ${file} content)
  string(FIND "${content}" "${text}" pos)
  set(line 0)
  if(pos GREATER_EQUAL 0)
    string(SUBSTRING "${content}" 0 ${pos} before)
    string(REGEX REPLACE "[^\n]" "" newlines "${before}")
    string(LENGTH "${newlines}" line)
    math(EXPR line "${line} + 1")
  endif()
  set(${out} ${line} PARENT_SCOPE)
endfunction()

function(kulr_check_layers root out)
  set(failures "")
  set(patterns "")
  foreach(dir src include outside tools tests bench)
    foreach(ext h hpp cpp cc inc)
      list(APPEND patterns ${root}/${dir}/*.${ext})
    endforeach()
  endforeach()
  file(GLOB_RECURSE files RELATIVE ${root} ${patterns})
  list(SORT files)
  foreach(rel ${files})
    _kulr_layer_of_file(${rel} key)
    if(key STREQUAL "")
      continue()
    endif()
    if(NOT key MATCHES "^tests/" AND NOT DEFINED KULR_LAYER_${key})
      string(APPEND failures "${rel}:1: the folder ${key} has no row in the layer table (cmake/Layers.cmake)\n")
      continue()
    endif()
    _kulr_layer_allowed(${key} allowed)
    file(STRINGS ${root}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(NOT line MATCHES "\"([^\"]+)\"")
        continue()
      endif()
      set(path ${CMAKE_MATCH_1})
      _kulr_layer_of_include(${path} target)
      if(target STREQUAL "" OR target IN_LIST allowed)
        continue()
      endif()
      _kulr_line_of(${root}/${rel} "${line}" number)
      if(target STREQUAL "?")
        set(rule "${key} includes a folder the layer table does not know")
      else()
        string(REPLACE ";" ", " shown "${allowed}")
        set(rule "${key} must not include ${target} (may include: ${shown})")
      endif()
      string(STRIP "${line}" shownLine)
      string(APPEND failures "${rel}:${number}: ${rule}: ${shownLine}\n")
    endforeach()
  endforeach()
  set(${out} "${failures}" PARENT_SCOPE)
endfunction()
