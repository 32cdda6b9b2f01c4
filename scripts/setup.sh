#!/usr/bin/env bash
# Installs what the build needs (Debian 12) and builds the project into build/.
# Sourced by run.sh and test.sh; safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(cmake g++ make pkg-config qt6-base-dev qt6-qpa-plugins libcurl4-openssl-dev libjpeg62-turbo-dev libsdl2-dev
  libfontconfig-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  fonts-dejavu-core fonts-liberation xvfb xauth imagemagick espeak-ng sox osslsigncode openssl xdg-utils xdotool pandoc
  openbox wmctrl x11-utils ccache)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Compile jobs: CMAKE_BUILD_PARALLEL_LEVEL when it is set (a machine shared with other work
# takes fewer), else one a processor.
build_jobs() {
  local jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-}"
  if [ -n "$jobs" ]; then
    if ! [[ "$jobs" =~ ^[1-9][0-9]{0,3}$ ]]; then
      echo "CMAKE_BUILD_PARALLEL_LEVEL must be a number of compile jobs from 1 to 9999, not \"$jobs\"." >&2
      return 2
    fi
    echo "$jobs"
  else
    nproc 2>/dev/null || echo 2
  fi
}
JOBS="$(build_jobs)" || exit 2

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# configure_tree <dir> [cmake options...]
configure_tree() {
  local dir="$1"; shift
  local launcher=()
  # The compiler cache (the set-up installs it) makes a build from nothing of what was compiled
  # before, in this checkout or an earlier one, a matter of seconds.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
}

# build_tree <dir> [cmake options...]: everything, the tests and benchmarks too.
build_tree() {
  local dir="$1"; shift
  configure_tree "$dir" "$@"
  cmake --build "$ROOT/$dir" -j "$JOBS"
}

# build_targets <dir> <target...>: only those targets and what they need.
build_targets() {
  local dir="$1"; shift
  configure_tree "$dir"
  cmake --build "$ROOT/$dir" -j "$JOBS" --target "$@"
}

# stage_program_files and write_site_settings.
source "$ROOT/scripts/stage.sh"
