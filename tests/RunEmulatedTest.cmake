# Runs one test program under the emulator (Wine) and judges it by what it printed as well as by
# its exit code: under Wine a program that dies on a worker thread can still end with 0. It
# passes only when it ended with 0, GoogleTest's summary says how many tests passed (a program
# that died half-way prints none) and no test failed.
#   cmake -DPROGRAM=<program> "-DEMULATOR=<emulator;its arguments>" -P RunEmulatedTest.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
if(NOT output MATCHES "\\[  PASSED  \\] [0-9]+ tests?\\.")
  message(FATAL_ERROR "${PROGRAM} did not run to its end: no summary of passed tests")
endif()
if(output MATCHES "\\[  FAILED  \\]")
  message(FATAL_ERROR "${PROGRAM}: a test failed")
endif()
