#!/usr/bin/env bash
# scripts/setup.sh builds with the number of compile jobs that CMAKE_BUILD_PARALLEL_LEVEL asks
# for, one a processor without it, and refuses a value that is no number of jobs. cmake is a
# stand-in here that writes its arguments down.
set -euo pipefail
: "${PL_SOURCE:?PL_SOURCE must name the source folder}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/cmake" <<SH
#!/bin/sh
echo "\$*" >>"$work/cmake.log"
SH
chmod +x "$work/bin/cmake"
export PATH="$work/bin:$PATH"

fail() { echo "FAIL: $*" >&2; exit 1; }

# build_with <value of CMAKE_BUILD_PARALLEL_LEVEL, "unset" for none>: the build line cmake got.
build_with() {
  local status=0
  : >"$work/cmake.log"
  (
    if [ "$1" = unset ]; then unset CMAKE_BUILD_PARALLEL_LEVEL; else export CMAKE_BUILD_PARALLEL_LEVEL="$1"; fi
    # shellcheck disable=SC1091
    source "$PL_SOURCE/scripts/setup.sh"
    build_targets build-test plwin32 testhost
  ) 2>"$work/stderr" || status=$?
  grep -e "--build" "$work/cmake.log" || true
  return "$status"
}

for case in "3|-j 3 --target plwin32 testhost" "1|-j 1 --target" "12|-j 12 --target" \
  "unset|-j $(nproc) --target"; do
  value="${case%%|*}" want="${case#*|}"
  got="$(build_with "$value")" || fail "CMAKE_BUILD_PARALLEL_LEVEL=$value: the build stopped: $(cat "$work/stderr")"
  [[ "$got" == *"$want"* ]] || fail "CMAKE_BUILD_PARALLEL_LEVEL=$value: cmake was called as \"$got\", wanted \"$want\""
done

for value in 0 -2 "3; rm -rf /" abc 99999; do
  if got="$(build_with "$value")"; then
    fail "CMAKE_BUILD_PARALLEL_LEVEL=\"$value\" was taken: \"$got\""
  fi
  grep -q "CMAKE_BUILD_PARALLEL_LEVEL must be a number" "$work/stderr" ||
    fail "CMAKE_BUILD_PARALLEL_LEVEL=\"$value\": no message: $(cat "$work/stderr")"
  [ -z "$(grep -e "--build" "$work/cmake.log" || true)" ] || fail "CMAKE_BUILD_PARALLEL_LEVEL=\"$value\": cmake built"
done
echo "ok"
