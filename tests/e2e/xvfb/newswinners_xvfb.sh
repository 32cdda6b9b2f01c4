#!/usr/bin/env bash
# The news window with the document a word processor (pandoc) wrote, fetched from the test host,
# and the winners window filled as from a winners reply, its backdrop fetched from the test host;
# each in a real X window, shown as the main window shows them (tests/e2e/xvfb/showwindows.cpp).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

news="$PL_BUILD/testhost-files/news/default.rtf"
[ -s "$news" ] || e2e_fail "no news document: pandoc is needed (scripts/setup.sh installs it)"

e2e_init newswinners
e2e_start_display
e2e_start_host --news "$news"
e2e_stage_client
cp "$PL_BUILD/tests/showwindows" "$E2E_CLIENT/"

# The news: not cached yet, so fetched, kept as default.rtf and shown.
(cd "$E2E_CLIENT" && exec ./showwindows news "http://127.0.0.1:$WEB_PORT/news/default.rtf" >"$E2E_WORK/news.log" 2>&1) &
pid=$!
E2E_PIDS+=("$pid")
win="$(e2e_window "Welcome" 10)"
e2e_expect_log host.log "web: < GET /news/default.rtf" 10
# The host logs the request when it comes: the document is kept, and its address saved, after.
e2e_wait 10 "the news was not kept as default.rtf" cmp -s "$news" "$E2E_CLIENT/default.rtf"
e2e_expect_log client/defaults.cfg "V5:http://127.0.0.1:$WEB_PORT/news/default.rtf#" 10
e2e_shot news
e2e_shot_window "$win" news-window
kill "$pid"
wait "$pid" 2>/dev/null || true

# The winners window.
(cd "$E2E_CLIENT" && exec ./showwindows winners "127.0.0.1:$WEB_PORT" >"$E2E_WORK/winners.log" 2>&1) &
pid=$!
E2E_PIDS+=("$pid")
win="$(e2e_window "Winners Circle" 10)"
e2e_expect_log host.log "web: < GET /images/winners.gif" 10
e2e_shot winners
e2e_shot_window "$win" winners-window
kill "$pid"
echo "ok"
