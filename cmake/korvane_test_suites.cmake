# One ctest entry for each GoogleTest suite of a test program, found when
# ctest runs (the program lists its tests then, as gtest_discover_tests'
# PRE_TEST mode does), not one for each test.
#
# Every ctest entry is a process of its own, and a process's start is the
# dear part of many short tests: the dynamic loader, Qt, and under the
# sanitizers their shadow memory and allocator. A suite's tests share one
# process; a failure still names its suite in ctest's summary, and its output
# (shown with --output-on-failure) names the test and what it checked.
#
#   korvane_test_suites(<target> [TIMEOUT <seconds>] [LONG <suite>...] [ENVIRONMENT <var=value>...])
#
# LONG names the suites that take tens of seconds: ctest starts them first
# (a high COST), so that on two cores a long suite does not begin among the
# last and run on alone while the other core waits. Once ctest has timed a
# build's tests it orders them by those times itself.
#
# Names: the suite's name ("LayoutFileTest", "Prefix/ParamSuite"), so that
# `ctest -R LayoutFile` selects as before; one test of a suite is run by the
# program itself: build/tests/korvane_tests --gtest_filter='LayoutFileTest.Reads*'.
function(korvane_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT;LONG" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(list_script ${CMAKE_SOURCE_DIR}/cmake/korvane_list_suites.cmake)
  set(properties "WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\"")
  if(ARG_TIMEOUT)
    string(APPEND properties " TIMEOUT ${ARG_TIMEOUT}")
  endif()
  if(ARG_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT \"${ARG_ENVIRONMENT}\"")
  endif()
  # The file ctest reads: it lists the suites again when the program (or this
  # file) is newer than the list made before, then adds an entry a suite.
  file(GENERATE OUTPUT ${base}_suites_include.cmake CONTENT
"set(exe \"$<TARGET_FILE:${target}>\")
set(list_file \"${base}_suites.cmake\")
if(NOT EXISTS \"\${exe}\")
  add_test(${target}_NOT_BUILT \"\${exe}\")
  return()
endif()
if(NOT EXISTS \"\${list_file}\" OR \"\${exe}\" IS_NEWER_THAN \"\${list_file}\"
   OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${list_file}\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" \"-DEXE=\${exe}\" \"-DOUT=\${list_file}\"
                  -P \"${list_script}\" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    add_test(${target}_LIST_FAILED \"\${exe}\" --gtest_list_tests)
    return()
  endif()
endif()
include(\"\${list_file}\")
set(long_suites \"${ARG_LONG}\")
foreach(suite IN LISTS korvane_suites)
  add_test(\"\${suite}\" \"\${exe}\" \"--gtest_filter=\${suite}.*\")
  set_tests_properties(\"\${suite}\" PROPERTIES ${properties})
  list(FIND long_suites \"\${suite}\" at)  # (ctest's scripts know no IN_LIST)
  if(NOT at EQUAL -1)
    set_tests_properties(\"\${suite}\" PROPERTIES COST 1000)
  endif()
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_suites_include.cmake)
endfunction()
