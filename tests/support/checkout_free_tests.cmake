# The test programs' objects do not depend on where the checkout lies, so
# that checkouts in other folders share compiler cache entries for them. The
# cache rewrites the checkout's paths in include options and file names; a
# path in a macro definition it cannot rewrite. Run as a script:
#   cmake -DCOMMANDS=<build>/compile_commands.json -DSOURCE_DIR=<checkout>
#         -DBINARY_DIR=<build> -P checkout_free_tests.cmake
# Every compile command of the test programs' objects (but that of the file
# the build writes to hold the paths, build_paths.cpp) that defines a macro
# naming the checkout or the build folder is printed and the script fails.
cmake_minimum_required(VERSION 3.25)

file(READ "${COMMANDS}" json)
string(JSON count LENGTH "${json}")
math(EXPR last "${count} - 1")
set(found 0)
foreach(i RANGE ${last})
  string(JSON file GET "${json}" ${i} file)
  string(JSON command GET "${json}" ${i} command)
  if(file MATCHES "/build_paths\\.cpp$" OR NOT command MATCHES "/(korvane_tests|korvane_window_tests|korvane_test_support)\\.dir/")
    continue()
  endif()
  separate_arguments(args UNIX_COMMAND "${command}")
  foreach(arg IN LISTS args)
    if(NOT arg MATCHES "^-D")
      continue()
    endif()
    string(FIND "${arg}" "${SOURCE_DIR}" in_source)
    string(FIND "${arg}" "${BINARY_DIR}" in_binary)
    if(NOT in_source EQUAL -1 OR NOT in_binary EQUAL -1)
      message("${file}: ${arg}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
if(found GREATER 0)
  message(FATAL_ERROR "${found} definitions name the checkout's or the build's folder")
endif()
