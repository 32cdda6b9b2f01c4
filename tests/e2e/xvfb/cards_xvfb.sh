#!/usr/bin/env bash
# The card slots on a real X screen: after the login the ten slots are filled, sales open on the
# game channel, the player asks for a slot of four faces and buys it with real clicks.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init cards
e2e_start_display
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 300 --balance 10.00 --card-price 0.25
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_expect_log host.log "request: < PPL!S6" 10
e2e_no_window "Bingo Login" 10
e2e_shot after-login

# The first login's alias window and news window out of the way.
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# Sales open with the first status line of the game channel: slot 1 with its four faces.
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 90x21+4+88 default 10
e2e_shot sales-layout

# The next slot, then a new slot of two faces from the host.
e2e_click "$main" 83 147
e2e_shot slot-2
e2e_click_until "$main" 37 218 "request: < PPL!S1"
# The host's second card reply (the first gave the ten slots).
for i in $(seq 1 $((50 * E2E_PATIENCE))); do
  [ "$(grep -c "request: > PPL!CARDRG1" "$E2E_WORK/host.log")" -ge 2 ] && break
  sleep 0.1
done
e2e_shot two-faces

# Buy it: the host takes 0.50 and gives the ticket of the coming game.
e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7ABCDEF123"
e2e_expect_log host.log "#!NC2#" 5
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 5
e2e_shot after-buy
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
