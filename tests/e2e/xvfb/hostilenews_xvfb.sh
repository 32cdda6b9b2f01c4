#!/usr/bin/env bash
# A hostile web service against the real client: a news document of four million empty
# paragraphs and one of a single paragraph of 800,000 runs (each shown cut, with the line that
# says so, while the login goes on to the waiting channel), and a sound-set package that is a
# captive portal's page (the good package from before stays in place).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostilenews
e2e_start_display
SIGNED="$PL_BUILD/testsign/signed.exe"
[ -s "$SIGNED" ] || e2e_fail "no signed sample in $PL_BUILD/testsign"
e2e_record_opener


# The news of the first login is one of the floods: shown cut, and the waiting channel opens.
news_flood() {
  local option="$1" client_dir
  e2e_next_host --hostile "$option" --packages "$PL_BUILD/testhost-files/packages"
  [ -n "${E2E_CLIENT:-}" ] && [ -d "$E2E_CLIENT" ] && mv "$E2E_CLIENT" "$E2E_WORK/client-before-$option"
  e2e_login_as player7
  main="$E2E_MAIN"
  news="$(e2e_window "Welcome" 20)"
  # The first login's alias box stands over the news; once it is answered the login goes on.
  box="$(e2e_window "KAVO Bingo" 20)"
  e2e_key "$box" Return
  e2e_expect_log host.log "waiting: connected" 20
  e2e_wait 20 "the news was not stored" test -s "$E2E_CLIENT/default.rtf"
  sleep 1
  e2e_shot "news-$option"
  # The end of the document: the line that says the rest was left out.
  e2e_click "$news" 200 100
  e2e_key "$news" ctrl+End
  sleep 0.5
  e2e_shot "news-$option-end"
  rss="$(awk '/VmRSS/ {print $2}' "/proc/$E2E_CLIENT_PID/status")"
  [ "$rss" -lt 400000 ] || e2e_fail "the client holds ${rss} kB after the $option news"
  kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
}

news_flood paragraph-flood
kill "$E2E_CLIENT_PID"; wait "$E2E_CLIENT_PID" 2>/dev/null || true
news_flood run-flood
kill "$E2E_CLIENT_PID"; wait "$E2E_CLIENT_PID" 2>/dev/null || true

# A package that is a captive portal's page: "File Download Failed", and the package from
# before is still there, byte for byte.
e2e_next_host --hostile captive-portal --packages "$PL_BUILD/testhost-files/packages"
mv "$E2E_CLIENT" "$E2E_WORK/client-before-portal"
e2e_login_as player7
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_after_first_login
# A good package from an earlier download (put there after the start, which clears old ones).
cp "$SIGNED" "$E2E_CLIENT/cset2.exe"
# Sounds > Set Bingo Caller, then "Bingo Bob" (the third line), as the sound-set test does.
e2e_click "$main" 182 9
xdotool mousemove --window "$main" 231 73 click 1
caller="$(e2e_window "Set Game Caller")"
e2e_expect_log host.log "web: < GET /DIVOZerev/clist.asp" 10
sleep 0.5
e2e_double_click "$caller" 60 80
e2e_window "Confirm" 10 >/dev/null
xdotool key Return
e2e_expect_log host.log "captive portal" 10
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot portal-package-failed
xdotool key Return
cmp -s "$E2E_CLIENT/cset2.exe" "$SIGNED" || e2e_fail "the earlier package was replaced or deleted"
ls "$E2E_CLIENT"/cset2.exe.tmp >/dev/null 2>&1 && e2e_fail "the portal's page stayed as cset2.exe.tmp"
[ -s "$E2E_WORK/opened.log" ] && e2e_fail "the portal's page was opened: $(cat "$E2E_WORK/opened.log")"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
