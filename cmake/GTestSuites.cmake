# Run by CTest before the tests of one GoogleTest program (see qvr_add_tests):
# lists the program's tests once per build of it and declares one CTest test
# per test suite, so a suite runs in one process; suites named in ISOLATE run
# one process per test (they start whole programs or end their process).
# Inputs: TARGET_FILE, LAUNCHER (list), CTEST_FILE, PREFIX_PROPS (list of
# property/value pairs), ISOLATE (list of suite names), CMAKE_EXE; optional
# ISOLATE_PROPS, the properties of a test run alone (PREFIX_PROPS without).

# One CTest test running the tests the filter names, with its properties.
macro(add_filtered_test name props)
  string(APPEND content
    "add_test([=[${name}]=] ${command} [=[${TARGET_FILE}]=] [=[--gtest_filter=${name}]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES ${props})\n")
endmacro()
if(NOT ISOLATE_PROPS)
  set(ISOLATE_PROPS ${PREFIX_PROPS})
endif()

if(NOT EXISTS "${CTEST_FILE}" OR "${TARGET_FILE}" IS_NEWER_THAN "${CTEST_FILE}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${CTEST_FILE}")
  # Each launcher word quoted, as some hold spaces.
  set(command "")
  foreach(word IN LISTS LAUNCHER)
    string(APPEND command " [=[${word}]=]")
  endforeach()
  execute_process(COMMAND "${TARGET_FILE}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    # A program that cannot list its tests is one failing test that shows
    # why; the next run lists again, as a listing cut short on a busy
    # machine says nothing about the program.
    file(WRITE "${CTEST_FILE}.why" "${TARGET_FILE} --gtest_list_tests: ${result}\n${errors}")
    file(WRITE "${CTEST_FILE}"
      "file(REMOVE [=[${CTEST_FILE}]=])\n"
      "add_test([=[${TARGET_FILE}.ListTests]=] [=[${CMAKE_EXE}]=] [=[-DWHY=${CTEST_FILE}.why]=]"
      " -P [=[${CMAKE_CURRENT_LIST_DIR}/GTestListingFailed.cmake]=])\n")
    return()
  endif()
  set(content "")
  set(suite "")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Drop the parameter comments of value- and type-parameterised tests.
    string(REGEX REPLACE " *#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(FIND ISOLATE "${suite}" isolated)
      if(isolated EQUAL -1)
        add_filtered_test("${suite}.*" "${PREFIX_PROPS}")
      endif()
    elseif(line MATCHES "^  (.+)$" AND NOT suite STREQUAL "")
      list(FIND ISOLATE "${suite}" isolated)
      if(NOT isolated EQUAL -1)
        add_filtered_test("${suite}.${CMAKE_MATCH_1}" "${ISOLATE_PROPS}")
      endif()
    endif()
  endforeach()
  file(WRITE "${CTEST_FILE}" "${content}")
endif()
