#!/usr/bin/env bash
# The random estimator, run long: SEEDS seeds of STEPS steps each, a few at a
# time, and a summary of them all (steps run, invariant checks by kind,
# violations by kind, the report of each violation, the message boxes seen).
#
#   scripts/soak.sh SEEDS STEPS [FIRST_SEED]
#
#   SOAK_JOBS      runs at once (default 3)
#   SOAK_OUT       folder for the reports and the summary (default build/soak)
#   KORVANE_BUILD  the build folder (default ./build; build-sanitize for the
#                  sanitizer build, which ./test.sh --sanitize makes)
#   SOAK_BIN       a soak program built before, run as it is (no build)
#   KORVANE_SOAK_OFF  parts of the estimator switched off, roads and checks
#                  (layout-no, layout, untouched, paste, refusal, objects,
#                  limit, rules, editions, older, or one check of those by its name; see
#                  tests/editor/windows/soak_test.cpp), passed to every run
#
# A seed and a step count replay a run: KORVANE_SOAK_SEED=<seed>
# KORVANE_SOAK_STEPS=<step> build/tests/korvane_soak_tests, with
# KORVANE_SOAK_TRACE=1 for every action (tests/editor/windows/soak_test.cpp).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
  echo "usage: $0 SEEDS STEPS [FIRST_SEED]" >&2
  exit 2
fi
SEEDS=$1
STEPS=$2
FIRST=${3:-1}
JOBS=${SOAK_JOBS:-3}
export KORVANE_BUILD="${KORVANE_BUILD:-$ROOT/build}"
OUT=${SOAK_OUT:-$KORVANE_BUILD/soak}

if [ -n "${SOAK_BIN:-}" ]; then
  BIN=$SOAK_BIN
else
  source "$ROOT/scripts/setup.sh"
  korvane_install
  KORVANE_JOBS=${KORVANE_JOBS:-2} korvane_build korvane_soak_tests
  BIN="$KORVANE_BUILD/tests/korvane_soak_tests"
fi

mkdir -p "$OUT"
rm -f "$OUT"/seed-*.txt
export QT_QPA_PLATFORM=offscreen
# The sanitizers' settings of test.sh, for a sanitizer build.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$ROOT/tests/sanitizer/lsan.supp:print_suppressions=0}"

run_seed() {
  local seed=$1
  KORVANE_SOAK_SEED=$seed KORVANE_SOAK_STEPS=$STEPS KORVANE_SOAK_REPORT="$OUT/seed-$seed.txt" \
    "$BIN" >"$OUT/seed-$seed.log" 2>&1 || true
  # A run that ended without its report line (killed, crashed outside a
  # session) is reported as such.
  grep -q "^seed $seed " "$OUT/seed-$seed.txt" 2>/dev/null ||
    echo "seed $seed steps 0 checks 0 sessions 0 violations 1 no-report=1 |" >>"$OUT/seed-$seed.txt"
  echo "$(head -n 1 "$OUT/seed-$seed.txt")"
}
export -f run_seed
export OUT STEPS BIN

start=$(date +%s)
seq "$FIRST" $((FIRST + SEEDS - 1)) | xargs -P "$JOBS" -I{} bash -c 'run_seed {}'
end=$(date +%s)

SUMMARY="$OUT/summary.txt"
cat "$OUT"/seed-*.txt | awk -v seeds="$SEEDS" -v steps="$STEPS" -v secs=$((end - start)) '
  /^seed / {
    runs++; total += $4; checks += $6; sessions += $8; viol += $10
    if ($10 > 0) bad = bad " " $2
    side = 0
    for (i = 11; i <= NF; i++) {
      if ($i == "|") { side = 1; continue }
      split($i, kv, side ? ":" : "=")
      if (side) bykind[kv[1]] += kv[2]; else vkind[kv[1]] += kv[2]
    }
    next
  }
  /^box\t/ { split($0, f, "\t"); boxes[f[3]] += f[2]; next }
  { reports = reports $0 "\n" }
  END {
    printf "random estimator: %d seeds x %d steps, %d s\n", seeds, steps, secs
    printf "steps run: %d in %d sessions\n", total, sessions
    printf "invariant checks: %d\n", checks
    for (k in bykind) printf "  %-14s %d\n", k, bykind[k]
    printf "violations: %d\n", viol
    for (k in vkind) printf "  %-14s %d\n", k, vkind[k]
    if (bad != "") printf "seeds with a violation:%s\n", bad
    if (reports != "") printf "\n%s", reports
    printf "\nmessage boxes seen (times, text):\n"
    for (b in boxes) printf "  %7d  %s\n", boxes[b], b
  }' >"$SUMMARY"
cat "$SUMMARY" | sed -n '1,/^message boxes/p'
echo "summary: $SUMMARY"
