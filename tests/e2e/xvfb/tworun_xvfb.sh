#!/usr/bin/env bash
# scripts/run.sh --two on a desktop with a window manager: two players log in, each in a client
# of its own. Player 1 closes the main window with its close box: that client ends, and player
# 2's still plays (buys a card, seen by the host). The run and its host end once player 2 has
# closed the main window too.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init tworun
e2e_start_display
e2e_start_wm
e2e_run "$(e2e_free_port_base)" --two

# log_in <pid> <player ID> <logins of the host then>: the player logs in with real clicks and
# keys; the first login's alias window and news go out of the way. Sets main to the client's
# main window.
log_in() {
  local pid="$1" id="$2" logins="$3" login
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
  e2e_after_first_login "$pid"
}
e2e_run_client "$E2E_WORK/client"
one="$E2E_CLIENT_PID"
e2e_run_client "$E2E_WORK/client2"
two="$E2E_CLIENT_PID"
log_in "$one" PLAYERONE 1
main_one="$main"
log_in "$two" PLAYERTWO 2
main_two="$main"
e2e_shot both-logged-in

# Player 1 leaves: that client ends, player 2's stays.
e2e_click_close_box "$main_one"
e2e_gone "$one" "player 1's client did not end on its close box"
sleep 2
e2e_ended "$two" && e2e_fail "player 2's client ended with player 1's window"
e2e_ended "$E2E_RUN_PID" && e2e_fail "the run ended with player 1's window"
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
