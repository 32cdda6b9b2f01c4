#!/usr/bin/env bash
# A host that serves the logo as a 291-byte JPEG declaring 16384 x 16384 pixels: the fetcher
# refuses it at once with its message, and the client lives on with its memory intact.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_bomb
e2e_start_display
e2e_start_host --hostile picture-bomb --alias Player123
e2e_login_as ABCDEF123
main="$E2E_MAIN"
# The player's alias is the one the host gave before: the alias window, and no box of its own.
e2e_window "Alias Confirmation Form" 10 >/dev/null
e2e_expect_log host.log "web: > 200 291 bytes" 15
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot bomb-refused
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
[ -e "$E2E_CLIENT/logo.jpg" ] && e2e_fail "the refused picture was kept"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
