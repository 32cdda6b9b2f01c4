#!/usr/bin/env bash
# A news address that redirects to itself without end, against the real client on a real X
# screen, with the test host's own timings: the first login's news fetch gives up after the
# client's redirects and tells it in one box, in the words of a reply that led nowhere; after its
# OK no second box comes, the news window is gone, nothing is kept as the news and the login goes
# on to the waiting channel.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init newsloop
e2e_start_display
e2e_start_host --hostile news-redirect-loop
# The player's own ID for an alias: the alias window, not a box, so the news's box is alone.
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_window "Alias Confirmation Form" 10 >/dev/null
e2e_count_log "web: > 302 to /news/default.rtf (hostile)" 11 20
box="$(e2e_window "KAVO Bingo" 20)"
boxes() { xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | wc -l; }
[ "$(boxes)" = 1 ] || e2e_fail "$(boxes) boxes at once"
e2e_shot news-loop-box
e2e_shot_window "$box" news-loop-box-alone
# Its OK with the mouse: bottom right of the box.
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
e2e_no_window "KAVO Bingo" 5
# The transfer's own error would follow at once; a busy machine gets a few seconds for it.
for i in $(seq 1 $((30 * E2E_PATIENCE))); do
  [ "$(boxes)" = 0 ] || { e2e_shot second-box; e2e_fail "a second box came after the news's"; }
  sleep 0.1
done
e2e_no_window "Welcome" 5
e2e_expect_log host.log "waiting: connected" 30
[ "$(grep -cF "web: > 302 to /news/default.rtf (hostile)" "$E2E_WORK/host.log")" = 11 ] ||
  e2e_fail "the news was asked for again"
[ ! -e "$E2E_CLIENT/default.rtf" ] || e2e_fail "a redirect was kept as the news"
ls "$E2E_CLIENT"/default.rtf.tmp >/dev/null 2>&1 && e2e_fail "the news's temporary file stayed"
grep -qF "#V5:#" "$E2E_CLIENT/defaults.cfg" || e2e_fail "the news address was remembered: $(cat "$E2E_CLIENT/defaults.cfg")"
e2e_shot login-goes-on
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
