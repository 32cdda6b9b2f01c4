#!/usr/bin/env bash
# scripts/run.sh --two on a desktop with a window manager: two players log in, each in a client
# of its own. Player 1 closes the main window with its close box: that client ends, and player
# 2's still plays (buys a card, seen by the host). The run and its host end once player 2 has
# closed the main window too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init tworun
e2e_start_display
e2e_start_wm
# Sales long enough for both logins and the buy on a busy machine.
e2e_run "$(e2e_free_port_base)" --two --sales-seconds 300

# log_in <pid> <player ID> <logins of the host then>: the player logs in with real clicks and
# keys, answers the first login's alias window or box and closes the news with its close box.
# Sets main to the client's main window.
log_in() {
  local pid="$1" id="$2" logins="$3" login box="" i
  main="$(e2e_window_of "$pid" "DIVOZerev v4.66")"
  login="$(e2e_window_of "$pid" "Bingo Login")"
  e2e_click "$login" 150 42
  e2e_key "$login" ctrl+a BackSpace
  e2e_type "$login" "$id"
  e2e_click "$login" 150 70
  e2e_key "$login" ctrl+a BackSpace
  e2e_type "$login" "secret"
  e2e_click "$login" 348 42
  e2e_count_log "request: > PPL!LOGINOK" "$logins" 10
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    box="$(xdotool search --all --onlyvisible --pid "$pid" --name '^KAVO Bingo$' 2>/dev/null | head -n 1 || true)"
    [ -n "$box" ] && { e2e_key "$box" Return; break; }
    box="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Alias Confirmation Form$' 2>/dev/null | head -n 1 || true)"
    [ -n "$box" ] && { e2e_click "$box" 301 160; break; }
    sleep 0.1
  done
  [ -n "$box" ] || e2e_fail "$id's first login showed neither the alias box nor the alias window"
  news="$(e2e_window_of "$pid" "Welcome" 10)"
  e2e_click_close_box "$news"
  e2e_wait 10 "$id's news window stays" bash -c "! xdotool search --all --onlyvisible --pid $pid --name '^Welcome\$' >/dev/null 2>&1"
}

# drag <window> <dx>: the window raised by a click on its status bar, then dragged sideways by
# its title bar.
drag() {
  local fx fy _ x y step
  e2e_click "$1" 300 515
  read -r fx fy _ _ <<<"$(e2e_frame "$1")"
  x=$((fx + 200)) y=$((fy + 8))
  xdotool mousemove "$x" "$y" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + $2 * step / 10)) "$y"
    sleep 0.05
  done
  xdotool mouseup 1
  e2e_wait 5 "the window was not moved" bash -c "[ \"\$(xwininfo -id $1 | awk '/Absolute upper-left X/ { print \$NF }')\" -ge $((fx + $2)) ]"
}

e2e_run_client "$E2E_WORK/client"
one="$E2E_CLIENT_PID"
e2e_run_client "$E2E_WORK/client2"
two="$E2E_CLIENT_PID"
log_in "$one" PLAYERONE 1
main_one="$main"
log_in "$two" PLAYERTWO 2
main_two="$main"
# Both main windows open at the same place: player 2's goes aside, to the right.
drag "$main_two" 380
e2e_shot both-logged-in

# Player 1 leaves (the window raised by a click on its title bar, then its close box): that
# client ends, player 2's stays.
read -r fx fy _ _ <<<"$(e2e_frame "$main_one")"
xdotool mousemove $((fx + 150)) $((fy + 8)) click 1
e2e_wait 5 "player 1's window does not come up" e2e_wm_above "$main_one" "$main_two"
e2e_click_close_box "$main_one"
e2e_gone "$one" "player 1's client did not end on its close box"
sleep 2
e2e_ended "$two" && e2e_fail "player 2's client ended with player 1's window"
e2e_ended "$E2E_RUN_PID" && e2e_fail "the run ended with player 1's window"
e2e_shot player-one-gone
# Player 2 still plays: a card bought once sales open.
e2e_press_until "$main_two" "$E2E_BUY_X" "$E2E_BUY_Y" "request: < PPL!B7PLAYERTWO"
e2e_shot player-two-bought
e2e_ended "$two" && e2e_fail "player 2's client ended"

# Player 2 leaves: the run and its host end.
e2e_click_close_box "$main_two"
e2e_gone "$two" "player 2's client did not end on its close box"
e2e_gone "$E2E_RUN_PID" "the run did not end when both clients had"
e2e_gone "$E2E_RUN_HOST" "the run's host did not end with the run"
echo "ok"
