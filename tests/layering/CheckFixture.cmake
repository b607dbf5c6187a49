# Runs the layering check with the project's table over the fixture tree and requires
# that it fails and reports exactly the forbidden includes of expected.txt.
execute_process(COMMAND ${CHECKER} ${TABLE} ${FIXTURE}/src RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
file(READ ${FIXTURE}/expected.txt expected)
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check answered ${result} instead of 1: ${errors}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the check reported:\n${output}\ninstead of:\n${expected}")
endif()
