#!/usr/bin/env bash
# A host that sends a sales status line every 10 ms whose pattern names a grid it lacks, and a
# logo that the fetcher refuses, on a real X screen. The missing grid is asked for once per login
# while the lines pour in, the menu opens at a click, a card is bought with real clicks and the
# game is played; after it the automatic login loads the logo twice (the host login's success
# and the reset after the game) and shows one box about it, not two.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_statusflood
e2e_start_display
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 120 \
  --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3 --hostile status-flood,picture-bomb
e2e_login_as ABCDEF123
main="$E2E_MAIN"
# The first login: the alias window, and the logo's one box.
e2e_window "Alias Confirmation Form" 10 >/dev/null
e2e_expect_log host.log "web: > 200 291 bytes" 15
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot first-login-logo-box
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# The sales: a line every 10 ms on the game channel. The grid was asked for once, at the login's
# pattern, and is not asked for again however many lines come.
e2e_expect_log host.log "game: connected" 10
sleep 5
grids="$(grep -cF "web: < GET /images/pat77.gif" "$E2E_WORK/host.log" || true)"
[ "$grids" = 1 ] || e2e_fail "the missing grid was asked for $grids times"
e2e_shot flood-sales

# The Connect menu opens at a click while the lines pour in, four times out of four.
eval "$(xdotool getwindowgeometry --shell "$main")"
MENU="120x50+$X+$((Y + 20))"
for n in 1 2 3 4; do
  import -window root "$E2E_WORK/menu-closed.png"
  e2e_click "$main" 24 10
  e2e_wait_region_change root "$MENU" "$E2E_WORK/menu-closed.png" "$E2E_WORK/menu-open.png" 5
  [ "$n" = 1 ] && e2e_shot flood-menu-open
  e2e_key "$main" Escape
  sleep 0.5
done

# A slot of one face, then Buy, each pressed until the host has seen it.
e2e_press_until "$main" 37 218 "request: < PPL!S1"
sleep 0.5
e2e_press_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: > PPL!LOGINOK000001."
e2e_shot bought
grids="$(grep -cF "web: < GET /images/pat77.gif" "$E2E_WORK/host.log" || true)"
[ "$grids" = 1 ] || e2e_fail "the missing grid was asked for $grids times"

# The game, its winners, and thirty seconds later the automatic login.
e2e_expect_log host.log "request: < PPL!GS000001##" 150
e2e_window "Winners Circle" 10 >/dev/null
e2e_count_log "request: < PPL!G6" 2 45
e2e_count_log "web: < GET /images/logo.jpg" 2 15
box="$(e2e_window "KAVO Bingo" 15)"
e2e_shot auto-login-logo-box
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
# The host login's success comes with the box open or after it: either way no second box.
e2e_count_log "request: > PPL!LOGINOK" 2 15
e2e_count_log "waiting: connected" 2 15
sleep 3
if xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1; then
  e2e_shot second-box
  e2e_fail "a second box about the logo"
fi
logos="$(grep -cF "web: < GET /images/logo.jpg" "$E2E_WORK/host.log" || true)"
[ "$logos" = 2 ] || e2e_fail "the logo was asked for $logos times in two logins"
e2e_shot after-auto-login
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
