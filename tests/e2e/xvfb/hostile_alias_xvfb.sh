#!/usr/bin/env bash
# A host whose login success names the player by an alias made of markup: the welcome box shows
# the text as it stands, and clicks all over it hand nothing to the desktop opener.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_alias
e2e_start_display
e2e_start_host --hostile html-alias
# Whatever the client would hand to the desktop opener is written down instead.
e2e_record_opener
e2e_login_as player7
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot alias-box
eval "$(xdotool getwindowgeometry --shell "$box")"
for x in $(seq 10 24 $((WIDTH - 10))); do
  for y in $(seq 10 12 $((HEIGHT - 50))); do
    xdotool mousemove --window "$box" "$x" "$y" click 1
  done
done
sleep 1
[ -e "$E2E_WORK/opened.log" ] && e2e_fail "a click handed this to the opener: $(cat "$E2E_WORK/opened.log")"
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
e2e_shot after-box
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
