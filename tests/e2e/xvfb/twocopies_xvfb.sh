#!/usr/bin/env bash
# One copy of the client per program folder, on a real screen. The client started a second time
# in the same folder says so in a box and ends when the player presses OK, having touched
# nothing there; the first plays on and its settings file stays whole. Then a start with an
# empty settings file tells the player so once, and still logs in at the built-in login server.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init twocopies
# The key of the remembered password in a home of the test's own.
export HOME="$E2E_WORK/home" XDG_CONFIG_HOME="$E2E_WORK/home/.config"
mkdir -p "$HOME"
e2e_start_display
e2e_start_host
e2e_login_as player7
main="$E2E_MAIN"
e2e_after_first_login
e2e_wait 10 "the login saved no settings" grep -qF "UN:player7#" "$E2E_CLIENT/defaults.cfg"
settings="$(cat "$E2E_CLIENT/defaults.cfg")"

# What a killed copy would have left, and the first copy's own work: the second must leave both.
printf 'cut' >"$E2E_CLIENT/pat99.tmp"
head -c 49152 /dev/zero >"$E2E_CLIENT/cset9.exe.tmp"
printf 'cut' >"$E2E_CLIENT/defaults.cfg.tmp"
first_lock="$(stat -c '%s %Y' "$E2E_CLIENT/plwin32.lock")"

(cd "$E2E_CLIENT" && exec ./plwin32 >"$E2E_WORK/client2.log" 2>&1) &
second=$!
E2E_PIDS+=("$second")
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot second-start
for f in pat99.tmp cset9.exe.tmp defaults.cfg.tmp; do
  [ -e "$E2E_CLIENT/$f" ] || e2e_fail "the second start removed $f"
done
[ "$(cat "$E2E_CLIENT/defaults.cfg")" = "$settings" ] || e2e_fail "the second start changed the settings file"
# The box's OK button, with the mouse: bottom right of the box.
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
e2e_wait 10 "the second copy did not end after OK" bash -c "! kill -0 $second 2>/dev/null"
wait "$second" && status=0 || status=$?
[ "$status" = 0 ] || e2e_fail "the second copy ended with status $status"
[ "$(stat -c '%s %Y' "$E2E_CLIENT/plwin32.lock")" = "$first_lock" ] || e2e_fail "the second start wrote the lock file"
for f in pat99.tmp cset9.exe.tmp defaults.cfg.tmp; do
  [ -e "$E2E_CLIENT/$f" ] || e2e_fail "the second copy removed $f"
done

# The first plays on: sales open on the game channel, and the settings file is whole.
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the first copy ended"
e2e_expect_log host.log "game: connected" 20
e2e_wait_side_control "$main" 90x21+4+88 default 10
e2e_shot first-plays-on
[ "$(cat "$E2E_CLIENT/defaults.cfg")" = "$settings" ] || e2e_fail "the first copy's settings changed"
case "$settings" in
  UN:player7#WS:127.0.0.1:$WEB_PORT#*"#V8:#V9:#"*) ;;
  *) e2e_fail "the settings file is not whole: $settings" ;;
esac

# The first ends; the next start finds an empty settings file (and the leftovers go).
kill "$E2E_CLIENT_PID"
wait "$E2E_CLIENT_PID" 2>/dev/null || true
: >"$E2E_CLIENT/defaults.cfg"
e2e_start_client
# An empty file names no caption prefix: " v466", as after every saved file.
main="$(e2e_window " v466")"
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot empty-settings-told
for f in pat99.tmp cset9.exe.tmp defaults.cfg.tmp; do
  [ ! -e "$E2E_CLIENT/$f" ] || e2e_fail "the start left $f"
done
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
e2e_no_window "KAVO Bingo" 5
# The player ticks "Remember my Password." this time (from the password field: Tab, space).
E2E_LOGIN="$(e2e_window "Bingo Login")"
e2e_click "$E2E_LOGIN" 150 42
e2e_type "$E2E_LOGIN" "player8"
e2e_click "$E2E_LOGIN" 150 70
e2e_type "$E2E_LOGIN" "secret"
e2e_key "$E2E_LOGIN" Tab space
e2e_shot ticked
e2e_click "$E2E_LOGIN" 348 42
e2e_expect_log host.log "username=player8&version=466" 10
e2e_after_first_login
e2e_wait 10 "the login saved no whole settings" grep -qF "UN:player8#WS:127.0.0.1:$WEB_PORT#" "$E2E_CLIENT/defaults.cfg"
e2e_shot empty-settings-logged-in
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
grep -qF "#V6:FALSE#V7:~DP1~" "$E2E_CLIENT/defaults.cfg" || e2e_fail "the password was not remembered: $(cat "$E2E_CLIENT/defaults.cfg")"

# Someone made the key file readable by all: the next start makes a new key, drops the
# remembered password from the file and asks for it at the login dialog.
key="$XDG_CONFIG_HOME/plwin32/userkey"
old_key="$(od -An -tx1 "$key")"
kill "$E2E_CLIENT_PID"
wait "$E2E_CLIENT_PID" 2>/dev/null || true
chmod 0644 "$key"
e2e_start_client
e2e_window " v466" >/dev/null
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot exposed-key-told
[ "$(stat -c %a "$key")" = 600 ] || e2e_fail "the key file is not private again"
[ "$(od -An -tx1 "$key")" != "$old_key" ] || e2e_fail "the exposed key is still in use"
e2e_wait 10 "the exposed password stayed in the file" grep -qF "#V6:TRUE#V7:#" "$E2E_CLIENT/defaults.cfg"
eval "$(xdotool getwindowgeometry --shell "$box")"
e2e_click "$box" $((WIDTH - 50)) $((HEIGHT - 24))
e2e_no_window "KAVO Bingo" 5
e2e_shot exposed-key-login-dialog
echo "ok"
