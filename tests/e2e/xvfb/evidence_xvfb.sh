#!/usr/bin/env bash
# A failed real-window script keeps its evidence: a script (run here as a child) that fails,
# through e2e_fail or a command that stops it, leaves the host's and the client's logs beside
# its screenshots and prints their last lines, and its work folder still goes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init evidence

# child <name> <how it fails>: a script that starts the host and the client, waits for the
# login dialog and then fails; prints its work folder first.
child() {
  cat >"$E2E_WORK/$1.sh" <<SH
source "$PL_SOURCE/tests/e2e/xvfb/lib.sh"
e2e_init $1
echo "work: \$E2E_WORK"
e2e_start_display
e2e_start_host --alias Player123
e2e_stage_client
e2e_start_client
e2e_window "Bingo Login" 10 >/dev/null
$2
SH
  bash "$E2E_WORK/$1.sh" >"$E2E_WORK/$1.out" 2>"$E2E_WORK/$1.err" && return 1
  return 0
}

for how in 'evidence-check|e2e_expect_log host.log "a line the host never writes" 1' \
  'evidence-stop|grep -q "a line the host never writes" "$E2E_WORK/host.log"'; do
  name="${how%%|*}"
  child "$name" "${how#*|}" || e2e_fail "$name: the failing script passed"
  kept="$PL_BUILD/e2e-shots/$name/logs"
  work="$(sed -n 's/^work: //p' "$E2E_WORK/$name.out")"
  [ -n "$work" ] && [ ! -e "$work" ] || e2e_fail "$name: its work folder \"$work\" stayed"
  [ -s "$kept/host.log" ] || e2e_fail "$name: the host's log was not kept: $(ls "$kept" 2>&1)"
  [ -f "$kept/client.log" ] || e2e_fail "$name: the client's log was not kept: $(ls "$kept" 2>&1)"
  grep -qF -- "--- the last lines of host.log" "$E2E_WORK/$name.err" ||
    e2e_fail "$name: the host's last lines were not printed: $(cat "$E2E_WORK/$name.err")"
  grep -qF -- "--- the last lines of client.log" "$E2E_WORK/$name.err" ||
    e2e_fail "$name: the client's last lines were not printed: $(cat "$E2E_WORK/$name.err")"
  # The lines printed are the host's own.
  grep -qF -- "$(tail -n 1 "$kept/host.log")" "$E2E_WORK/$name.err" ||
    e2e_fail "$name: the printed lines are not the end of the host's log"
done
# A script that passes keeps nothing.
child_ok() {
  cat >"$E2E_WORK/evidence-pass.sh" <<SH
source "$PL_SOURCE/tests/e2e/xvfb/lib.sh"
e2e_init evidence-pass
e2e_start_display
e2e_start_host
SH
  bash "$E2E_WORK/evidence-pass.sh" >/dev/null 2>&1
}
child_ok || e2e_fail "a script that passes failed"
[ ! -e "$PL_BUILD/e2e-shots/evidence-pass/logs" ] || e2e_fail "a script that passed kept its logs"
echo "ok"
