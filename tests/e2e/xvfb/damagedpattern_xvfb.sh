#!/usr/bin/env bash
# A game whose pattern picture is damaged, on a real X screen: the host's game start names
# broken.gif, which lies damaged in the client's folder. The player logs in and buys a card with
# real clicks; the game start reports the picture once in an error box, under which the calls
# go on (the board marks them), and which the player closes with a real key; the game end
# follows, the winners window of that game comes up with no second box about the picture, and
# thirty seconds later the client logs in again by itself.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init damagedpattern
e2e_start_display
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 60 \
  --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3 --fault damaged-pattern
e2e_stage_client
cp "$PL_SOURCE/data/host/images/broken.gif" "$E2E_CLIENT/broken.gif"
e2e_start_client

main="$(e2e_window "DIVOZerev v4.66")"
e2e_login "ABCDEF123" "secret"
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
e2e_no_window "Bingo Login" 10
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# A slot of one face, then Buy: the buttons come with the first status line of the sales, so
# each press is repeated until the host has seen it, within a deadline. (The host counts the
# sales down from its own start: a minute leaves a busy machine time to log in first.)
e2e_expect_log host.log "game: connected" 10
e2e_press_until "$main" 37 218 "request: < PPL!S1"
sleep 0.5
e2e_press_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: > PPL!LOGINOK000001."
e2e_shot bought

# The game start names the damaged picture: one error box, and the game goes on under it: the
# board (in the panel above the status line) marks the first call while the box is still open,
# and the next call after it has been closed.
e2e_expect_log host.log '$9broken.gif%9' 50
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot damaged-picture-box
eval "$(xdotool getwindowgeometry --shell "$main")"
BOARD="266x85+4+$((HEIGHT - 108))"
import -window "$main" "$E2E_WORK/call-0.png"
e2e_wait_region_change "$main" "$BOARD" "$E2E_WORK/call-0.png" "$E2E_WORK/call-1.png" 20
xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1 || e2e_fail "the box went before it was answered"
e2e_shot first-call-under-box
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_expect_log host.log "game: closed by client" 5
e2e_wait_region_change "$main" "$BOARD" "$E2E_WORK/call-1.png" "$E2E_WORK/call-2.png" 15
cp "$E2E_WORK/call-2.png" "$E2E_SHOTS/second-call.png"
echo "screenshot: $E2E_SHOTS/second-call.png"

# The bingo on the third step, nine seconds after the second call; the damaged picture is not
# reported again.
sleep 10
e2e_shot bingo
e2e_expect_log host.log "request: < PPL!GS000001##" 45
winners="$(e2e_window "Winners Circle" 10)"
sleep 1
e2e_shot winners
if xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1; then
  e2e_fail "a second box about the picture"
fi

# Thirty seconds after the game the client logs in again by itself.
e2e_count_log "request: < PPL!G6" 2 45
e2e_count_log "waiting: connected" 2 10
e2e_shot next-login
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
