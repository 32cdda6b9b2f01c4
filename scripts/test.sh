#!/usr/bin/env bash
# Installs, builds and runs every test: the normal build, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a bounded time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"

echo "== build and test"
build_tree build
(cd "$ROOT/build" && ctest --output-on-failure -j "$JOBS")

echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree build-asan -DPL_SANITIZE=ON -DPL_BENCH=OFF
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$JOBS")

echo "== fuzz targets, ${FUZZ_SECONDS}s each"
CC=clang CXX=clang++ build_tree build-fuzz -DPL_FUZZ=ON -DPL_TESTS=OFF -DPL_BENCH=OFF
for target in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$ROOT/build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$ROOT/fuzz/seeds/$name"
  echo "-- $name"
  ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) 2>&1 | tail -n 3
done
echo "== all tests passed"
