#!/usr/bin/env bash
# The side column's skin on a real X screen: a skin chosen from the Skins menu shows behind the
# side controls once sales open, and still in the game layout after a bought card's game starts.
# Each screenshot's side column is checked against the skin's top bitmap, tiled as the window
# tiles it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init sidecolumn
e2e_start_display
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 60 \
  --balance 10.00 --card-price 0.25
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5

# Walls, the tenth item of the Skins menu (at x 302 of the menu bar, items 22 pixels apart from
# y 29 in the Liberation fonts the tests pin).
e2e_click "$main" 302 9
sleep 0.3
e2e_click "$main" 330 $((29 + 22 * 9))

# The patch right of the pattern's picture (side column x 76 to 98, y 192 to 246) holds no
# control in either layout.
EMPTY=22x54+76+192
# shot_side <shot> <control>: photographs the window until the control (a region of the side
# column) is shown and the empty patch shows the Walls skin's top bitmap.
shot_side() {
  local until=$((SECONDS + 15)) shot="$E2E_SHOTS/$1.png"
  while [ "$SECONDS" -le "$until" ]; do
    e2e_shot_window "$main" "$1" >/dev/null
    if e2e_side_differs "$shot" "$2" wall && e2e_side_shows "$shot" "$EMPTY" wall; then
      echo "screenshot: $shot"
      return 0
    fi
  done
  e2e_fail "$1: the side column shows $(e2e_mean "$shot" "$(e2e_side "$EMPTY")"), its skin $(e2e_mean "$E2E_WORK/side-wall.png" "$EMPTY")"
}

# Sales open on the game channel: the Buy button of slot 1 stands on the skin.
e2e_expect_log host.log "game: connected" 10
shot_side sales-walls 72x22+14+140

# Slot 1 bought; the game start switches to the game layout, where the "Bingo!" button of the
# bought card stands on the skin.
e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7"
e2e_expect_log host.log "request: > PPL!LOGINOK000001." 5
e2e_expect_log host.log "game: > PPLGS\$0B%0" 70
shot_side game-walls 72x22+14+165
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
