# Runs the layering check over a tree whose sources hold include lines of megabytes (a
# header name of 1 MB, and 2 MB of blanks before a directive), within the limit a source is
# read with: each include is still judged and reported, and the check ends with status 1,
# rather than the checker dying of a deep recursion on the long line.
set(tree ${WORK}/src)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${tree}/model)
string(REPEAT "a" 1048576 name)
string(REPEAT " " 2097152 blanks)
file(WRITE ${tree}/model/LongName.cpp "#include \"ui/${name}.h\"\n")
file(WRITE ${tree}/model/LongBlanks.cpp "${blanks}#${blanks}include${blanks}<unistd.h>\n")
execute_process(COMMAND ${CHECKER} ${TABLE} ${tree} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${WORK})
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check answered ${result} instead of 1: ${errors}")
endif()
string(REGEX REPLACE "aaaa+" "a..." output "${output}")
set(expected "model/LongBlanks.cpp:1: includes the operating-system header <unistd.h>
model/LongName.cpp:1: includes ui/a....h of ui, which is above model
2 include(s) break the layering of layering.txt
")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the check reported:\n${output}\ninstead of:\n${expected}")
endif()
