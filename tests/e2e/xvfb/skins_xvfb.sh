#!/usr/bin/env bash
# Skins chosen through the real Skins menu of a logged-in client: two by mouse, one by keys.
# Each screenshot is checked against the skin's own bitmaps: the middle of the card area and
# the bottom panel take the colour of the back and top bitmaps. Quit from the Connect menu then
# ends the program without a box.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init skins
e2e_start_display
e2e_start_host
e2e_login_as player7
main="$E2E_MAIN"
e2e_no_window "Bingo Login" 10
e2e_after_first_login

# mean <png> <geometry>: the mean colour of a region as "r g b" (0..255).
mean() {
  convert "$1" -crop "$2" +repage -scale '1x1!' -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# expect_near <what> <r g b> <r g b>: the two colours within 40 on every channel.
expect_near() {
  local what="$1"; shift
  local a=("$1" "$2" "$3") b=("$4" "$5" "$6") k
  for k in 0 1 2; do
    local d=$((a[k] - b[k]))
    [ "${d#-}" -le 40 ] || e2e_fail "$what: colour ${a[*]}, its skin bitmap ${b[*]}"
  done
}
# check <shot> <top bitmap> <back bitmap>: rows 6 to 17 of the bottom panel (a strip right of
# the status text, 128 pixels wide: whole tiles) and a 128 x 128 patch of the card area (whole
# tiles at any offset) have the mean colours of the same rows of the top bitmap and of the
# whole back bitmap. The window's own coordinates: the bottom panel is its last 22 rows.
check() {
  local shot="$E2E_SHOTS/$1.png" skins="$E2E_CLIENT/skins"
  local h
  h="$(identify -format '%h' "$shot")"
  expect_near "$1 bottom panel" $(mean "$shot" "128x12+383+$((h - 22 + 6))") \
    $(mean "$skins/$2.bmp" "$(identify -format '%w' "$skins/$2.bmp")x12+0+6")
  expect_near "$1 card area" $(mean "$shot" 128x128+480+300) $(mean "$skins/$3.bmp" 1000x1000+0+0)
}

# shot_checked <shot> <top bitmap> <back bitmap>: photographs the window until it shows the
# skin (the repaint after the click takes its time on a busy machine), then checks it once more
# so that a skin that never shows fails with its colours.
shot_checked() {
  local i
  for i in $(seq 1 20); do
    e2e_shot_window "$main" "$1" >/dev/null
    (check "$@") 2>/dev/null && break
  done
  echo "screenshot: $E2E_SHOTS/$1.png"
  check "$@"
}

# The Skins menu stands at x 302 of the menu bar; its items are 22 pixels apart from y 29 (the
# menu in the Liberation fonts the tests pin).
skin_by_mouse() {
  e2e_click "$main" 302 9
  sleep 0.3
  e2e_click "$main" 330 $((29 + 22 * ($1 - 1)))
}

shot_checked startup-skin default logo

skin_by_mouse 2          # Woody
shot_checked woody planks planks

skin_by_mouse 6          # Neon
shot_checked neon skish sidewalk

# Water by keys: the menu opened, eleven steps down, Return.
e2e_click "$main" 302 9
sleep 0.3
e2e_key "$main" Down Down Down Down Down Down Down Down Down Down Down Return
shot_checked water water water

# Connect, Quit: the program ends, and no box asks or tells anything on the way.
e2e_click "$main" 32 9
sleep 0.3
e2e_click "$main" 40 51
for i in $(seq 1 $((50 * E2E_PATIENCE))); do
  kill -0 "$E2E_CLIENT_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$E2E_CLIENT_PID" 2>/dev/null; then
  e2e_shot quit-failed
  e2e_fail "the client still runs after Quit"
fi
echo "ok"
