#!/usr/bin/env bash
# Does the random estimator catch what it claims to? Each planted fault of
# tests/soak/mutants/ (a patch over src/) is applied, one at a time, to a
# copy of the tree; the estimator is built there and run over a few seeds;
# the table says for each fault whether a check caught it, at which step of
# which seed and by which check. A run of the unchanged copy comes first: a
# violation there makes the table worthless, and the script says so.
#
#   scripts/soak-mutants.sh [SEEDS] [STEPS] [FIRST_SEED]     (2 3000 1)
#
#   SOAK_JOBS         seeds run at once (default: SEEDS)
#   KORVANE_JOBS      compiler jobs (default 3)
#   MUTANT_DIR        the copy (its build folder inside it) and the runs' reports
#                     (default /tmp/korvane-mutants), kept between runs: a later
#                     run rebuilds only what changed
#   MUTANTS           the patches to try, an extended regular expression on
#                     their names (a word: those whose name holds it; default:
#                     all), e.g. MUTANTS='^(3[6-9]|4[0-9])-'
#   KORVANE_SOAK_OFF  parts of the estimator switched off in every run (the
#                     unchanged copy and each fault); a part whose fault the
#                     tree still holds makes the unchanged copy's run fail
#   KORVANE_SOAK_ONLY, KORVANE_SOAK_OLDER  likewise passed to every run: the
#                     faults of the older forms' opens (7x-) are found fast with
#                     KORVANE_SOAK_ONLY=older KORVANE_SOAK_OLDER=dos,previous
#
# It builds several times and runs for many minutes: it is not part of CI.
# The copy has one build folder, reused for every fault: a patch touches a
# file or two, so each build compiles those and links (ccache serves the
# rest, and the files a patch put back).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SEEDS=${1:-2}
STEPS=${2:-3000}
FIRST=${3:-1}
export SOAK_JOBS=${SOAK_JOBS:-$SEEDS}
export KORVANE_JOBS=${KORVANE_JOBS:-3}
DIR=${MUTANT_DIR:-/tmp/korvane-mutants}
TREE="$DIR/tree"
# The build folder inside the copy, where a checkout has its own: the
# compiler cache, shared between checkouts, then serves this one too.
BUILD="$TREE/build"
OUT="$DIR/out"
mkdir -p "$TREE" "$OUT"

say() { printf '%s\n' "$*" >&2; }

# The tree as it stands in this checkout (edits not yet committed included),
# without its build folders. Only a file whose content differs from the
# copy's is written, and with the time of now: the build folder of an earlier
# run rebuilds what changed since, also a file edited before that run's build
# ended (kept at its own time it would look older than its object, and the
# object of the old text stayed).
STAGE="$DIR/stage"
rm -rf "$STAGE"
mkdir -p "$STAGE"
tar -C "$ROOT" --exclude='./build*' --exclude='./.git' -cf - . | tar -C "$STAGE" -xf -
(cd "$TREE" && find . -path ./build -prune -o -type f -print) | while IFS= read -r f; do
  [ -e "$STAGE/$f" ] || rm -f "$TREE/$f"
done
(cd "$STAGE" && find . -type f -print) | while IFS= read -r f; do
  if ! cmp -s "$STAGE/$f" "$TREE/$f"; then
    mkdir -p "$TREE/$(dirname "$f")"
    rm -f "$TREE/$f"
    cp "$STAGE/$f" "$TREE/$f"
  fi
done
rm -rf "$STAGE"
cd "$TREE"

build() {
  (KORVANE_BUILD="$BUILD" bash -c 'source scripts/setup.sh && korvane_build korvane_soak_tests') >"$DIR/build.out" 2>&1 || {
    tail -n 60 "$DIR/build.out" >&2
    return 1
  }
}

# Runs the seeds; prints "caught|clean <step> <seed> <check>" for the run
# in $OUT/$1.
soak() {
  local name=$1 out="$OUT/$1"
  rm -rf "$out"
  SOAK_BIN="$BUILD/tests/korvane_soak_tests" SOAK_OUT="$out" KORVANE_BUILD="$BUILD" \
    scripts/soak.sh "$SEEDS" "$STEPS" "$FIRST" >"$out.log" 2>&1 || true
  # The first violation of every seed: "VIOLATION <kind>" then "seed <s>, step <n>".
  awk '
    /^VIOLATION / { kind = $2; next }
    /^  seed [0-9]+, step [0-9]+/ && kind != "" {
      seed = $2; sub(",", "", seed); step = $4
      if (best == "" || step + 0 < best + 0) { best = step; bseed = seed; bkind = kind }
      kind = ""
    }
    END {
      if (best == "") print "clean - - -"
      else print "caught", best, bseed, bkind
    }' "$out"/seed-*.txt
}

table="$OUT/table.txt"
: >"$table"
row() { printf '| %-40s | %-6s | %-6s | %-6s | %-24s |\n' "$@" | tee -a "$table"; }

say "Building the unchanged copy in $BUILD..."
build
say "Running the unchanged copy: $SEEDS seeds x $STEPS steps..."
read -r verdict step seed check < <(soak control)
row "planted fault" "caught" "seed" "step" "check"
row "----------------------------------------" "------" "------" "------" "------------------------"
if [ "$verdict" != clean ]; then
  row "(none: the unchanged tree)" "FAULT" "$seed" "$step" "$check"
  say "The unchanged tree has a violation (see $OUT/control): the table below means little."
fi

# A fault in the calculation makes the build's check of the sample estimates
# fail; the mutants' builds keep the samples the unchanged copy made.
export KORVANE_KEEP_SAMPLES=1
missed=0
for patch in "$ROOT"/tests/soak/mutants/*.patch; do
  name=$(basename "$patch" .patch)
  if [ -n "${MUTANTS:-}" ] && ! [[ $name =~ $MUTANTS ]]; then continue; fi
  say "Mutant $name: applying, building, running..."
  # A patch the code has moved away from is said so in the table (and the
  # copy left as it was), not run.
  if ! patch -s -p1 --dry-run <"$patch" >/dev/null 2>&1; then
    row "$name" "no-patch" "-" "-" "-"
    missed=$((missed + 1))
    continue
  fi
  patch -s -p1 <"$patch"
  if build; then
    read -r verdict step seed check < <(soak "$name")
  else
    verdict="no-build" step="-" seed="-" check="-"
  fi
  patch -s -R -p1 <"$patch"
  case $verdict in
    caught) row "$name" "yes" "$seed" "$step" "$check" ;;
    clean) row "$name" "NO" "-" "-" "-"; missed=$((missed + 1)) ;;
    *) row "$name" "$verdict" "-" "-" "-"; missed=$((missed + 1)) ;;
  esac
done
# The copy is left unchanged, its build as well (the next run starts from it).
build || true
say "table: $table"
exit $((missed > 0 ? 1 : 0))
