#!/usr/bin/env bash
# A newcomer's first session on a desktop with a window manager (openbox), the test host with
# its own timings: the player ticks "Remember my Password." with a real click and logs in; the
# first login's alias box stands above the news window and the main window and has the focus,
# so the player's Return answers it; the news window goes with its title bar's close box. A
# card bought with a real click, the game's calls, each ball whole in its panel, and the bingo;
# the winners window comes above the main window and goes with its close box, and the main
# window has the focus again. The main window's close box ends the program, and at the next
# start the password is remembered: the host, which takes no other, logs the player in again on
# a click on Connect.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init firstsession
e2e_start_display
e2e_start_wm
e2e_start_host --password secret
e2e_stage_client
e2e_start_client

# The check box of the login dialog, and the region of the screenshot that shows it.
TICK_X=104 TICK_Y=100 TICK_REGION=16x16+96+92

main="$(e2e_window "DIVOZerev v4.66")"
login="$(e2e_window "Bingo Login")"
# The dialog stands above the main window and has the focus.
e2e_wait 10 "the login dialog is not above the main window" e2e_wm_above "$login" "$main"
e2e_wait 10 "the login dialog has no focus" e2e_wm_is_active "$login"
e2e_click "$login" 150 42
e2e_key "$login" ctrl+a BackSpace
e2e_type "$login" "ABCDEF123"
e2e_click "$login" 150 70
e2e_key "$login" ctrl+a BackSpace
e2e_type "$login" "secret"
import -window "$login" "$E2E_WORK/unticked.png"
# One real click ticks the box, and it stays ticked.
e2e_click "$login" "$TICK_X" "$TICK_Y"
e2e_wait_region_change "$login" "$TICK_REGION" "$E2E_WORK/unticked.png" "$E2E_WORK/ticked.png" 5
sleep 1
import -window "$login" "$E2E_WORK/ticked-later.png"
e2e_region_differs "$E2E_WORK/unticked.png" "$E2E_WORK/ticked-later.png" "$TICK_REGION" ||
  e2e_fail "one click on \"Remember my Password.\" left it unticked"
e2e_shot remember-ticked
e2e_click "$login" 348 42
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
e2e_no_window "Bingo Login" 10
# The password is kept for the next start, and never in the clear.
e2e_wait 10 "the settings do not remember the password" grep -qF "V6:FALSE#" "$E2E_CLIENT/defaults.cfg"
grep -qF "secret" "$E2E_CLIENT/defaults.cfg" && e2e_fail "the password is stored in the clear"

# The first login's box names the alias the host gives; it stands above the news window that
# comes with the same login and above the main window, and the player's next key goes to it.
box="$(e2e_window "KAVO Bingo" 15)"
news="$(e2e_window "Welcome" 15)"
e2e_wait 10 "the alias box is not above the news window: $(e2e_wm_stacking | tr '\n' ' ')" \
  e2e_wm_above "$box" "$news"
e2e_wm_above "$box" "$main" || e2e_fail "the alias box is not above the main window"
e2e_wait 10 "the alias box has no focus (the focus is on $(e2e_wm_active))" e2e_wm_is_active "$box"
e2e_shot alias-box-over-news
e2e_key_focused Return
e2e_no_window "KAVO Bingo" 5
# The news window has a close box of its own in its title bar.
e2e_click_close_box "$news"
e2e_no_window "Welcome" 5
e2e_wait 10 "the main window has no focus after the news (the focus is on $(e2e_wm_active))" \
  e2e_wm_is_active "$main"
e2e_shot news-closed

# Sales open on the game channel: slot 1 bought with the Buy button.
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 90x21+4+88 default 10
e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7ABCDEF123"
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 5
e2e_shot bought

# The game starts when the host's two minutes of sales end; the first ball comes ten seconds
# later and stays in the ball panel whole, its letter and number on it.
e2e_expect_log host.log 'game: > PPLGS$0B' 130
BALL="110x94+520+20"
import -window "$main" "$E2E_WORK/before-call.png"
e2e_wait_region_change "$main" "$BALL" "$E2E_WORK/before-call.png" "$E2E_WORK/call.png" 20
# The small ball with its letter and number comes 2.5 seconds after the big one.
sleep 4
import -window "$main" "$E2E_SHOTS/first-call.png"
echo "screenshot: $E2E_SHOTS/first-call.png"
convert "$E2E_SHOTS/first-call.png" -crop "$BALL" +repage -scale 300% "$E2E_SHOTS/first-ball.png"
echo "screenshot: $E2E_SHOTS/first-ball.png"

# The bingo at the 15th call, the game end thirty seconds later and the winners window with it.
e2e_expect_log host.log "request: < PPL!GS000001##" 200
winners="$(e2e_window "Winners Circle" 10)"
e2e_wait 10 "the winners window is not above the main window" e2e_wm_above "$winners" "$main"
e2e_shot winners
e2e_click_close_box "$winners"
e2e_no_window "Winners Circle" 5
e2e_wait 10 "the main window has no focus after the winners (the focus is on $(e2e_wm_active))" \
  e2e_wm_is_active "$main"
e2e_shot winners-closed

# The main window's close box ends the program; the next start remembers the password.
e2e_click_close_box "$main"
e2e_wait 20 "the client did not end on its close box" bash -c "! kill -0 $E2E_CLIENT_PID 2>/dev/null"
logins="$(grep -c "request: > PPL!LOGINOK" "$E2E_WORK/host.log" || true)"
e2e_start_client
# A start after a saved settings file names the main window after the version alone.
main="$(e2e_window " v466")"
login="$(e2e_window "Bingo Login")"
e2e_wait 10 "the login dialog has no focus at the next start" e2e_wm_is_active "$login"
import -window "$login" "$E2E_WORK/next-start.png"
e2e_region_differs "$E2E_WORK/unticked.png" "$E2E_WORK/next-start.png" "$TICK_REGION" ||
  e2e_fail "\"Remember my Password.\" is not ticked at the next start"
e2e_shot next-start
# Connect with what the dialog shows: the host takes only the password typed before.
e2e_click "$login" 348 42
e2e_count_log "request: > PPL!LOGINOK" $((logins + 1)) 15
grep -qF "request: > PPL!LOGINPW" "$E2E_WORK/host.log" && e2e_fail "the host refused the remembered password"
e2e_no_window "Bingo Login" 10
e2e_shot next-login
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
