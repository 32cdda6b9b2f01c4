#!/usr/bin/env bash
# A signed sound-set package that the desktop cannot open: the opener answers as xdg-open does
# when it has no way to open a file (status 3), and the player is told so in a box.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init soundsetopener
e2e_record_opener 3

e2e_start_display
e2e_start_host --packages "$PL_BUILD/testhost-files/packages"
e2e_login_as player7
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_after_first_login

# Sounds > Set Bingo Caller, "Bingo Bob", Yes.
e2e_click "$main" 182 9
xdotool mousemove --window "$main" 231 73 click 1
caller="$(e2e_window "Set Game Caller")"
e2e_expect_log host.log "web: < GET /DIVOZerev/clist.asp" 10
e2e_double_click "$caller" 60 80
e2e_window "Confirm" 10 >/dev/null
xdotool key Return
e2e_expect_log host.log "web: < GET /sounds/cset2.exe" 10
e2e_expect_log opened.log "cset2.exe" 10
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot not-opened
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_no_window "Set Game Caller" 5
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
