# The tests' hang guard (tests/support/HangGuard.h) on CTest's side: ten minutes, times the
# whole number in Z410_TEST_HANG_SCALE (1 to 100; unset is 1) for a slower machine. Each
# test's CTest timeout is two guards: one for the test's own work, one for a guard inside
# it to fire first and say what hung. The timeouts are fixed when the build is configured;
# when the tests run, the variable must give the same scale (z410_check_hang_scale).

set(Z410_HANG_GUARD_MINUTES 10)
set(Z410_MOST_HANG_SCALE 100)

# z410_read_hang_scale(<out>): the scale Z410_TEST_HANG_SCALE gives; a bad value stops
# the configuration (or the test run) with what is wrong, by the rule the tests read it by.
function(z410_read_hang_scale out)
  if(NOT DEFINED ENV{Z410_TEST_HANG_SCALE})
    set(${out} 1 PARENT_SCOPE)
    return()
  endif()
  set(value "$ENV{Z410_TEST_HANG_SCALE}")
  if(NOT value MATCHES "^[1-9][0-9]?[0-9]?$" OR value GREATER Z410_MOST_HANG_SCALE)
    message(FATAL_ERROR "Z410_TEST_HANG_SCALE=\"${value}\" is not a whole number from 1 to ${Z410_MOST_HANG_SCALE}: "
                        "it multiplies the tests' hang guard of ${Z410_HANG_GUARD_MINUTES} minutes")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# z410_check_hang_scale(<configured scale>): run by CTest before the tests of a folder; a
# scale other than the one the timeouts were configured with stops the run, saying so.
function(z410_check_hang_scale configured)
  z410_read_hang_scale(scale)
  if(NOT scale EQUAL configured)
    message(FATAL_ERROR "Z410_TEST_HANG_SCALE gives ${scale}, but the tests' timeouts were configured with "
                        "${configured}: configure the build again with the scale the tests run with")
  endif()
endfunction()

# Configuring: the timeout of every test of the calling folder (Z410_TEST_TIMEOUT, in
# seconds), and the check of the scale when its tests run.
if(NOT DEFINED Z410_CHECKING_HANG_SCALE)
  z410_read_hang_scale(z410_hang_scale)
  math(EXPR Z410_TEST_TIMEOUT "2 * ${Z410_HANG_GUARD_MINUTES} * 60 * ${z410_hang_scale}")
  set(z410_hang_check ${CMAKE_CURRENT_BINARY_DIR}/HangScaleCheck.cmake)
  file(WRITE ${z410_hang_check} "set(Z410_CHECKING_HANG_SCALE ON)\ninclude([==[${CMAKE_CURRENT_LIST_FILE}]==])\n"
                                "z410_check_hang_scale(${z410_hang_scale})\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${z410_hang_check})
endif()
