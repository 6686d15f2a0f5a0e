# The layer check on a small tree: one include that points up (a condition
# component including a base form) must fail, naming its file and line and
# the rule; the same tree without it must pass.
# Run as: cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)
set(tree ${WORK_DIR}/layers-fixture)
file(REMOVE_RECURSE ${tree})
file(WRITE ${tree}/src/forms/base/BaseGene.h "#pragma once\n#include \"components/GSpdBtn.h\"\n")
file(WRITE ${tree}/src/components/GSpdBtn.h "#pragma once\n#include \"platform/vcl/Buttons.h\"\n")
file(WRITE ${tree}/outside/host/Run.cpp "#include \"kulr31/DLLBaseCtrller.h\"\n#include \"platform/win/DynLib.h\"\n")
file(WRITE ${tree}/tests/components/GSpdBtnTest.cpp "#include \"components/GSpdBtn.h\"\n#include \"Support.h\"\n")

function(run_check out_result out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/cmake/CheckLayers.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${output}" PARENT_SCOPE)
endfunction()

run_check(result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check fails on a tree whose includes all point down:\n${output}")
endif()

file(WRITE ${tree}/src/components/ZubSpin.cpp
     "#include \"components/ZubSpin.h\"\n\n#include \"forms/base/BaseGene.h\"\n")
run_check(result output)
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passes a component that includes a base form:\n${output}")
endif()
if(NOT flat MATCHES "src/components/ZubSpin\\.cpp:3: components must not include forms/base")
  message(FATAL_ERROR "the failure does not name file, line and rule:\n${output}")
endif()
if(flat MATCHES "GSpdBtn|Run\\.cpp")
  message(FATAL_ERROR "the failure names includes that point down:\n${output}")
endif()

# A folder the table has no row for is reported, not passed.
file(REMOVE ${tree}/src/components/ZubSpin.cpp)
file(WRITE ${tree}/src/reportz/Stray.cpp "#include \"platform/rtl/Variant.h\"\n")
run_check(result output)
if(result EQUAL 0 OR NOT output MATCHES "reportz")
  message(FATAL_ERROR "the check passes a folder without a row in the layer table:\n${output}")
endif()
file(REMOVE_RECURSE ${tree})
