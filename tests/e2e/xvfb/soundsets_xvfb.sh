#!/usr/bin/env bash
# The caller dialog in a real X window: opened from the Sounds menu with real clicks, its list
# from the test host; a signed package is fetched and handed to the desktop's opener, an unsigned
# one is refused with "File Download Failed".
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init soundsets
# The desktop's opener, standing in for the one that would run the package: it writes down what
# it was given.
e2e_record_opener

e2e_start_display
e2e_start_host --packages "$PL_BUILD/testhost-files/packages"
e2e_login_as player7
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_after_first_login

# Sounds > Set Bingo Caller (menu items 22 pixels apart from y 29, list lines 13 apart from
# y 54, in the Liberation fonts the tests pin).
e2e_click "$main" 182 9
xdotool mousemove --window "$main" 231 73 click 1
caller="$(e2e_window "Set Game Caller")"
e2e_expect_log host.log "web: < GET /DIVOZerev/clist.asp" 10
e2e_shot caller-list

# "Bingo Bob" (the third line): the download question, Yes, and the signed package goes to
# the opener.
e2e_double_click "$caller" 60 80
e2e_window "Confirm" 10 >/dev/null
e2e_shot download-question
xdotool key Return
e2e_expect_log host.log "web: < GET /sounds/cset2.exe" 10
e2e_expect_log opened.log "cset2.exe" 10
e2e_no_window "Set Game Caller" 10
e2e_wait 10 "the package is not in the program folder" test -s "$E2E_CLIENT/cset2.exe"
# The dialog goes before the client saves the chosen set.
e2e_expect_log client/defaults.cfg "V3:cs2#" 10

# Again, the unsigned package: refused, deleted, not opened.
e2e_click "$main" 182 9
xdotool mousemove --window "$main" 231 73 click 1
caller="$(e2e_window "Set Game Caller")"
sleep 0.5
e2e_double_click "$caller" 60 93
e2e_window "Confirm" 10 >/dev/null
xdotool key Return
e2e_expect_log host.log "web: < GET /sounds/cset3.exe" 10
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot download-failed
xdotool key Return
e2e_wait 10 "the unsigned package was kept" test ! -e "$E2E_CLIENT/cset3.exe"
[ "$(grep -c . "$E2E_WORK/opened.log")" = 1 ] || e2e_fail "opened: $(cat "$E2E_WORK/opened.log")"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
