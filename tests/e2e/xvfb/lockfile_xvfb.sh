#!/usr/bin/env bash
# A lock file that is no file, on a real X screen. With plwin32.lock a dangling link, two copies
# started in one folder at the same moment: one shows its windows, the other says it is already
# running and ends at its OK; the link has become a lock file and what it named was never made.
# With plwin32.lock a folder holding a file of the player's, no lock can be taken: the client
# says once that a second copy cannot be kept out, and after its OK runs on to its login dialog.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init lockfile
e2e_start_display
e2e_start_host
e2e_stage_client
ln -s "$E2E_WORK/elsewhere/gone.lock" "$E2E_CLIENT/plwin32.lock"

(cd "$E2E_CLIENT" && exec ./plwin32 >"$E2E_WORK/client1.log" 2>&1) &
one=$!
(cd "$E2E_CLIENT" && exec ./plwin32 >"$E2E_WORK/client2.log" 2>&1) &
two=$!
E2E_PIDS+=("$one" "$two")
box="$(e2e_window "KAVO Bingo" 20)"
e2e_window "DIVOZerev v4.66" 20 >/dev/null
e2e_window "Bingo Login" 10 >/dev/null
e2e_shot dangling-link-second-copy
[ "$(xdotool search --onlyvisible --name '^DIVOZerev v4.66$' | wc -l)" = 1 ] || e2e_fail "two main windows"
[ "$(xdotool search --onlyvisible --name '^KAVO Bingo$' | wc -l)" = 1 ] || e2e_fail "more than one box"
[ -f "$E2E_CLIENT/plwin32.lock" ] && [ ! -L "$E2E_CLIENT/plwin32.lock" ] || e2e_fail "the lock is no regular file"
[ ! -e "$E2E_WORK/elsewhere" ] || e2e_fail "the link was followed"
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
e2e_wait 10 "no copy ended after OK" bash -c "! kill -0 $one 2>/dev/null || ! kill -0 $two 2>/dev/null"
running=0
for p in "$one" "$two"; do kill -0 "$p" 2>/dev/null && running=$((running + 1)); done
[ "$running" = 1 ] || e2e_fail "$running copies run"
e2e_no_window "KAVO Bingo" 5
e2e_shot dangling-link-one-runs
for p in "$one" "$two"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done

# A folder of the lock's name with a file of the player's in it: kept, and no lock.
rm -f "$E2E_CLIENT/plwin32.lock"
mkdir "$E2E_CLIENT/plwin32.lock"
echo "mine" >"$E2E_CLIENT/plwin32.lock/notes.txt"
e2e_start_client
box="$(e2e_window "KAVO Bingo" 20)"
e2e_shot no-lock-told
[ "$(xdotool search --onlyvisible --name '^KAVO Bingo$' | wc -l)" = 1 ] || e2e_fail "more than one box"
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
e2e_no_window "KAVO Bingo" 5
e2e_window "DIVOZerev v4.66" 20 >/dev/null
e2e_window "Bingo Login" 10 >/dev/null
for i in $(seq 1 $((20 * E2E_PATIENCE))); do
  [ "$(xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | wc -l)" = 0 ] || e2e_fail "told a second time"
  sleep 0.1
done
e2e_shot no-lock-runs-on
[ "$(cat "$E2E_CLIENT/plwin32.lock/notes.txt")" = mine ] || e2e_fail "the player's folder was changed"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
