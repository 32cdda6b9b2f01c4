#!/usr/bin/env bash
# A short game on a real X screen: the player logs in and buys a card with real clicks, the
# countdown ends in the ball machine, the host's game start brings the calls one every nine
# seconds with their balls, the board and the recent calls, the bingo, the game end and the
# winners window of that game.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init game
e2e_start_display
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 60 \
  --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# Sales open on the game channel: slot 1 bought with the Buy button. (The host counts the sales
# down from its own start, so on a busy machine the card-count buttons may have closed already;
# the cards test asks for a slot of two faces.)
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 72x22+14+140 default 10
e2e_shot sales
e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7"
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 5
e2e_shot bought

# The game start closes the game channel; the first ball comes ten seconds later.
e2e_expect_log host.log "game: > PPLGS\$0B%0" 70
e2e_shot game-started
e2e_expect_log host.log "game: closed by client" 5
# Each call marks its number on the board, joins the recent calls and shows its ball; the next
# call comes nine seconds later (on a busy machine it may come later, never sooner). The board
# and the recent calls stand in the panel above the status line, the ball at the top right.
eval "$(xdotool getwindowgeometry --shell "$main")"
BOARD="266x85+4+$((HEIGHT - 108))"
RECENT="300x40+280+$((HEIGHT - 90))"
BALL="110x94+520+20"
sleep 1
import -window "$main" "$E2E_WORK/call-0.png"
e2e_wait_region_change "$main" "$BOARD" "$E2E_WORK/call-0.png" "$E2E_WORK/call-1.png" 20
first=$SECONDS
cp "$E2E_WORK/call-1.png" "$E2E_SHOTS/first-call.png"
echo "screenshot: $E2E_SHOTS/first-call.png"
e2e_region_differs "$E2E_WORK/call-0.png" "$E2E_WORK/call-1.png" "$RECENT" ||
  e2e_fail "the first call is not among the recent calls"
e2e_region_differs "$E2E_WORK/call-0.png" "$E2E_WORK/call-1.png" "$BALL" || e2e_fail "the first call showed no ball"
e2e_wait_region_change "$main" "$BOARD" "$E2E_WORK/call-1.png" "$E2E_WORK/call-2.png" 15
second=$SECONDS
cp "$E2E_WORK/call-2.png" "$E2E_SHOTS/second-call.png"
echo "screenshot: $E2E_SHOTS/second-call.png"
[ $((second - first)) -ge 7 ] || e2e_fail "the second call came $((second - first)) s after the first"
e2e_region_differs "$E2E_WORK/call-1.png" "$E2E_WORK/call-2.png" "$RECENT" ||
  e2e_fail "the second call is not among the recent calls"
e2e_region_differs "$E2E_WORK/call-1.png" "$E2E_WORK/call-2.png" "$BALL" || e2e_fail "the second call showed no new ball"
# The bingo nine seconds after the second call, the game end thirty seconds after it.
sleep 10
e2e_shot bingo
e2e_expect_log host.log "request: < PPL!GS000001##" 40
winners="$(e2e_window "Winners Circle" 10)"
sleep 1
e2e_shot winners
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
