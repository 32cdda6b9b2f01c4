#!/usr/bin/env bash
# Two ways a purchase can hang, on a real X screen: a host that takes a buy and never answers
# (after 30 seconds the player is told and "Connect to Game" works again), and a request port
# that refuses connections while Buy is pressed and is back after the sales (the buy is given up
# when sales close and never goes out late).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init buyfaults
e2e_start_display
common=(--alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --balance 10.00 --card-price 0.25)
to_sales() {
  e2e_login_as ABCDEF123
  main="$E2E_MAIN"
  e2e_expect_log host.log "request: < PPL!S6" 10
  e2e_after_first_login
  e2e_expect_log host.log "game: connected" 10
  e2e_wait_side_control "$main" 72x22+14+140 default 10
}
stop_all() {
  kill "$E2E_CLIENT_PID"
  wait "$E2E_CLIENT_PID" 2>/dev/null || true
  kill "${E2E_PIDS[1]}"
  wait "${E2E_PIDS[1]}" 2>/dev/null || true
  mv "$E2E_WORK/host.log" "$E2E_WORK/host-$1.log"
  rm -rf "$E2E_WORK/ports" "$E2E_CLIENT"
}

# --- a buy taken and never answered
e2e_start_host --fault mute-buy --sales-seconds 300 "${common[@]}"
to_sales
e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
e2e_expect_log host.log "request: buy taken and never answered" 5
sleep 2
e2e_shot mute-waiting
box="$(e2e_window "KAVO Bingo" 40)"
e2e_shot mute-box
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
# "Connect to Game" is no longer held: it shows the login dialog (the password is not remembered).
e2e_click "$main" 24 10
e2e_click "$main" 50 30
e2e_window "Bingo Login" 5 >/dev/null
e2e_shot mute-connect-to-game
stop_all mute

# --- the request port refused while Buy is pressed, back after the sales
e2e_start_host --fault buy-port-down --port-down-ms 45000 --sales-seconds 60 "${common[@]}"
to_sales
e2e_expect_log host.log "request: port down for 45000 ms" 5
e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
sleep 2
e2e_shot port-down-retrying
box="$(e2e_window "KAVO Bingo" 40)"
e2e_shot port-down-given-up
e2e_key "$box" Return
e2e_expect_log host.log "request: port back" 30
sleep 5
e2e_shot port-back
grep -q "request: < PPL!B7" "$E2E_WORK/host.log" && e2e_fail "the buy went out after Buy was withdrawn"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
