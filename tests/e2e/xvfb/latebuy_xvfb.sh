#!/usr/bin/env bash
# A card bought with a real click late in the sales, whose answer the host sends only after the
# client's countdown has passed the five-seconds mark: the player is not logged off while the
# buy is out, the card is bought, played in its game, and the game ends in its winners window.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init latebuy
e2e_start_display
# The buy is answered 26 seconds after the host takes it; pressed with 28 seconds of sales left,
# the answer comes with about two left. The press comes a second or two before the last moment
# Buy is offered (25 seconds), since the client's own countdown may run a second ahead of the
# host's on a busy machine. The sales are long enough for a slow login (a sanitizer
# build on a busy machine) to be over well before that moment.
sales=90
delay=26
e2e_start_host --fault slow-buy --buy-delay-ms $((delay * 1000)) --alias Player123 --wait-lines 1 \
  --wait-ms 300 --tick-ms 1000 --sales-seconds "$sales" --balance 10.00 --card-price 0.25 \
  --bingo-index 2 --end-index 3
e2e_stage_client
e2e_start_client
now() { date +%s.%N; }

main="$(e2e_window "DIVOZerev v4.66")"
e2e_login "ABCDEF123" "secret"
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
# The seconds to the start that the login reply gave, and when: the host's countdown from here on.
login_at="$(now)"
left="$(grep -m1 -o 'request: > PPL!LOGINOK.*\$5[0-9]*%5' "$E2E_WORK/host.log" | sed 's/.*\$5\([0-9]*\)%5/\1/')"
[ -n "$left" ] || e2e_fail "the login reply named no seconds to the start"
seconds_left() { awk -v l="$left" -v a="$login_at" -v n="$(now)" 'BEGIN { printf "%.1f", l - (n - a) }'; }
e2e_no_window "Bingo Login" 10
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 72x22+14+140 default 10

# Buy pressed with 28 seconds left on the host's countdown (27 at the latest: a busy machine can
# take a second between two readings of the clock), the screenshot taken after the press (taking
# it can cost a second too).
until awk -v s="$(seconds_left)" 'BEGIN { exit !(s <= 28.5) }'; do sleep 0.1; done
awk -v s="$(seconds_left)" 'BEGIN { exit !(s >= 26.5) }' || e2e_fail "too late for the buy: $(seconds_left) s left"
e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
e2e_shot sales
e2e_expect_log host.log "request: buy answered in $((delay * 1000)) ms" 3
echo "buy taken with $(seconds_left) s left"
e2e_shot buy-out

# Past the five-seconds mark the client waits for the answer instead of logging off.
until awk -v s="$(seconds_left)" 'BEGIN { exit !(s <= 3.2) }'; do sleep 0.1; done
e2e_shot waiting-past-five
grep -q "request: > PPL!LOGINOK000001" "$E2E_WORK/host.log" && echo "note: the answer came before this shot"
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 10
echo "answer sent with $(seconds_left) s left"
e2e_shot answered

# The game starts with the card in it; the client closed its game channel for the game, not
# before: no log-off came between the buy and the start.
e2e_expect_log host.log "game: > PPLGS\$0B%0" 15
e2e_expect_log host.log "game: closed by client" 5
start_line="$(grep -n -m1 'game: > PPLGS\$0B%0' "$E2E_WORK/host.log" | cut -d: -f1)"
closed_line="$(grep -n -m1 'game: closed by client' "$E2E_WORK/host.log" | cut -d: -f1)"
answer_line="$(grep -n -m1 'request: > PPL!LOGINOK000001' "$E2E_WORK/host.log" | cut -d: -f1)"
[ "$closed_line" -gt "$start_line" ] || e2e_fail "the client left the game channel before the game start (logged off)"
[ "$answer_line" -lt "$start_line" ] || echo "note: the answer came after the game start"
e2e_shot game-started
sleep 13.5
e2e_shot first-call

# Played to its end: the winners of this game are asked for and shown.
e2e_expect_log host.log "request: < PPL!GS000001##" 70
e2e_window "Winners Circle" 10 >/dev/null
sleep 1
e2e_shot winners
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
