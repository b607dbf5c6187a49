# Runs the layering check over a tree whose sources include each kind that cannot be read
# (a FIFO, a dangling link, a link to an endless device, a loop of links, a file larger than
# a source may be) beside readable ones: each is named (on standard error) and counted, the readable sources are
# still judged, the check ends with status 1, and it never waits on the FIFO or reads the
# device (the test's timeout stops a check that would).
set(tree ${WORK}/src)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${tree}/model ${tree}/ui)
file(WRITE ${tree}/model/Broken.cpp "#include \"ui/Page.h\"\n")
file(WRITE ${tree}/ui/Fine.cpp "#include \"model/Thing.h\"\n")
execute_process(COMMAND mkfifo ${tree}/model/Fifo.h RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make a FIFO: ${made}")
endif()
file(CREATE_LINK gone ${tree}/model/Dangling.h SYMBOLIC)
file(CREATE_LINK /dev/zero ${tree}/ui/Endless.cpp SYMBOLIC)
file(CREATE_LINK Loop.h ${tree}/ui/Loop.h SYMBOLIC)
file(WRITE ${tree}/ui/Huge.h "")
execute_process(COMMAND truncate -s 16777217 ${tree}/ui/Huge.h RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "cannot make the oversized source: ${made}")
endif()
execute_process(COMMAND ${CHECKER} ${TABLE} ${tree} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${WORK})
if(NOT result EQUAL 1)
  message(FATAL_ERROR "the check answered ${result} instead of 1: ${output}${errors}")
endif()
set(expected "model/Broken.cpp:1: includes ui/Page.h of ui, which is above model
1 include(s) break the layering of layering.txt
")
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "the check reported:\n${output}\ninstead of:\n${expected}")
endif()
# What cannot be read is named on standard error, as a failure is.
set(expected "layercheck: model/Dangling.h: cannot be read: the file cannot be opened: it is a symbolic link that leads nowhere
layercheck: model/Fifo.h: cannot be read: it is a FIFO, not a regular file; a source file is a regular file of at most 16777216 bytes
layercheck: ui/Endless.cpp: cannot be read: it is a character device, not a regular file; a source file is a regular file of at most 16777216 bytes
layercheck: ui/Huge.h: cannot be read: it holds 16777217 bytes; a source file is a regular file of at most 16777216 bytes
layercheck: ui/Loop.h: cannot be read: the file cannot be opened: it is a symbolic link in a loop of links
layercheck: 5 file(s) or folder(s) could not be read: the layering of layering.txt is not shown to hold there
")
if(NOT errors STREQUAL expected)
  message(FATAL_ERROR "the check named on standard error:\n${errors}\ninstead of:\n${expected}")
endif()
