#!/usr/bin/env bash
# Two clients as separate programs in one chat room of the test host, side by side on a real X
# screen: each enters the Lobby from the Chat Room menu, one types a line and presses Return,
# the other clicks a quick phrase, and each sees the other's line and coming; then one leaves
# with Quit and the other sees it go. The host's log shows what crossed the wire.
E2E_SCREEN="${E2E_SCREEN:-1290x560x24}"   # room for the two windows side by side
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init chat
e2e_start_display
e2e_start_host --chat-rooms 2 --alias ""

# window_of <pid>: the visible main window of that client.
window_of() {
  local id i
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    id="$(xdotool search --all --onlyvisible --pid "$1" --name '^DIVOZerev v4.66$' 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  e2e_fail "no main window of process $1"
}

# start_player <folder> <player id>: a client of its own folder, logged in.
start_player() {
  e2e_stage_client
  mv "$E2E_CLIENT" "$E2E_WORK/$1"
  E2E_CLIENT="$E2E_WORK/$1"
  e2e_start_client
  window_of "$E2E_CLIENT_PID" >/dev/null
  e2e_login "$2" "secret"
  e2e_expect_log host.log "request: > PPL!LOGINOK\$A1%A\$B$2%B" 10
  e2e_no_window "Bingo Login" 10
  e2e_after_first_login
}

# The Chat Room menu stands at x 215 of the menu bar; the first room is its first item.
enter_lobby() {
  e2e_click "$1" 215 9
  sleep 0.3
  e2e_click "$1" 245 33
}

start_player anna-client anna
anna_pid="$E2E_CLIENT_PID"
anna="$(window_of "$anna_pid")"
start_player bert-client bert
bert_pid="$E2E_CLIENT_PID"
bert="$(window_of "$bert_pid")"
xdotool windowmove "$bert" 648 1
sleep 0.3

e2e_until_log "chat Lobby: > anna SLanna" enter_lobby "$anna"
e2e_until_log "chat Lobby: > anna SAbert" enter_lobby "$bert"
e2e_expect_log host.log "chat Lobby: > bert SLbert" 10

# The chat input of the panel: 2 pixels into the panel's bottom strip, right of the cards.
e2e_click "$anna" 420 440
e2e_type "$anna" "hello bert"
e2e_key "$anna" Return
e2e_expect_log host.log "chat Lobby: > bert S0anna: hello bert" 10
# Bert's quick phrase "Hello" sends its hint.
e2e_click_until "$bert" 548 471 "chat Lobby: > anna S0bert: Hello everyone"
# Both on the game channel, where the first sales status puts a card slot beside the chat.
for i in $(seq 1 $((100 * E2E_PATIENCE))); do
  [ "$(grep -c "game: connected" "$E2E_WORK/host.log")" -ge 2 ] && break
  sleep 0.1
done
sleep 2
e2e_shot both-in-the-lobby
e2e_shot_window "$anna" anna-chat-beside-the-cards

# Bert leaves with Quit; Anna sees him go.
e2e_click_until "$bert" 596 451 "chat Lobby: > anna SRbert"
e2e_shot bert-left
kill -0 "$anna_pid" || e2e_fail "Anna's client ended"
kill -0 "$bert_pid" || e2e_fail "Bert's client ended"
echo "ok"
