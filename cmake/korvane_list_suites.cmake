# Run by ctest (cmake -P) through korvane_test_suites: lists the GoogleTest
# suites of the program EXE into OUT as `set(korvane_suites ...)`. A failed
# listing leaves no list behind, so the next ctest run lists again.
execute_process(COMMAND "${EXE}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result
                TIMEOUT 120)
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${result})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
foreach(line IN LISTS lines)
  # A suite's line: its name and a dot at the start of the line, a typed
  # suite's type in a comment after it; its tests follow, indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)
file(WRITE "${OUT}.tmp" "set(korvane_suites \"${suites}\")\n")
file(RENAME "${OUT}.tmp" "${OUT}")
