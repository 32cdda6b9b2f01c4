#!/usr/bin/env bash
# Two faults of the player's own line against the real client, with the test host's default
# timings. Pictures and the news come without a length and are cut at 60 % (the close ends the
# body): each is refused as a bad file, nothing is stored under its name, and the login goes on.
# Then a request channel that resets every connection: the login is tried again after each reset,
# the progress bar counts the failures, and the communication alert tells the player that the
# Bingo Host cannot be reached, as for a host that refuses the connection.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init cutreset
e2e_start_display

# Cut replies: the first login's news and the login reply's pictures, the pattern grid of the sales.
e2e_next_host --hostile cut-files
e2e_login_as player7
main="$E2E_MAIN"
e2e_expect_log host.log "cut at" 20
shots=0
idle=0
waited=0
# Every box as it comes (the alias box, the news, the winners backdrop), until none has come for
# three seconds after the sales status has asked for its pattern grid.
while [ "$waited" -lt $((600 * E2E_PATIENCE)) ]; do
  box="$(xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | head -n 1 || true)"
  if [ -n "$box" ]; then
    shots=$((shots + 1))
    [ "$shots" -le 4 ] && e2e_shot "cut-box-$shots"
    e2e_key "$box" Return
    idle=0
  else
    idle=$((idle + 1))
  fi
  if [ "$idle" -gt 30 ] && grep -q "GET /images/pat" "$E2E_WORK/host.log"; then
    break
  fi
  waited=$((waited + 1))
  sleep 0.1
done
[ "$shots" -ge 2 ] || e2e_fail "the cut files were not refused: $shots boxes"
grep -q "GET /images/pat" "$E2E_WORK/host.log" || e2e_fail "the pattern grid was never asked for"
e2e_expect_log host.log "waiting: connected" 20
e2e_shot cut-main
for f in default.rtf adspace2.gif winners.gif pat01.gif pat02.gif pat03.gif pat04.gif pat05.gif; do
  [ -e "$E2E_CLIENT/$f" ] && e2e_fail "the cut $f was stored"
done
ls "$E2E_CLIENT"/*.tmp >/dev/null 2>&1 && e2e_fail "a cut body stayed: $(ls "$E2E_CLIENT"/*.tmp)"
grep -q "V5:http" "$E2E_CLIENT/defaults.cfg" && e2e_fail "the cut news's address was saved as shown"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
kill "$E2E_CLIENT_PID"
wait "$E2E_CLIENT_PID" 2>/dev/null || true

# Every request connection reset: the login is tried again and again, and the player is told.
e2e_next_host --fault reset-requests
mv "$E2E_CLIENT" "$E2E_WORK/client-cut"
e2e_stage_client
e2e_start_client
main="$(e2e_window "DIVOZerev v4.66")"
e2e_login "player7" "secret"
e2e_count_log "request: connection reset (fault)" 3 20
sleep 1
e2e_shot reset-retrying
# 91 failures in a row, one a second: the alert.
alert="$(e2e_window "Internet Communications Alert" 150)"
e2e_shot reset-alert
n="$(grep -cF "request: connection reset (fault)" "$E2E_WORK/host.log")"
[ "$n" -ge 91 ] || e2e_fail "the alert came after $n resets"
# "OK, keep trying to connect...": the attempts go on.
e2e_click "$alert" 184 322
e2e_no_window "Internet Communications Alert" 10
e2e_count_log "request: connection reset (fault)" $((n + 2)) 20
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
