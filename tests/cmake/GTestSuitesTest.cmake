# The listing of a test program's suites when CTest starts (GTestSuites.cmake):
# a program that cannot list its tests is one failing test that shows why,
# and is listed again at the next run rather than kept as that failure.
# Run as: cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P GTestSuitesTest.cmake

# What the generated file declares, in place of CTest's own commands.
function(add_test name)
  set_property(GLOBAL APPEND PROPERTY declared "${name}")
  set_property(GLOBAL PROPERTY "command ${name}" "${ARGN}")
endfunction()
function(set_tests_properties name)
  set_property(GLOBAL PROPERTY "properties ${name}" "${ARGN}")
endfunction()

function(fail)
  message(FATAL_ERROR ${ARGV})
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# A program that cannot list its tests until the file "fixed" is there; the
# program itself does not change in between.
set(TARGET_FILE "${WORK_DIR}/program")
file(WRITE "${TARGET_FILE}"
  "#!/bin/sh\n"
  "if [ -e '${WORK_DIR}/fixed' ]; then printf 'Suite.\\n  Case\\n'; exit 0; fi\n"
  "echo 'cannot list today' >&2\n"
  "exit 3\n")
file(CHMOD "${TARGET_FILE}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(LAUNCHER /usr/bin/env)
set(CTEST_FILE "${WORK_DIR}/suites.cmake")
set(PREFIX_PROPS TIMEOUT 60)
set(ISOLATE "")
set(CMAKE_EXE "${CMAKE_COMMAND}")

# First run: the listing fails.
include("${SOURCE_DIR}/cmake/GTestSuites.cmake")
include("${CTEST_FILE}")
get_property(declared GLOBAL PROPERTY declared)
set(standIn "${TARGET_FILE}.ListTests")
if(NOT declared STREQUAL standIn)
  fail("one stand-in test expected, got: ${declared}")
endif()
get_property(properties GLOBAL PROPERTY "properties ${standIn}")
if(properties MATCHES "WILL_FAIL")
  fail("the stand-in fails by itself, not through WILL_FAIL: ${properties}")
endif()
get_property(command GLOBAL PROPERTY "command ${standIn}")
execute_process(COMMAND ${command} OUTPUT_VARIABLE out ERROR_VARIABLE why RESULT_VARIABLE result)
if(result EQUAL 0)
  fail("the stand-in fails")
endif()
if(NOT "${out}${why}" MATCHES "program --gtest_list_tests: 3\ncannot list today")
  fail("the stand-in shows why the listing failed, got: ${out}${why}")
endif()
# Without its reason file it fails all the same.
file(REMOVE "${CTEST_FILE}.why")
execute_process(COMMAND ${command} OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
if(result EQUAL 0)
  fail("the stand-in passes without its reason file")
endif()

# Second run, the program unchanged but able to list now: listed again.
file(WRITE "${WORK_DIR}/fixed" "")
set_property(GLOBAL PROPERTY declared "")
include("${SOURCE_DIR}/cmake/GTestSuites.cmake")
include("${CTEST_FILE}")
get_property(declared GLOBAL PROPERTY declared)
if(NOT declared STREQUAL "Suite.*")
  fail("the next run lists the program again, got: ${declared}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
