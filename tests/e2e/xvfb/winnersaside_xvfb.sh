#!/usr/bin/env bash
# The README's way of putting windows aside on a screen without a window manager: the news
# window and the winners window moved beside the main window with xdotool windowmove. The
# winners window stays where it was put and shows the next game's winners there.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init winnersaside
e2e_start_display
# Sales long enough for the client's own login after the post-game wait to buy in the next game.
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 80 \
  --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_window "Alias Confirmation Form" 10 >/dev/null
e2e_click "$(e2e_window "Alias Confirmation Form")" 301 160
news="$(e2e_window "Welcome" 10)"
# The README's commands, as a player types them.
xdotool windowmove "$(xdotool search --name '^Welcome$')" 660 0
e2e_wait 10 "the news window did not move aside" bash -c "xwininfo -id $news | grep -q 'Absolute upper-left X: *660'"

# buy <n>: slot 1 bought with the Buy button in the n-th sales the client joins.
buy() {
  e2e_count_log "game: connected" "$1" 10
  e2e_wait_side_control "$main" 72x22+14+140 default 10
  local i
  for i in 1 2 3 4 5; do
    e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
    # A click that a busy client has not taken yet goes again.
    (E2E_PATIENCE=1 e2e_count_log "request: < PPL!B7" "$1" 3) 2>/dev/null && return 0
  done
  e2e_fail "Buy did not buy in the sales number $1"
}
buy 1
e2e_expect_log host.log "request: < PPL!GS000001##" 90
winners="$(e2e_window "Winners Circle" 10)"
xdotool windowmove "$(xdotool search --name '^Winners Circle$')" 660 300
e2e_wait 10 "the winners window did not move aside" \
  bash -c "xwininfo -id $winners | grep -q 'Absolute upper-left Y: *300'"
e2e_shot winners-aside
import -window "$winners" "$E2E_WORK/first-winners.png"

# The client logs in again by itself after the post-game wait; the next game is bought and
# played, and its winners show in the window where it was put.
e2e_count_log "request: < PPL!G6ABCDEF123" 2 60
buy 2
e2e_expect_log host.log "request: < PPL!GS000002##" 120
e2e_wait 10 "the next game's winners are not shown" bash -c "xdotool search --onlyvisible --name '^Winners Circle$' | grep -qx $winners"
xwininfo -id "$winners" | grep -q 'Absolute upper-left X: *660' || e2e_fail "the winners window left its place"
xwininfo -id "$winners" | grep -q 'Map State: IsViewable' || e2e_fail "the winners window is not shown"
e2e_shot next-winners-aside
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
