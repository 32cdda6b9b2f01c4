#!/usr/bin/env bash
# The client and the test host as separate programs on a real X screen: the player logs in with
# real clicks and keys, the login dialog goes and the main window shows the session.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init login
e2e_start_display
e2e_start_host
e2e_stage_client
e2e_start_client

main="$(e2e_window "DIVOZerev v4.66")"
e2e_window "Bingo Login" >/dev/null
e2e_shot before-login
e2e_login "player7" "secret"
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
e2e_no_window "Bingo Login" 10
e2e_shot after-login
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
