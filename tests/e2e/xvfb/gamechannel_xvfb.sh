#!/usr/bin/env bash
# The game channel failing during the sales on a real X screen, a card bought with a real click
# each time: first the host closes the game channel halfway through the sales (the client opens
# it again at once, and the game start reaches the card), then a host that sends the bingo and
# game-over lines of a game that has ended to the client waiting for the next one (the card stays
# bought). Each time the card is played in its game, to the winners window of that game.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init gamechannel
e2e_start_display
common=(--alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 60 \
  --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3)

# The host plays its fault halfway through the sales, with 30 seconds left: too late for the
# silence watch (36 to 45 seconds) to bring back a closed channel before the start.

# before <first text> <second text>: the host's log has the first line before the second.
before() {
  local a b
  a="$(grep -nF -- "$1" "$E2E_WORK/host.log" | head -n 1 | cut -d: -f1)"
  b="$(grep -nF -- "$2" "$E2E_WORK/host.log" | head -n 1 | cut -d: -f1)"
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}

# play <fault> <shot prefix> <check>: a fresh host with the fault and a fresh client that logs in
# and buys slot 1 with real clicks; <check> runs once the card is bought; then the game.
play() {
  local fault="$1" shot="$2" check="$3"
  e2e_start_host --fault "$fault" "${common[@]}"
  host_pid="${E2E_PIDS[${#E2E_PIDS[@]}-1]}"
  e2e_login_as ABCDEF123
  main="$E2E_MAIN"
  e2e_no_window "Bingo Login" 10
  e2e_after_first_login
  e2e_no_window "Alias Confirmation Form" 5
  e2e_expect_log host.log "game: connected" 10
  e2e_wait_side_control "$main" 72x22+14+140 default 10
  e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7"
  e2e_expect_log host.log "request: > PPL!LOGINOK000001." 5
  e2e_shot "$shot-bought"
  grep -qF "game: > PPLGS\$0B%0" "$E2E_WORK/host.log" && e2e_fail "the game started before the fault was played"
  "$check"

  # The game start reaches the bought card: the channel is closed by the client for the game,
  # the first call marks the card, and the game ends with the winners of its number.
  e2e_expect_log host.log "game: > PPLGS\$0B%0" 60
  e2e_expect_log host.log "game: closed by client" 5
  sleep 13.5
  e2e_shot "$shot-first-call"
  e2e_expect_log host.log "request: < PPL!GS000001##" 60
  e2e_window "Winners Circle" 10 >/dev/null
  sleep 1
  e2e_shot "$shot-winners"
  kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
  kill "$E2E_CLIENT_PID"
  wait "$E2E_CLIENT_PID" 2>/dev/null || true
  kill "$host_pid"
  wait "$host_pid" 2>/dev/null || true
  mv "$E2E_WORK/host.log" "$E2E_WORK/host-$fault.log"
  rm -rf "$E2E_WORK/ports" "$E2E_CLIENT"
}

# The host closes the game channel: the client is back on it within a few seconds, long before
# the silence watch would have noticed (36 to 45 seconds).
closed() {
  e2e_expect_log host.log "game: closing the game channel of 1 clients" 60
  before "request: > PPL!LOGINOK000001." "game: closing" || e2e_fail "the card was bought after the close"
  local closed_at=$SECONDS
  e2e_wait 5 "the client did not open the game channel again" \
    bash -c "[ \"\$(grep -c 'game: connected' '$E2E_WORK/host.log')\" -ge 2 ]"
  [ $((SECONDS - closed_at)) -le 15 ] || e2e_fail "the game channel came back only after $((SECONDS - closed_at)) s"
  e2e_shot closed-reopened
}

# The bingo and game-over lines of the game before: the client ends no game, asks for no
# winners, and its card stays bought.
stray() {
  e2e_expect_log host.log "game: > PPLGS\$0D%0" 60
  before "request: > PPL!LOGINOK000001." "game: > PPLGS\$0D%0" || e2e_fail "the card was bought after the stray lines"
  sleep 2
  grep -qF "request: < PPL!GS" "$E2E_WORK/host.log" && e2e_fail "a stray game-over line ended the coming game"
  e2e_shot stray-after-lines
}

play close-game-channel closed closed
play stray-game-over stray stray
echo "ok"
