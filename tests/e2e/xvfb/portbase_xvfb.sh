#!/usr/bin/env bash
# A newcomer moves the run command's ports: scripts/run.sh once on one port base, the player
# logs in with "Remember my Password." ticked and closes the main window, and the run ends; then
# scripts/run.sh on another port base with the same program folder. The second run points the
# folder's saved login server at its own host and changes nothing else of the settings, so the
# remembered player ID and password log in there with one click on Connect.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init portbase
e2e_start_display
e2e_start_wm
first="$(e2e_free_port_base)"
second="$(e2e_free_port_base "$first")"
settings="$E2E_WORK/client/defaults.cfg"

# The first run: a login with the password remembered.
e2e_run "$first" --password secret
e2e_run_client "$E2E_WORK/client"
main="$(e2e_window_of "$E2E_CLIENT_PID" "DIVOZerev v4.66")"
login="$(e2e_window_of "$E2E_CLIENT_PID" "Bingo Login")"
e2e_click "$login" 150 42
e2e_key "$login" ctrl+a BackSpace
e2e_type "$login" "PORTS123"
e2e_click "$login" 150 70
e2e_key "$login" ctrl+a BackSpace
e2e_type "$login" "secret"
e2e_click "$login" 104 100
e2e_click "$login" 348 42
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
e2e_wait 10 "the first run's settings do not remember the password and its host" \
  grep -qF "WS:127.0.0.1:$first#AL:TestPlayer#" "$settings"
grep -qF "V6:FALSE#V7:~DP1~" "$settings" || e2e_fail "the password is not remembered: $(cat "$settings")"
e2e_after_first_login "$E2E_CLIENT_PID"
e2e_shot first-run
e2e_click_close_box "$main"
e2e_gone "$E2E_CLIENT_PID" "the client did not end on its close box"
e2e_gone "$E2E_RUN_PID" "the first run did not end with its client"
e2e_gone "$E2E_RUN_HOST" "the first run's host did not end with the run"
cp "$settings" "$E2E_WORK/first-run.cfg"
mv "$E2E_WORK/host.log" "$E2E_WORK/host-first.log"

# The second run, on other ports: only the login server of the settings has changed.
e2e_run "$second" --password secret
e2e_run_client "$E2E_WORK/client"
main="$(e2e_window_of "$E2E_CLIENT_PID" " v466")"
login="$(e2e_window_of "$E2E_CLIENT_PID" "Bingo Login")"
# The settings as the client read them at its start (Connect saves them again).
cp "$settings" "$E2E_WORK/second-run.cfg"
e2e_shot second-run-login
# One click on Connect with what the dialog remembers: the host takes only that password.
e2e_click "$login" 348 42
e2e_expect_log host.log "request: > PPL!LOGINOK" 10
sed "s/WS:127\.0\.0\.1:$first#/WS:127.0.0.1:$second#/" "$E2E_WORK/first-run.cfg" >"$E2E_WORK/want.cfg"
cmp -s "$E2E_WORK/first-run.cfg" "$E2E_WORK/want.cfg" && e2e_fail "no login server in the first run's settings"
cmp -s "$E2E_WORK/want.cfg" "$E2E_WORK/second-run.cfg" ||
  e2e_fail "the second run's settings are not the first run's with its login server: $(cat "$E2E_WORK/second-run.cfg")"
grep -qF "request: > PPL!LOGINPW" "$E2E_WORK/host.log" && e2e_fail "the second host refused the remembered password"
e2e_no_window "Bingo Login" 10
e2e_wait 10 "the second login did not keep the player ID" grep -qF "UN:PORTS123#WS:127.0.0.1:$second#" "$settings"
e2e_shot second-run
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
