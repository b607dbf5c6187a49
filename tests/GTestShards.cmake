# Registers a GoogleTest program with CTest as a few processes rather than one per case:
# run after each link of the program, it counts the program's cases and writes a CTest
# file adding one test per shard of about SHARD_SIZE cases (GoogleTest's own sharding,
# which deals the cases out in turn, so slow suites spread over the shards). Each case
# starts no process of its own, and a failure is still reported under its case's name.
#
# TIMEOUT, each shard's (and the listing's), is the hang guard's (HangGuard.cmake).
#
# cmake -DPROGRAM=<file> -DNAME=<test name> -DSHARD_SIZE=<cases> -DTIMEOUT=<s>
#       -DWORKING_DIRECTORY=<dir> -DOUT=<ctest file> -P GTestShards.cmake
execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${WORKING_DIRECTORY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT ${TIMEOUT})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REGEX MATCHALL "\n  [^\n]+" cases "\n${listing}")
list(LENGTH cases count)
math(EXPR shards "(${count} + ${SHARD_SIZE} - 1) / ${SHARD_SIZE}")
if(shards LESS 1)
  set(shards 1)
endif()
set(text "")
math(EXPR last "${shards} - 1")
foreach(index RANGE ${last})
  set(test "${NAME}:${index}/${shards}")
  string(APPEND text "add_test([=[${test}]=] [==[${PROGRAM}]==])\n"
         "set_tests_properties([=[${test}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] "
         "TIMEOUT ${TIMEOUT} ENVIRONMENT \"GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}\")\n")
endforeach()
file(WRITE ${OUT} "${text}")
