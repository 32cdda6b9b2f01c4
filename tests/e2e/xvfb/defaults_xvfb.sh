#!/usr/bin/env bash
# The session a newcomer gets: the test host with its own timings (no timing option at all).
# The player logs in, has time to choose a slot of two faces and buy it with real clicks while
# the sales run, and the game starts with the bought card in it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init defaults
e2e_start_display
e2e_start_host
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# Sales open on the game channel; the card-count buttons stand in the side column.
e2e_expect_log host.log "waiting: > PPLACKBUY1" 10
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 90x21+4+88 default 10
e2e_shot sales-open

# A slot of two faces, then Buy: the sales leave time for both.
e2e_click_until "$main" 37 218 "request: < PPL!S1"
for i in $(seq 1 $((50 * E2E_PATIENCE))); do
  [ "$(grep -c "request: > PPL!CARDRG1" "$E2E_WORK/host.log")" -ge 2 ] && break
  sleep 0.1
done
e2e_shot two-faces
e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7ABCDEF123"
e2e_expect_log host.log "#!NC2#" 5
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 5
e2e_shot bought

# The game starts when the host's countdown ends (its two minutes of sales), and its first call
# comes on the client's nine-second reveal.
e2e_expect_log host.log 'game: > PPLGS$0B' 60
e2e_wait 30 "the client closed no game channel at the start" grep -qF "game: closed by client" "$E2E_WORK/host.log"
sleep 12
e2e_shot first-call
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
