#!/usr/bin/env bash
# A hostile web service against the real programs: a login reply without end (the client stops
# it at its bound and stays usable), and the updater's file as a captive portal's page (an
# earlier good file stays), with a length no count holds (a failed reply), and signed under a
# certificate whose revocation list sits at an address that never answers (the check fetches
# nothing). The desktop opener is a stand-in that writes down what it got.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostilehttp
e2e_start_display
SIGNED="$PL_BUILD/testsign/signed.exe"
CDP="$PL_BUILD/testsign/cdp.exe"
[ -s "$SIGNED" ] && [ -s "$CDP" ] || e2e_fail "no signed samples in $PL_BUILD/testsign"
e2e_record_opener


# The client: the login page streams without end.
e2e_next_host --hostile endless-reply
e2e_stage_client
e2e_start_client
main="$(e2e_window "DIVOZerev v4.66")"
e2e_login "player7" "secret"
e2e_expect_log host.log "a body without end (hostile)" 10
box="$(e2e_window "KAVO Bingo" 20)"
e2e_shot endless-reply-box
e2e_key "$box" Return
error="$(e2e_window "KAVO Bingo" 10)"
e2e_shot endless-reply-error
e2e_key "$error" Return
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
rss="$(awk '/VmRSS/ {print $2}' "/proc/$E2E_CLIENT_PID/status")"
[ "$rss" -lt 400000 ] || e2e_fail "the client holds ${rss} kB after the endless reply"
kill "$E2E_CLIENT_PID"
wait "$E2E_CLIENT_PID" 2>/dev/null || true

# The client again: every picture and the news come without end. Each fetch stops at its bound
# and says so; the boxes are answered as they come.
e2e_next_host --hostile endless-body --winners hostile.gif
mv "$E2E_CLIENT" "$E2E_WORK/client-endless-reply"   # a program folder as new
e2e_stage_client
e2e_start_client
main="$(e2e_window "DIVOZerev v4.66")"
e2e_login "player7" "secret"
e2e_expect_log host.log "a body without end (hostile)" 20
shots=0
idle=0
waited=0
# Until no box has come for three seconds (and at most a minute).
while [ "$waited" -lt 600 ]; do
  box="$(xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | head -n 1 || true)"
  if [ -n "$box" ]; then
    shots=$((shots + 1))
    [ "$shots" -le 4 ] && e2e_shot "endless-body-box-$shots"
    e2e_key "$box" Return
    idle=0
  else
    idle=$((idle + 1))
  fi
  [ "$shots" -gt 0 ] && [ "$idle" -gt 30 ] && break
  waited=$((waited + 1))
  sleep 0.1
done
[ "$shots" -gt 0 ] || e2e_fail "no fetch said it failed"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
rss="$(awk '/VmRSS/ {print $2}' "/proc/$E2E_CLIENT_PID/status")"
[ "$rss" -lt 400000 ] || e2e_fail "the client holds ${rss} kB after the endless bodies"
# The last transfer may still be ending after its box: its cut body goes when it has ended.
no_temp_file() { ! ls "$E2E_CLIENT"/*.tmp >/dev/null 2>&1; }
for i in $(seq 1 $((100 * E2E_PATIENCE))); do
  no_temp_file && break
  sleep 0.1
done
no_temp_file || e2e_fail "a cut body stayed: $(ls "$E2E_CLIENT"/*.tmp)"
kill "$E2E_CLIENT_PID"

# The updater, started as the client starts it: URL, body file, file to open.
# The window as it was before the press is $E2E_WORK/updater-idle.png.
run_updater() {
  local url="$1" name="$2" id
  (cd "$E2E_CLIENT" && exec ./plupdate "$url" kavotmp.exe kavotmp.exe >"$E2E_WORK/updater-$name.log" 2>&1) &
  UPDATER_PID=$!
  E2E_PIDS+=("$UPDATER_PID")
  UPDATER="$(e2e_window "Web Update" 10)"
  sleep 0.5
  import -window "$UPDATER" "$E2E_WORK/updater-idle.png"
  e2e_click "$UPDATER" 59 86
}
updater_gone() {
  local i
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    kill -0 "$UPDATER_PID" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# A captive portal answers in place of the file: the good file of an earlier run stays.
e2e_next_host --hostile captive-portal --update-file "$SIGNED"
cp "$SIGNED" "$E2E_CLIENT/kavotmp.exe"
run_updater "http://127.0.0.1:$WEB_PORT/updates/plwin32.exe" portal
e2e_expect_log host.log "captive portal" 10
# The transfer has begun once the status bar speaks, and has ended once its part file is gone.
eval "$(xdotool getwindowgeometry --shell "$UPDATER")"
e2e_wait_region_change "$UPDATER" "$((WIDTH - 8))x18+4+$((HEIGHT - 19))" "$E2E_WORK/updater-idle.png" \
  "$E2E_WORK/updater-now.png" 10
e2e_wait 10 "the portal's page stayed as a part file" test ! -e "$E2E_CLIENT/kavotmp.exe.part"
e2e_shot_window "$UPDATER" captive-portal
cmp -s "$E2E_CLIENT/kavotmp.exe" "$SIGNED" || e2e_fail "the earlier good file was replaced"
[ -s "$E2E_WORK/opened.log" ] && e2e_fail "the portal's page was opened: $(cat "$E2E_WORK/opened.log")"
kill "$UPDATER_PID"

# A length that no count holds: a failed reply, shown in the error box; the good file stays.
e2e_next_host --hostile huge-length --update-file "$SIGNED"
run_updater "http://127.0.0.1:$WEB_PORT/updates/plwin32.exe" huge
error="$(e2e_window "plupdate" 10)"
e2e_shot huge-length-error
cmp -s "$E2E_CLIENT/kavotmp.exe" "$SIGNED" || e2e_fail "the earlier good file was replaced"
kill "$UPDATER_PID"

# A certificate that names a revocation list at an address that takes connections and never
# answers: the check fetches nothing, passes, and the file is opened.
# The address is fixed by the sample's certificate; a unit test may hold it for a moment.
for i in $(seq 1 40); do
  ss -ltn 2>/dev/null | grep -q "127.43.0.1:8089 " || break
  sleep 0.25
done
e2e_next_host --hostile crl-hang --update-file "$CDP"
e2e_expect_log host.log "crl: listening on 127.43.0.1:8089" 5
rm -f "$E2E_CLIENT/kavotmp.exe"
run_updater "http://127.0.0.1:$WEB_PORT/updates/plwin32.exe" crl
e2e_expect_log opened.log "kavotmp.exe" 20
updater_gone || e2e_fail "the updater did not end after opening the file"
grep -q "crl: connected" "$E2E_WORK/host.log" && e2e_fail "the check fetched the revocation list"
cmp -s "$E2E_CLIENT/kavotmp.exe" "$CDP" || e2e_fail "kavotmp.exe is not the fetched file"
e2e_shot crl-opened
echo "ok"
