#!/usr/bin/env bash
# A host that sends small files and long evenings: "null.wav" as a 6 KB wave of 1 Hz, sound-set
# lists of "count:999%" and a megabyte of one letter, and a chat room that floods its member
# with 100,000 lines and 100,000 joins. The client refuses the sound with the fetch's message
# and the login goes on, refuses the list as a failed connection, and stays answering through
# the flood: Quit still leaves the room.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_flood
e2e_start_display
e2e_start_host --hostile slow-wave,letter-list,chat-flood --chat-rooms 1 --alias ""
e2e_stage_client
# Without its silent sound the client asks the files host for it at the login.
rm -f "$E2E_CLIENT/sounds/null.wav"
e2e_start_client

main="$(e2e_window "DIVOZerev v4.66")"
# Sounds > Turn Sound ON (the first item of the Sounds menu), before the login.
e2e_click "$main" 182 9
xdotool mousemove --window "$main" 231 29 click 1
e2e_expect_log client/defaults.cfg "SO:TRUE" 10

e2e_login "player7" "secret"
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
e2e_expect_log host.log "web: < GET /sounds/null.wav" 10
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot slow-wave-refused
e2e_key "$box" Return
# The login goes on: the first login's windows come, then the waiting channel opens.
e2e_no_window "Bingo Login" 10
e2e_after_first_login
e2e_expect_log host.log "waiting: connected" 10
[ -e "$E2E_CLIENT/sounds/null.wav" ] && e2e_fail "the refused sound took its name"
ls "$E2E_CLIENT/sounds/"*.tmp >/dev/null 2>&1 && e2e_fail "a temp file stayed"

# Sounds > Set Bingo Caller: the list of one letter is refused; every box is answered.
e2e_click "$main" 182 9
xdotool mousemove --window "$main" 231 73 click 1
e2e_expect_log host.log "web: < GET /DIVOZerev/clist.asp" 10
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot letter-list-refused
e2e_key "$box" Return
for i in 1 2 3; do
  id="$(xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | head -n 1 || true)"
  [ -z "$id" ] && { sleep 0.5; continue; }
  e2e_shot "letter-list-box-$i"
  e2e_key "$id" Return
  sleep 0.3
done
e2e_no_window "KAVO Bingo" 5
e2e_no_window "Set Game Caller" 5

# Chat Room > the first room: the flood comes at once, and the window still answers.
# The Chat Room menu stands at x 215 of the menu bar; the first room is its first item.
enter_lobby() {
  e2e_click "$main" 215 9
  sleep 0.3
  e2e_click "$main" 245 33
}
e2e_until_log "chat Lobby: > player7 SLplayer7" enter_lobby
e2e_expect_log host.log "chat Lobby: > player7 100000 chat lines and as many joins (hostile)" 20
sleep 3
e2e_shot chat-flood
e2e_shot_window "$main" chat-flood-window
# Quit, at the foot of the chat panel: the room hears the player leave.
e2e_click_until "$main" 596 451 "chat Lobby: < player7 Rplayer7"
e2e_shot after-quit
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
