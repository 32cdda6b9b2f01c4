#!/usr/bin/env bash
# A host that floods the waiting channel with 8,000 buy lines without their digit and 5,000
# lines longer than the read buffer while the first error box stays open: one error box at a
# time, the status line counts the rest, and the client lives on. A slow client (a sanitizer
# build, a busy machine) may still be reading the flood when the first box is closed: the next
# bad line then opens the next box, never a second one over it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_lines
e2e_start_display
e2e_start_host --hostile bad-lines --alias Player123
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_after_first_login
e2e_expect_log host.log "waiting: > 8000 x PPLACKBUYx" 15
box="$(e2e_window "KAVO Bingo" 10)"
# The whole flood is read while the box is open; it stays the only one.
sleep 5
boxes="$(xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | wc -l)"
[ "$boxes" = 1 ] || e2e_fail "$boxes boxes are open"
e2e_shot flood-box
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
# Each box is answered until none has come for three seconds.
quiet=0
for i in $(seq 1 $((300 * E2E_PATIENCE))); do
  open="$(xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null || true)"
  if [ -z "$open" ]; then
    quiet=$((quiet + 1))
    if [ "$quiet" -ge 30 ]; then break; fi
  else
    quiet=0
    [ "$(echo "$open" | wc -l)" = 1 ] || e2e_fail "$(echo "$open" | wc -l) boxes are open"
    e2e_key "$open" Return
  fi
  sleep 0.1
done
e2e_no_window "KAVO Bingo" 5
e2e_shot_window "$main" after-flood
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
