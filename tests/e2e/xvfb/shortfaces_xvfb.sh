#!/usr/bin/env bash
# Face texts too short for their faces on a real X screen, on the test host's one-second tick:
# slot 1 of the ten slots holds one face of its four and is told once as a damaged reply and
# left empty, with no Buy button; a new slot of one face is asked for with "1" and bought, the
# host confirms the buy with its face one character short, which is told once and buys nothing;
# Buy again buys the slot, and the game is played to its end, with no error box, to the winners.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init shortfaces
e2e_start_display
e2e_start_host --hostile short-faces --alias Player123 --wait-lines 1 --wait-ms 300 --sales-seconds 60 \
  --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_expect_log host.log "slot 1 of the ten slots holds one face" 10
# The player's alias is the one the host gave: the alias window, so the one box is the slots'.
e2e_window "Alias Confirmation Form" 10 >/dev/null
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot ten-slots-refused
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# Sales: slot 1 is empty and has no Buy button; "1" asks for a slot of one face.
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 21x21+4+88 default 10
e2e_shot empty-slot
xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1 && e2e_fail "a second box for the ten slots"
e2e_click_until "$main" 14 216 "request: < PPL!S1"
e2e_wait_side_control "$main" 72x22+14+140 default 10

# The first buy is confirmed with its face one character short: told once, nothing bought.
e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7"
e2e_expect_log host.log "the buy is confirmed with its faces one character short" 5
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot buy-refused
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
# Buy again: the host confirms the same card honestly.
e2e_wait_side_control "$main" 72x22+14+140 default 10
e2e_until_log "request: > PPL!LOGINOK000001.00002" e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
e2e_shot bought

# The game: calls one every nine seconds, the bingo, the game end and the winners; no box.
e2e_expect_log host.log "game: > PPLGS\$0B%0" 70
e2e_expect_log host.log "request: < PPL!GS000001##" 90
winners="$(e2e_window "Winners Circle" 10)"
sleep 1
e2e_shot winners
xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1 && e2e_fail "an error box came during the game"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
