#!/usr/bin/env bash
# A purchase on a real X screen against a host that drops or delays it: the host takes a buy and
# closes its connection without an answer (the player is told and the Buy button comes back),
# then a host that answers a buy late while the player logs in again from the login dialog (the
# login waits for the answer, the card is the player's, and the login is refused as after any
# purchase).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init buying
e2e_start_display
# A fresh client logged in with real keys and clicks, on the game channel with sales open.
to_sales() {
  e2e_login_as ABCDEF123
  main="$E2E_MAIN"
  e2e_expect_log host.log "request: < PPL!S6" 10
  e2e_after_first_login
  e2e_expect_log host.log "game: connected" 10
  sleep 1.5
}
common=(--alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 300 --balance 10.00 --card-price 0.25)

# --- the dropped buy
e2e_start_host --fault drop-buy "${common[@]}"
to_sales

e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
e2e_expect_log host.log "request: buy closed without a reply" 5
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot dropped-buy-box
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_shot dropped-buy-after
# The Buy button is back: a second press goes out again.
e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
e2e_count_log "request: buy closed without a reply" 2 5
[ "$(grep -c "request: < PPL!B7" "$E2E_WORK/host.log")" = 2 ] || e2e_fail "the second buy did not go out"
box="$(e2e_window "KAVO Bingo" 10)"
e2e_key "$box" Return
kill "$E2E_CLIENT_PID"
wait "$E2E_CLIENT_PID" 2>/dev/null || true
kill "${E2E_PIDS[1]}"
wait "${E2E_PIDS[1]}" 2>/dev/null || true
mv "$E2E_WORK/host.log" "$E2E_WORK/host-drop.log"
rm -rf "$E2E_WORK/ports" "$E2E_CLIENT"

# --- the slow buy, and the login dialog's Connect while it is out
e2e_start_host --fault slow-buy --buy-delay-ms 10000 "${common[@]}"
to_sales

# "Connect to Game" shows the login dialog (the password is not remembered).
e2e_click "$main" 24 10
e2e_click "$main" 50 30
login="$(e2e_window "Bingo Login" 5)"
e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
e2e_expect_log host.log "request: buy answered in 10000 ms" 5
e2e_click "$login" 348 42
e2e_expect_log host.log "web: < POST /divozerev/kvplay466.asp" 5
sleep 1
[ "$(grep -c "request: < PPL!G6" "$E2E_WORK/host.log")" = 1 ] || e2e_fail "a login went out while the buy was out"
e2e_shot slow-buy-waiting
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 15
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot slow-buy-answered
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_shot slow-buy-bought
[ "$(grep -c "request: < PPL!G6" "$E2E_WORK/host.log")" = 1 ] || e2e_fail "a login went out after the purchase"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
