#!/usr/bin/env bash
# Installs, builds and runs every test: the normal build, the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a bounded time.
#
# The two test trees are built first, one after the other with every compile job; then their
# tests run side by side, the real-window scripts of both sharing the lanes (screens) that the
# processors allow; then the fuzz tree is built and its targets run a few at a time.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
STARTED=$SECONDS

# Real-window lanes: three for every four processors, two at least (a script mostly waits on
# the test host's timings, but its client, host and screen need a processor when they act, and
# on a machine busy with other work eight at once on eight processors starved the floods);
# PL_XVFB_LANES sets them. Half go to each tree, since both run at once.
CPUS="$(nproc 2>/dev/null || echo 2)"
LANES="${PL_XVFB_LANES:-$((CPUS * 3 / 4))}"
if [ -n "${PL_XVFB_LANES:-}" ] && ! [[ "$LANES" =~ ^[1-9][0-9]{0,2}$ ]]; then
  echo "PL_XVFB_LANES must be a number of lanes from 1 to 999, not \"$LANES\"." >&2
  exit 2
fi
[ "$LANES" -ge 2 ] || LANES=2
TREE_LANES=$((LANES / 2))

elapsed() { echo "$(( (SECONDS - STARTED) / 60 )) min $(( (SECONDS - STARTED) % 60 )) s"; }

# lanes_file <tree>: the ctest resource file that gives the tree's real-window scripts their lanes.
lanes_file() {
  local file="$ROOT/$1/xscreens.json"
  printf '{"version":{"major":1,"minor":0},"local":[{"xscreen":[{"id":"0","slots":%d}]}]}\n' \
    "$TREE_LANES" >"$file"
  echo "$file"
}

echo "== build the normal tree"
build_tree build
echo "   built ($(elapsed))"
echo "== build the tree with AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree build-asan -DPL_SANITIZE=ON -DPL_BENCH=OFF
echo "   built ($(elapsed))"

# Each tree's ctest takes half the jobs, so the two together take one a processor.
TEST_JOBS=$(( JOBS / 2 > 1 ? JOBS / 2 : 2 ))
echo "== test both trees side by side, ${TEST_JOBS} jobs and ${TREE_LANES} real-window lanes each"
(cd "$ROOT/build" && ctest --output-on-failure -j "$TEST_JOBS" --resource-spec-file "$(lanes_file build)") \
  >"$ROOT/build/ctest.log" 2>&1 &
normal_pid=$!
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$TEST_JOBS" --resource-spec-file "$(lanes_file build-asan)") \
  >"$ROOT/build-asan/ctest.log" 2>&1 &
asan_pid=$!
status=0
wait "$normal_pid" || status=1
echo "-- normal tree ($(elapsed)):"
cat "$ROOT/build/ctest.log"
wait "$asan_pid" || status=1
echo "-- sanitizer tree ($(elapsed)):"
cat "$ROOT/build-asan/ctest.log"
if [ "$status" != 0 ]; then
  echo "== tests failed (logs: build/ctest.log, build-asan/ctest.log)" >&2
  exit 1
fi

echo "== fuzz targets, ${FUZZ_SECONDS}s each"
CC=clang CXX=clang++ build_tree build-fuzz -DPL_FUZZ=ON -DPL_TESTS=OFF -DPL_BENCH=OFF
echo "   built ($(elapsed))"
# fuzz_one <target>: a bounded run of one target; its last lines in its own log.
fuzz_one() {
  local target="$1" name corpus seeds
  name="$(basename "$target")"
  corpus="$ROOT/build-fuzz/corpus/$name"
  seeds="$ROOT/fuzz/seeds/$name"
  mkdir -p "$corpus"
  ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
    "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) >"$ROOT/build-fuzz/$name.log" 2>&1
}
# Half the processors' worth of targets at a time: each is one process at full speed.
FUZZ_AT_ONCE=$(( JOBS / 2 > 0 ? JOBS / 2 : 1 ))
pids=() names=()
fuzz_failed=0
finish_fuzz() {
  local i
  for i in "${!pids[@]}"; do
    echo "-- ${names[$i]}"
    if wait "${pids[$i]}"; then tail -n 3 "$ROOT/build-fuzz/${names[$i]}.log"
    else tail -n 30 "$ROOT/build-fuzz/${names[$i]}.log"; fuzz_failed=1; fi
  done
  pids=() names=()
}
for target in "$ROOT"/build-fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  fuzz_one "$target" &
  pids+=($!) names+=("$(basename "$target")")
  [ "${#pids[@]}" -lt "$FUZZ_AT_ONCE" ] || finish_fuzz
done
finish_fuzz
if [ "$fuzz_failed" != 0 ]; then
  echo "== a fuzz target found a fault (its log above and in build-fuzz/)" >&2
  exit 1
fi
echo "== all tests passed ($(elapsed))"
