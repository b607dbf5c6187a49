# Builds the unity fixture (fixture/) twice in WORK: its members must join one batch named by
# paths under the project, keep their file-local names and macros apart and run; with CLASH,
# two members defining one file-local name must fail to compile, naming the redefinition.
#
# cmake -DROOT=<checkout> -DWORK=<scratch dir> -P CheckUnity.cmake
set(fixture ${ROOT}/tests/unity/fixture)
file(REMOVE_RECURSE ${WORK})

function(run_step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(step_status ${status} PARENT_SCOPE)
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

run_step(${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/joined -DZ410_ROOT=${ROOT})
if(NOT step_status EQUAL 0)
  message(FATAL_ERROR "the fixture does not configure:\n${step_output}")
endif()
file(READ ${WORK}/joined/unity/joined_0.cpp batch)
if(NOT batch MATCHES "#include \"Joined.cpp\"\n#undef registration\n#undef UNITY_FIXTURE_MACRO\n"
   OR NOT batch MATCHES "#include \"Next.cpp\"" OR batch MATCHES "${fixture}")
  message(FATAL_ERROR "unexpected batch source:\n${batch}")
endif()
run_step(${CMAKE_COMMAND} --build ${WORK}/joined)
if(NOT step_status EQUAL 0)
  message(FATAL_ERROR "the joined members do not build:\n${step_output}")
endif()
run_step(${WORK}/joined/joined)
if(NOT step_status EQUAL 0)
  message(FATAL_ERROR "a member saw another member's file-local name")
endif()

run_step(${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/clash -DZ410_ROOT=${ROOT} -DCLASH=ON)
run_step(${CMAKE_COMMAND} --build ${WORK}/clash --target clash)
if(step_status EQUAL 0 OR NOT step_output MATCHES "redefinition of")
  message(FATAL_ERROR "two members defining one file-local name did not fail as a redefinition:\n${step_output}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "unity batches join, keep file-local names apart and report a clash")
