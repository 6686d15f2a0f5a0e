# Installs the build into a fresh prefix, checks what a host relies on (the
# runtime's version, the plug-in's run path, the pkg-config file), then
# configures and builds a tiny host in a folder outside the tree against the
# installed files alone and runs it: it loads the installed plug-in by name.
# Run as: cmake -DBINARY_DIR=<build> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch>
#   [-DHOST_FLAGS=<compiler flags the host needs, the sanitizers'>] -P SdkTest.cmake
cmake_minimum_required(VERSION 3.25)
set(prefix ${WORK_DIR}/sdk/prefix)
set(host_src ${WORK_DIR}/sdk/host-src)
set(host_build ${WORK_DIR}/sdk/host-build)
file(REMOVE_RECURSE ${WORK_DIR}/sdk)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " shown)
    message(FATAL_ERROR "${shown} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BINARY_DIR} --prefix ${prefix})

foreach(file include/kulr31/DLLBaseCtrller.h include/kulr31/platform/rtl/Variant.h
             include/kulr31/platform/vcl/Object.h lib/Kulr31C.so lib/libkulrrt.so.1
             lib/cmake/Kulr31/Kulr31Config.cmake lib/pkgconfig/kulr31.pc)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()

run(readelf -d ${prefix}/lib/libkulrrt.so.1)
if(NOT output MATCHES "Library soname: \\[libkulrrt\\.so\\.1\\]")
  message(FATAL_ERROR "the runtime's SONAME is not libkulrrt.so.1:\n${output}")
endif()
foreach(plugin ${prefix}/lib/Kulr31C.so ${BINARY_DIR}/bin/Kulr31C.so)
  run(readelf -d ${plugin})
  if(NOT output MATCHES "Library runpath: \\[([^]]*)\\]")
    message(FATAL_ERROR "${plugin} has no run path:\n${output}")
  endif()
  set(runpath "${CMAKE_MATCH_1}")
  if(runpath MATCHES "^:|::|:$" OR runpath STREQUAL "")
    message(FATAL_ERROR "${plugin}: its run path has an empty entry (the working folder): [${runpath}]")
  endif()
endforeach()

find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
  run(${PKG_CONFIG} --cflags --libs kulr31)
  if(NOT output MATCHES "-I${prefix}/include/kulr31" OR NOT output MATCHES "-lkulrrt")
    message(FATAL_ERROR "pkg-config kulr31 does not name the installed files: ${output}")
  endif()
endif()

# The host's sources are copied out of the tree: it sees the install only.
file(COPY ${SOURCE_DIR}/tests/kulr31/host/ DESTINATION ${host_src})
run(${CMAKE_COMMAND} -S ${host_src} -B ${host_build} -G Ninja -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER_LAUNCHER= "-DCMAKE_CXX_FLAGS=${HOST_FLAGS}")
run(${CMAKE_COMMAND} --build ${host_build})
if(HOST_FLAGS)
  # The sanitizer's runtime intercepts dlopen, so the search runs as if from
  # that runtime, whose run path does not name the prefix: name it here.
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${host_build}/kulr31-sdk-host)
else()
  run(${host_build}/kulr31-sdk-host)
endif()
if(NOT output MATCHES "controller TDLLRPCtrller, form freed: yes")
  message(FATAL_ERROR "the host did not get the plug-in's controller:\n${output}")
endif()
message(STATUS "${output}")
file(REMOVE_RECURSE ${WORK_DIR}/sdk)
