# Fails unless the functions and data LIBRARY defines in its dynamic symbol
# table are exactly EXPECTED (a list): a hook or a runtime symbol leaking
# out of a library a host loads is an interface nobody meant to offer.
# Usage: cmake -DNM=nm -DLIBRARY=file -DEXPECTED=name[;name] -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()
set(defined "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # "address type name": functions (T), data (D, B, R) and weak symbols (W, V).
  if(line MATCHES "^[0-9a-fA-F]+ [TDBRWVtdbrwvi] ([^ ]+)$")
    list(APPEND defined "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT defined)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT defined STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} exports [${defined}], expected [${expected}]")
endif()
message(STATUS "${LIBRARY} exports [${defined}]")
