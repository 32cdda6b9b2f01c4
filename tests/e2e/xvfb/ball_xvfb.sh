#!/usr/bin/env bash
# The called ball in the main window's ball panel on a real X screen, shown as a call shows it
# (tests/e2e/xvfb/showwindows.cpp): the big ball with its letter, and 2.5 seconds later the
# small ball with the letter and number of the panel's labels on it, whole inside the panel.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init ball
e2e_start_display
e2e_start_host
e2e_stage_client
cp "$PL_BUILD/tests/showwindows" "$E2E_CLIENT/"
# The ball panel in the main window (its top panel under the menu bar).
BALL="110x94+520+20"

# ball_shown <window>: the ball panel holds more than its black (the window as it was is shown.png).
ball_shown() {
  import -window "$1" "$E2E_WORK/shown.png"
  [ "$(convert "$E2E_WORK/shown.png" -crop "$BALL" +repage -format '%[fx:standard_deviation > 0.1]' info:)" = 1 ]
}

for number in 7 75; do
  (cd "$E2E_CLIENT" && exec ./showwindows ball "$number" >"$E2E_WORK/ball.log" 2>&1) &
  pid=$!
  E2E_PIDS+=("$pid")
  main="$(e2e_window "DIVOZerev v4.66" 10)"
  # The big ball first: the black panel gets a ball.
  e2e_wait 10 "no ball for $number" ball_shown "$main"
  cp "$E2E_WORK/shown.png" "$E2E_WORK/big.png"
  # The labels come on the small ball when the ball timer ends.
  e2e_wait_region_change "$main" "$BALL" "$E2E_WORK/big.png" "$E2E_WORK/small.png" 10
  sleep 1
  import -window "$main" "$E2E_WORK/small.png"
  convert "$E2E_WORK/big.png" -crop "$BALL" +repage "$E2E_WORK/big-ball.png"
  convert "$E2E_WORK/small.png" -crop "$BALL" +repage "$E2E_WORK/small-ball.png"
  # Both balls whole: the panel's black all round them.
  for b in big small; do
    [ "$(convert "$E2E_WORK/$b-ball.png" -fuzz 5% -trim -format '%[fx:page.x > 0 && page.y > 0 &&
      page.x + w < 110 && page.y + h < 94]' info:)" = 1 ] || e2e_fail "the $b ball of $number is not whole in its panel"
  done
  convert "$E2E_WORK/big-ball.png" "$E2E_WORK/small-ball.png" +append -scale 300% "$E2E_SHOTS/ball-$number.png"
  echo "screenshot: $E2E_SHOTS/ball-$number.png"
  e2e_shot_window "$main" "main-$number"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  e2e_no_window "DIVOZerev v4.66" 10
done
echo "ok"
