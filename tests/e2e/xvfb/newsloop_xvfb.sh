#!/usr/bin/env bash
# A news address that redirects to itself without end, against the real client on a real X
# screen, with the test host's own timings: the first login's news fetch gives up after the
# client's redirects and tells it in one box (over the first login's alias box), in the words of
# a reply that led nowhere; after its OK no second box comes, the news window is gone, nothing is
# kept as the news and the login goes on to the waiting channel.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init newsloop
e2e_start_display
e2e_start_host --hostile news-redirect-loop
e2e_login_as player7
main="$E2E_MAIN"
boxes() { xdotool search --onlyvisible --name '^KAVO Bingo$' 2>/dev/null | sort -u; }
# The highest of the boxes shown: the root's children, top first (no window manager here).
top_box() {
  local id shown
  shown="$(boxes)"
  for id in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    id="$(printf '%d' "$id")"
    grep -qx -- "$id" <<<"$shown" && { echo "$id"; return 0; }
  done
  return 1
}
press_ok() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  e2e_click "$1" $((WIDTH - 50)) $((HEIGHT - 24))
}
e2e_count_log "web: > 302 to /news/default.rtf (hostile)" 11 20
# The first login's alias box, and over it the news's one box.
e2e_wait 20 "no box over the alias box" bash -c "[ \$(xdotool search --onlyvisible --name '^KAVO Bingo\$' 2>/dev/null | sort -u | wc -l) -ge 2 ]"
[ "$(boxes | wc -l)" = 2 ] || e2e_fail "$(boxes | wc -l) boxes at once"
news_box="$(top_box)"
e2e_shot news-loop-box
e2e_shot_window "$news_box" news-loop-box-alone
press_ok "$news_box"
e2e_wait 5 "the news's box stayed" bash -c "! xdotool search --onlyvisible --name '^KAVO Bingo\$' 2>/dev/null | grep -qx $news_box"
# The transfer's own error would follow at once; a busy machine gets a few seconds for it. The
# alias box alone stays.
for i in $(seq 1 $((30 * E2E_PATIENCE))); do
  [ "$(boxes | wc -l)" = 1 ] || { e2e_shot second-box; e2e_fail "another box came after the news's"; }
  sleep 0.1
done
e2e_shot alias-box-alone
press_ok "$(boxes)"
e2e_no_window "KAVO Bingo" 5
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
