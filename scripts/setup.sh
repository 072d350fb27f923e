#!/usr/bin/env bash
# Installs what the build needs (Debian packages) and configures and builds the
# project in ./build. Sourced by run.sh and test.sh, which say through it what
# they do (korvane_say, and the build's progress).
set -euo pipefail

KORVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KORVANE_BUILD="${KORVANE_BUILD:-$KORVANE_ROOT/build}"
# Several checkouts of the tree share one compiler cache: paths are hashed
# relative to the checkout.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$KORVANE_ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The build precompiles headers (CMake's -include cmake_pch.hxx); ccache
# caches files compiled with one only when told to take the header's macros
# and time macros as they are.
case ",${CCACHE_SLOPPINESS:-}," in
  *,pch_defines,*time_macros,* | *,time_macros,*pch_defines,*) ;;
  *) export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros" ;;
esac

korvane_packages=(
  build-essential cmake pkg-config ccache lld
  qt6-base-dev libgl-dev qt6-translations-l10n
  libzip-dev zlib1g-dev libdeflate-dev zip unzip libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont tango-icon-theme xvfb xauth poppler-utils
  qt6-tools-dev qt6-documentation-tools libqt6sql6-sqlite
)

# What the scripts say goes to standard error: the phase they are in, and the
# build's progress (one line that updates on a terminal, a line at every tenth
# of the build otherwise).
korvane_say() { printf '%s\n' "$*" >&2; }

korvane_install() {
  local missing=() installed p
  # One query for all of them: a query a package took a tenth of a second.
  installed=" $(dpkg-query -W -f='${Package}=${Status}\n' "${korvane_packages[@]}" 2>/dev/null |
    sed -n 's/:[a-z0-9]*=/=/; s/=install ok installed$//p' | tr '\n' ' ' || true)"
  for p in "${korvane_packages[@]}"; do
    [[ $installed == *" $p "* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  korvane_say "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq >/dev/null
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  korvane_say "Installed ${#missing[@]} packages."
}

# Extra configure options for a build folder of another kind (the sanitizer
# build of test.sh), given when the folder is first configured.
KORVANE_CMAKE_OPTIONS=(${KORVANE_CMAKE_OPTIONS[@]+"${KORVANE_CMAKE_OPTIONS[@]}"})

# Reads the build's output (make's lines) on its standard input, keeps all of
# it in the file $1 and shows its progress on standard error: on a terminal
# one line with the percentage and the file being made, rewritten in place;
# otherwise a line at every tenth of the build.
korvane_progress() {
  local log="$1" line pct shown=-1 next=10 tty=0 width=80 text
  if [ -t 2 ]; then
    tty=1
    width="$(tput cols 2>/dev/null)" || true
    [[ $width =~ ^[0-9]+$ ]] && ((width >= 20)) || width=80
  fi
  : >"$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[\ *([0-9]+)%\]\ (.*)$ ]] || continue
    pct=$((10#${BASH_REMATCH[1]}))
    # Targets built side by side may report a little out of order.
    ((pct < shown)) && pct=$shown
    shown=$pct
    if [ $tty -eq 1 ]; then
      text="${BASH_REMATCH[2]}"
      text="${text##*/}"
      text="$(printf '  building %3d%%  %s' "$pct" "$text")"
      printf '\r\033[K%s' "${text:0:$((width - 1))}" >&2
    elif ((pct >= next)); then
      korvane_say "  building $((pct / 10 * 10))%"
      next=$((pct / 10 * 10 + 10))
    fi
  done
  [ $tty -eq 1 ] && [ $shown -ge 0 ] && printf '\r\033[K' >&2
  return 0
}

# Builds the targets given (all of them when none is given), configuring the
# build folder first when it is new, with the build's progress; on failure
# shows what the compiler said.
korvane_build() {
  local jobs log start
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  jobs="${KORVANE_JOBS:-$(nproc)}"
  log="$KORVANE_BUILD.log"
  mkdir -p "$KORVANE_BUILD"
  if [ ! -f "$KORVANE_BUILD/CMakeCache.txt" ]; then
    korvane_say "Configuring the build in $KORVANE_BUILD..."
    cmake -S "$KORVANE_ROOT" -B "$KORVANE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      ${KORVANE_CMAKE_OPTIONS[@]+"${KORVANE_CMAKE_OPTIONS[@]}"} >"$log" 2>&1 \
      || { cat "$log" >&2; return 1; }
  fi
  start=$SECONDS
  if ! cmake --build "$KORVANE_BUILD" -j "$jobs" ${targets[@]+"${targets[@]}"} 2>&1 | korvane_progress "$log"; then
    grep -vE '^\[ *[0-9]+%\]' "$log" | tail -n 200 >&2
    korvane_say "The build failed (all of its output: $log)."
    return 1
  fi
  korvane_say "Built in $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s."
}
