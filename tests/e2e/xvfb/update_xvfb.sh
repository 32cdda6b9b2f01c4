#!/usr/bin/env bash
# The update path with the programs as separate processes: the web login answers "UPGRADE", the
# player says Yes, the client starts the updater and ends; in the updater "Update Now" fetches
# the signed test program (sent slowly, so the window is photographed mid-way), and the desktop
# opener is handed the checked file once. The opener is a stand-in that writes down what it got.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init update
e2e_start_display
UPDATE_FILE="$PL_BUILD/testsign/update.exe"
[ -s "$UPDATE_FILE" ] || e2e_fail "no signed update file in $PL_BUILD/testsign"
e2e_start_host --upgrade "A new version of the game is ready. Update now?" \
  --update-file "$UPDATE_FILE" --update-rate 400000
e2e_stage_client
[ -x "$E2E_CLIENT/plupdate" ] || e2e_fail "the updater was not built"

e2e_record_opener

e2e_start_client
e2e_window "DIVOZerev v4.66" >/dev/null
e2e_login "player7" "secret"
e2e_expect_log host.log "web: < POST /divozerev/kvplay466.asp" 10
question="$(e2e_window "KAVO Bingo" 10)"
e2e_shot question
e2e_key "$question" Return

# The client ends by itself; the updater is a process of its own.
for i in $(seq 1 $((100 * E2E_PATIENCE))); do
  kill -0 "$E2E_CLIENT_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$E2E_CLIENT_PID" 2>/dev/null && e2e_fail "the client did not end after starting the updater"
grep -q "request: connected" "$E2E_WORK/host.log" && e2e_fail "the client logged in at the game host"
updater="$(e2e_window "Web Update" 10)"
UPDATER_PID="$(xdotool getwindowpid "$updater")"
E2E_PIDS+=("$UPDATER_PID")
e2e_shot_window "$updater" updater-idle

e2e_click "$updater" 59 86
e2e_expect_log host.log "the update file at" 10
sleep 3
e2e_shot_window "$updater" updater-transfer
e2e_shot screen-transfer
[ -e "$E2E_CLIENT/kavotmp.exe" ] && e2e_fail "the body file was there before the transfer ended"

e2e_expect_log host.log "web: update file sent" 20
for i in $(seq 1 $((100 * E2E_PATIENCE))); do
  kill -0 "$UPDATER_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$UPDATER_PID" 2>/dev/null && e2e_fail "the updater did not end after opening the file"
# The opener runs as a process of its own and may write after the updater has ended.
opened_once() { [ "$(cat "$E2E_WORK/opened.log" 2>/dev/null)" = "$E2E_CLIENT/kavotmp.exe" ]; }
for i in $(seq 1 $((100 * E2E_PATIENCE))); do
  opened_once && break
  sleep 0.1
done
opened_once || e2e_fail "the opener got: $(cat "$E2E_WORK/opened.log" 2>/dev/null)"
cmp -s "$E2E_CLIENT/kavotmp.exe" "$UPDATE_FILE" || e2e_fail "kavotmp.exe is not the update file"
[ -e "$E2E_CLIENT/kavotmp.exe.part" ] && e2e_fail "the part file stayed"
echo "ok"
