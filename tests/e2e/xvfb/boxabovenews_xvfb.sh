#!/usr/bin/env bash
# The first login of a run opens the alias message box, and the news window comes from the event
# loop while the box waits for its OK: on a screen without a window manager and on one that
# openbox manages, the box stays above the news (the stacking order the X server or the window
# manager reports) and has the keys; the player presses its OK with a real click, the login goes
# on to the game channel, and the card area shows the slot whose Buy button buys it. With no
# window manager the alias window, which stays on top, stays above the news too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init boxabovenews
e2e_start_display
common=(--wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 300)

# The top-level windows of the screen, bottom to top, one decimal id a line: the root's children
# (xwininfo lists them top first), so without a window manager a window's own id.
root_stacking() {
  local id
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | tac); do
    printf '%d\n' "$id"
  done
}

# above <list command> <window> <window below>: the first window stands above the second.
above() {
  local list upper lower
  list="$("$1")"
  upper="$(grep -nx -- "$2" <<<"$list" | cut -d: -f1)"
  lower="$(grep -nx -- "$3" <<<"$list" | cut -d: -f1)"
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

# The point of a window's OK button on the screen: the box's one button, bottom right.
ok_point() {
  local x y w h
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "x=" $2+0 } /Absolute upper-left Y/ { print "y=" $2+0 }
    /^ *Width/ { print "w=" $2+0 } /^ *Height/ { print "h=" $2+0 }')"
  echo "$((x + w - 55)) $((y + h - 25))"
}

# first_login <shot prefix> <stacking command>: a fresh client, the login with real clicks and
# keys, the box above the news, its OK clicked, the slot and its Buy on the card area.
first_login() {
  local prefix="$1" stacking="$2" box news point
  e2e_login_as player7
  main="$E2E_MAIN"
  box="$(e2e_window "KAVO Bingo" 10)"
  news="$(e2e_window "Welcome" 10)"
  e2e_expect_log host.log "web: < GET /news/default.rtf" 10
  e2e_wait 10 "the news window is not shown whole" cmp -s "$PL_SOURCE/data/host/news/default.rtf" "$E2E_CLIENT/default.rtf"
  # The news is on the screen and the login waits for the box: no ten-slot request yet.
  grep -qF "request: < PPL!S6" "$E2E_WORK/host.log" && e2e_fail "the login went on before the box was answered"
  e2e_wait 5 "the box is not above the news window ($stacking: $("$stacking" | tr '\n' ' '))" \
    above "$stacking" "$box" "$news"
  e2e_shot "$prefix-box-above-news"
  e2e_wait 5 "the box does not have the keys (focus on $(xdotool getwindowfocus))" \
    test "$(xdotool getwindowfocus)" = "$box"
  # A real click on OK.
  read -r point <<<"$(ok_point "$box")"
  # shellcheck disable=SC2086
  xdotool mousemove $point
  sleep 0.1
  xdotool click 1
  e2e_no_window "KAVO Bingo" 5
  e2e_expect_log host.log "request: < PPL!S6" 10
  e2e_expect_log host.log "game: connected" 10
  sleep 1.5
  e2e_shot "$prefix-sales"
  e2e_click_until "$main" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7"
  e2e_count_log "request: > PPL!LOGINOK" 2 5
  e2e_shot "$prefix-bought"
  kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
}

# end_client <name>: the client ends, its host's log is kept under the name.
end_client() {
  kill "$E2E_CLIENT_PID"
  wait "$E2E_CLIENT_PID" 2>/dev/null || true
  mv "$E2E_WORK/host.log" "$E2E_WORK/host-$1.log"
  rm -rf "$E2E_CLIENT"
}

# --- no window manager
e2e_next_host "${common[@]}"
first_login nowm root_stacking
end_client nowm

# --- no window manager, the alias window (which stays on top) instead of the box
e2e_next_host "${common[@]}" --alias Player123
e2e_stage_client
e2e_start_client
main="$(e2e_window "DIVOZerev v4.66")"
e2e_login "ABCDEF123" "secret"
alias="$(e2e_window "Alias Confirmation Form" 10)"
news="$(e2e_window "Welcome" 10)"
e2e_expect_log host.log "web: < GET /news/default.rtf" 10
e2e_wait 10 "the news window is not shown whole" cmp -s "$PL_SOURCE/data/host/news/default.rtf" "$E2E_CLIENT/default.rtf"
e2e_wait 5 "the alias window is not above the news window" above root_stacking "$alias" "$news"
e2e_shot nowm-alias-above-news
e2e_click "$alias" 301 160
e2e_no_window "Alias Confirmation Form" 5
end_client alias

# --- openbox
e2e_start_wm
e2e_next_host "${common[@]}"
first_login openbox e2e_wm_stacking
echo "ok"
