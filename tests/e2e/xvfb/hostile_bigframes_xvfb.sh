#!/usr/bin/env bash
# Animations just within what the client plays of one picture, as every picture the host names
# (the logo, the second advertising space, the winners backdrop, the pattern grid and picture),
# each a file of its own, on a real X screen. First two frames of 2896 x 2896: the client logs
# in, the sales open, one animation plays and the others show their first frames, a card is
# bought with the mouse, its game is played to its end and the winners window shows its
# backdrop, all with no box and a peak resident size under 250 MB.
# Then a thousand frames of 128 x 128, interlaced frames, and a colour table a frame, each for
# one login, under the same ceiling.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_bigframes
e2e_start_display
limit_kb=$((250 * 1024))
# Under AddressSanitizer the resident size also holds the sanitizer's shadow memory and the freed
# blocks it keeps back, which no player's client has: that build reports the peak, and the
# ceiling is checked in the normal build.
sanitized=0
grep -q '^PL_SANITIZE:BOOL=ON' "${PL_BUILD:-}/CMakeCache.txt" 2>/dev/null && sanitized=1
# The peak resident size is the kernel's high-water mark: it only grows, so a reading after the
# pictures have been shown bounds everything before it.
check_peak() {
  local peak
  peak="$(awk '/^VmHWM:/ { print $2 }' "/proc/$E2E_CLIENT_PID/status")"
  echo "client peak resident, $1: $peak kB"
  [ -n "$peak" ] || e2e_fail "no peak resident size for the client ($1)"
  [ "$sanitized" = 0 ] || return 0
  [ "$peak" -lt "$limit_kb" ] || e2e_fail "the client's peak resident size $peak kB is past 250 MB ($1)"
}
no_box() {
  xdotool search --onlyvisible --name '^KAVO Bingo$' >/dev/null 2>&1 && e2e_fail "a box came with the $1"
  return 0
}
stop_client() {
  kill "$E2E_CLIENT_PID"
  wait "$E2E_CLIENT_PID" 2>/dev/null || true
  mv "$E2E_WORK/client.log" "$E2E_WORK/client-$1.log"
  mv "$E2E_WORK/host.log" "$E2E_WORK/host-$1.log"
  rm -rf "$E2E_CLIENT"
}
# pictures_in: the four pictures fetched and kept in the program folder.
pictures_in() {
  local name
  for name in biglogo bigad2 bigwin pat01; do
    e2e_expect_log host.log "web: < GET /images/$name.gif" 30
  done
  for name in biglogo bigad2 bigwin pat01; do
    e2e_wait 20 "$name.gif kept" test -s "$E2E_CLIENT/$name.gif"
  done
}

# --- two frames of 2896 x 2896, through a played game to its winners
e2e_next_host --hostile big-frames --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 \
  --sales-seconds 120 --balance 10.00 --card-price 0.25 --bingo-index 2 --end-index 3
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_after_first_login
pictures_in
e2e_expect_log host.log "game: connected" 10
e2e_wait_side_control "$main" 72x22+14+140 default 10
no_box "budget-sized frames"
e2e_shot big-frames-sales
check_peak "the four pictures shown"
# One of the logo, the second space and the grid (whichever loaded first) has the room and
# plays, white and black in turn; the others, past what is left, stay their first frames.
regions=(150x60+36+30 150x60+456+36 40x40+235+34)
first="$E2E_WORK/plays-0.png"
import -window "$main" "$first"
changed=(0 0 0)
n=0
until=$((SECONDS + 30 * E2E_PATIENCE))
while [ "$SECONDS" -le "$until" ]; do
  n=$((n + 1))
  import -window "$main" "$E2E_WORK/plays-$n.png"
  for k in 0 1 2; do
    e2e_region_differs "$first" "$E2E_WORK/plays-$n.png" "${regions[$k]}" && changed[$k]=1
  done
  # A few seconds of frames once one has changed: each frame is shown for under a second.
  [ $((changed[0] + changed[1] + changed[2])) -ge 1 ] && [ "$n" -ge 12 ] && break
  sleep 0.5
done
echo "playing: logo ${changed[0]}, second space ${changed[1]}, grid ${changed[2]}"
[ $((changed[0] + changed[1] + changed[2])) -eq 1 ] || e2e_fail "not exactly one of the animations plays"
# The client answers: slot 1 is bought with the Buy button.
for i in 1 2 3 4 5; do
  e2e_click "$main" "$E2E_BUY_X" "$E2E_BUY_Y"
  # A click that a busy client has not taken yet goes again.
  (E2E_PATIENCE=1 e2e_count_log "request: < PPL!B7" 1 3) 2>/dev/null && break
done
e2e_count_log "request: < PPL!B7" 1 1
e2e_shot big-frames-bought
# The game is played to its end; the winners window comes with the backdrop loaded.
e2e_expect_log host.log "request: < PPL!GS000001##" 120
winners="$(e2e_window "Winners Circle" 20)"
e2e_shot big-frames-winners
e2e_shot_window "$winners" big-frames-winners-window
no_box "winners"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
check_peak "a game played and its winners shown"
stop_client big-frames

# --- the other shapes, a login each
for shape in many-frames interlaced-frames palette-frames; do
  e2e_next_host --hostile "$shape" --alias Player123 --wait-lines 1 --wait-ms 300 --tick-ms 1000 --sales-seconds 120
  e2e_login_as ABCDEF123
  main="$E2E_MAIN"
  e2e_after_first_login
  pictures_in
  e2e_expect_log host.log "game: connected" 10
  e2e_wait_side_control "$main" 72x22+14+140 default 10
  no_box "$shape"
  e2e_shot "$shape-sales"
  kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
  check_peak "$shape"
  stop_client "$shape"
done
echo "ok"
