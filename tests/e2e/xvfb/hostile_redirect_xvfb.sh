#!/usr/bin/env bash
# A login page that redirects the login to a listener on another port of the same machine, on a
# real X screen: the first login gets a 307 (which would post the player ID again there), the
# second a 302 (which would read the other server's page as the login's reply). The client
# follows neither: each login fails with its two boxes, the other port hears nothing, and the
# client stays logged off.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_redirect
e2e_start_display
e2e_start_host --hostile login-redirect
e2e_stage_client
e2e_start_client

main="$(e2e_window "DIVOZerev v4.66")"
refused() {
  local shot="$1" box
  box="$(e2e_window "KAVO Bingo" 15)"
  e2e_shot "$shot-connection-failed"
  e2e_key "$box" Return
  # The component's own error, naming where the redirect pointed.
  sleep 0.5
  box="$(e2e_window "KAVO Bingo" 10)"
  e2e_shot "$shot-error"
  e2e_key "$box" Return
  e2e_no_window "KAVO Bingo" 5
}

e2e_login "ABCDEF123" "secret"
e2e_expect_log host.log "web: > 307 to http://127.0.0.1:" 10
refused first-307

# "Connect to Game" shows the dialog again (the password is not remembered): the second login.
e2e_click "$main" 24 10
e2e_click "$main" 50 30
e2e_login "ABCDEF123" "secret"
e2e_expect_log host.log "web: > 302 to http://127.0.0.1:" 10
refused second-302

sleep 1
grep -F "elsewhere: <" "$E2E_WORK/host.log" && e2e_fail "the redirect was followed to the other port"
grep -F "request: < PPL!G6" "$E2E_WORK/host.log" && e2e_fail "a failed web login went on to the game host"
e2e_shot logged-off
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
