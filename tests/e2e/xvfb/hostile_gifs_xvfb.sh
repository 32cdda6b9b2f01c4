#!/usr/bin/env bash
# Two hostile GIFs on a real X screen. The logo is a 1.5 MB picture of 1 x 1 whose first frame
# says 65535 x 65535 and decodes to four billion pixels: the fetcher refuses it at once with its
# message, and the sales open on time. Then the logo, the second advertising space, the winners
# backdrop and the pattern grid are a picture of 4096 x 4096 of a hundred frames of 1 x 1
# without delay: each is shown as its first frame, and the client goes on answering clicks.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_gifs
e2e_start_display
common=(--alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 120)
to_sales() {
  e2e_login_as ABCDEF123
  main="$E2E_MAIN"
  # The player's alias is the one the host gave before: the alias window, and no box of its own.
  e2e_window "Alias Confirmation Form" 10 >/dev/null
}
stop_client() {
  kill "$E2E_CLIENT_PID"
  wait "$E2E_CLIENT_PID" 2>/dev/null || true
  mv "$E2E_WORK/client.log" "$E2E_WORK/client-$1.log"
  mv "$E2E_WORK/host.log" "$E2E_WORK/host-$1.log"
  rm -rf "$E2E_CLIENT"
}

# --- the frame bomb as the logo
e2e_next_host --hostile frame-bomb "${common[@]}"
to_sales
e2e_expect_log host.log "web: < GET /images/framebomb.gif" 15
box="$(e2e_window "KAVO Bingo" 10)"
e2e_shot frame-bomb-refused
e2e_key "$box" Return
e2e_no_window "KAVO Bingo" 5
[ -e "$E2E_CLIENT/framebomb.gif" ] && e2e_fail "the refused picture was kept"
e2e_after_first_login
# The move to the game channel and the sales come as they always do.
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 72x22+14+140 default 10
e2e_shot frame-bomb-sales
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
stop_client frame-bomb

# --- a hundred tiny frames on a picture of the budget, in four places
e2e_next_host --hostile tiny-frames "${common[@]}"
to_sales
e2e_after_first_login
for name in tinylogo tinyad2 tinywin pat01; do
  e2e_expect_log host.log "web: < GET /images/$name.gif" 20
done
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 72x22+14+140 default 10
for name in tinylogo tinyad2 tinywin pat01; do
  e2e_wait 10 "$name.gif kept" test -s "$E2E_CLIENT/$name.gif"
done
xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1 && e2e_fail "a box came with the tiny frames"
e2e_shot tiny-frames-sales
# The client answers: the next card slot comes at a click.
before="$E2E_WORK/slot-before.png"
import -window "$main" "$before"
e2e_click "$main" 83 147
e2e_wait_region_change "$main" 30x16+40+134 "$before" "$E2E_WORK/slot-after.png" 5
e2e_shot tiny-frames-next-slot
echo "client: $(grep -E 'VmRSS' /proc/"$E2E_CLIENT_PID"/status)"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
