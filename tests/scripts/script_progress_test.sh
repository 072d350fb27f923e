#!/usr/bin/env bash
# ./run.sh and ./test.sh say what they do: the phase they are in and the
# build's progress, a line at every tenth of the build when their output is
# not a terminal (never a line a compiled file), one line rewritten in place
# on a terminal; a failed build still shows what the compiler said. The
# scripts run here as they are, in a small tree of their own with a project
# of a few files, so that a fresh build is quick.
#   script_progress_test.sh <source dir>
set -euo pipefail
src="$1"
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
fail() { echo "FAILED: $*"; [ -f "$t/out" ] && cat -v "$t/out"; exit 1; }

# The scripts see nothing of the build that runs this test.
unset KORVANE_BUILD KORVANE_SANITIZE_BUILD KORVANE_CMAKE_OPTIONS CCACHE_BASEDIR
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
export KORVANE_JOBS=2 QT_QPA_PLATFORM=offscreen

tree="$t/tree"
mkdir -p "$tree/scripts" "$tree/src"
cp "$src/run.sh" "$src/test.sh" "$tree/"
cp "$src/scripts/setup.sh" "$tree/scripts/"
# A program of twenty files; korvane_program makes the "editor", which says
# that it started.
for i in $(seq 1 20); do
  printf 'int part%d() { return %d; }\n' "$i" "$i" >"$tree/src/part$i.cpp"
done
printf '#include <cstdio>\nint part1();\nint main() { std::puts("editor started"); return part1() == 1 ? 0 : 1; }\n' \
  >"$tree/src/main.cpp"
cat >"$tree/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(ProgressTree LANGUAGES CXX)
file(GLOB parts ${CMAKE_SOURCE_DIR}/src/part*.cpp)
add_library(parts STATIC ${parts})
add_executable(korvane src/main.cpp)
target_link_libraries(korvane PRIVATE parts)
set_target_properties(korvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/korvane)
add_custom_target(korvane_program DEPENDS korvane)
enable_testing()
add_test(NAME Tree.Runs COMMAND korvane)
EOF

# The progress lines of a build's output that is not a terminal: "  building
# N%" with N a multiple of ten, rising, the last 100 %.
progress_lines_ok() {
  local lines prev=-1 n
  lines="$(grep -E '^  building ' "$t/out")" || fail "no progress lines"
  while read -r _ n; do
    [[ $n =~ ^([0-9]+)%$ ]] || fail "progress line not a percentage: $n"
    n=${BASH_REMATCH[1]}
    ((n % 10 == 0 && n > prev)) || fail "progress $n% after $prev%"
    prev=$n
  done <<<"$lines"
  [ "$prev" -eq 100 ] || fail "progress ends at $prev%"
  [ "$(wc -l <<<"$lines")" -ge 3 ] || fail "fewer than three progress lines"
  ! grep -qE 'Building CXX object|Linking CXX' "$t/out" || fail "a line a compiled file"
}

# The editor from a fresh clone.
(cd "$tree" && ./run.sh) >"$t/out" 2>&1 || fail "run.sh failed"
for said in "Configuring the build in $tree/build" "Building the editor in $tree/build" "Built in " \
            "Starting the editor" "editor started"; do
  grep -qF "$said" "$t/out" || fail "run.sh does not say: $said"
done
progress_lines_ok

# The tests, in a build folder of their own: configuring, building, testing.
(cd "$tree" && KORVANE_BUILD="$tree/build-tests" ./test.sh) >"$t/out" 2>&1 || fail "test.sh failed"
for said in "Configuring the build in $tree/build-tests" "Building the editor, its tools" "Built in " \
            "Testing: " "100% tests passed"; do
  grep -qF "$said" "$t/out" || fail "test.sh does not say: $said"
done
progress_lines_ok

# On a terminal: one line rewritten in place, no line a step.
rm -rf "$tree/build"
(cd "$tree" && TERM=dumb script -qec ./run.sh /dev/null) >"$t/out" 2>&1 || fail "run.sh on a terminal failed"
grep -q $'\r\033\\[K  building 100%' "$t/out" || fail "no progress line rewritten in place"
! grep -qE '^  building [0-9]+%.?$' "$t/out" || fail "progress lines a step on a terminal"
grep -qF "editor started" "$t/out" || fail "the editor did not start"

# A compile error: the build stops, and the compiler's message is shown.
printf 'int part7() { return undeclared_name; }\n' >"$tree/src/part7.cpp"
if (cd "$tree" && ./test.sh) >"$t/out" 2>&1; then fail "test.sh passed a broken build"; fi
grep -qE "part7\.cpp:1:.*error: .undeclared_name. was not declared" "$t/out" || fail "no compiler error shown"
grep -qF "The build failed" "$t/out" || fail "no word of the failure"
! grep -qF "Testing: " "$t/out" || fail "tests run after a failed build"
echo "ok"
