# End-to-end tests in a real X window: sourced by the *_xvfb.sh scripts beside it. The programs
# run as separate processes on a private Xvfb screen, are driven with xdotool and photographed
# with ImageMagick's import. Every test gets a folder of its own and cleans up after itself.
#
# Environment (ctest sets it): PL_BUILD the build folder, PL_SOURCE the source folder.
# Screenshots land in $PL_BUILD/e2e-shots/<test name>/.
set -euo pipefail

: "${PL_BUILD:?PL_BUILD must name the build folder}"
: "${PL_SOURCE:?PL_SOURCE must name the source folder}"
# stage_program_files and write_site_settings, as the newcomer's run stages its folder.
source "$PL_SOURCE/scripts/stage.sh"

E2E_PIDS=()
E2E_SCREEN="${E2E_SCREEN:-1024x768x24}"
# The deadlines the scripts give are what an idle machine needs; every wait allows this many
# times as long, so a machine kept busy by other work passes too (the waits end as soon as what
# they wait for has happened).
E2E_PATIENCE="${E2E_PATIENCE:-3}"

e2e_fail() {
  echo "FAIL: $*" >&2
  # The whole screen as it was, to see what stood in the way.
  if [ -n "${DISPLAY:-}" ] && [ -d "${E2E_SHOTS:-}" ]; then
    import -window root "$E2E_SHOTS/failure.png" 2>/dev/null && echo "screenshot: $E2E_SHOTS/failure.png" >&2
  fi
  exit 1
}

# e2e_keep_evidence: the logs of the work folder (the host's, the client's, the X server's, the
# window manager's and those a script writes there itself) and the client's settings file are
# copied beside the screenshots, and the last lines of the host's and the client's logs printed.
e2e_keep_evidence() {
  [ -d "${E2E_WORK:-}" ] && [ -d "${E2E_SHOTS:-}" ] || return 0
  local kept="$E2E_SHOTS/logs" f
  mkdir -p "$kept"
  for f in "$E2E_WORK"/*.log; do
    [ -f "$f" ] && cp "$f" "$kept/"
  done
  [ -f "$E2E_WORK/client/defaults.cfg" ] && cp "$E2E_WORK/client/defaults.cfg" "$kept/"
  for f in host.log client.log; do
    [ -f "$E2E_WORK/$f" ] || continue
    echo "--- the last lines of $f (all of it in $kept/$f)" >&2
    tail -n 30 "$E2E_WORK/$f" >&2
  done
}

e2e_cleanup() {
  local status=$? pid
  # A failed script keeps what the programs wrote before the work folder goes.
  [ "$status" = 0 ] || e2e_keep_evidence
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${E2E_WORK:-}" ] && rm -rf "$E2E_WORK"
  return "$status"
}

# e2e_init <test name>: a work folder, the screenshot folder, cleanup on exit.
e2e_init() {
  E2E_NAME="$1"
  E2E_WORK="$(mktemp -d)"
  E2E_SHOTS="$PL_BUILD/e2e-shots/$E2E_NAME"
  rm -rf "$E2E_SHOTS"
  mkdir -p "$E2E_SHOTS"
  trap e2e_cleanup EXIT
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# e2e_start_display: a private Xvfb screen; DISPLAY points at it. The server takes a free
# display number itself and writes it to the file, so scripts running side by side never meet
# on one screen.
e2e_start_display() {
  local out="$E2E_WORK/display" n="" i
  : >"$out"
  Xvfb -displayfd 3 -screen 0 "$E2E_SCREEN" -nolisten tcp -noreset 3>"$out" >"$E2E_WORK/xvfb.log" 2>&1 &
  local pid=$!
  E2E_PIDS+=("$pid")
  for i in $(seq 1 $((100 * ${E2E_PATIENCE:-3}))); do
    # The number is written with its line end once the server takes connections.
    if [ "$(wc -l <"$out")" -ge 1 ]; then
      n="$(tr -dc 0-9 <"$out")"
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$n" ] && DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 ||
    e2e_fail "no X screen could be started: $(cat "$E2E_WORK/xvfb.log")"
  export DISPLAY=":$n"
}

# e2e_start_wm: openbox manages the script's screen, from a configuration and a theme of the
# script's own (nothing of the user's home is read): frames with a title bar whose only button
# is the close box, new windows focused, the title in the Liberation fonts the tests pin. It
# ends with the script. Returns once the window manager has taken the screen.
e2e_start_wm() {
  local wm="$E2E_WORK/wm" i
  mkdir -p "$wm/config/openbox" "$wm/data/themes/e2e/openbox-3" "$wm/home"
  cat >"$wm/config/openbox/rc.xml" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme>
    <name>e2e</name>
    <titleLayout>NLC</titleLayout>
    <keepBorder>yes</keepBorder>
    <animateIconify>no</animateIconify>
    <font place="ActiveWindow"><name>Liberation Sans</name><size>9</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>Liberation Sans</name><size>9</size><weight>bold</weight></font>
  </theme>
  <desktops><number>1</number></desktops>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>3</dragThreshold>
    <doubleClickTime>200</doubleClickTime>
    <context name="Frame"><mousebind button="A-Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Client"><mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind></context>
    <context name="Close">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
  <menu></menu>
</openbox_config>
XML
  # The close box has a colour of its own in every state, so e2e_close_box finds it on the screen.
  cat >"$wm/data/themes/e2e/openbox-3/themerc" <<THEME
border.width: 1
border.color: #000000
padding.width: 3
padding.height: 3
window.handle.width: 0
window.client.padding.width: 0
window.client.padding.height: 0
window.active.title.bg: flat solid
window.active.title.bg.color: #2850a0
window.inactive.title.bg: flat solid
window.inactive.title.bg.color: #909090
window.active.label.bg: parentrelative
window.inactive.label.bg: parentrelative
window.active.label.text.color: #ffffff
window.inactive.label.text.color: #202020
window.label.text.justify: left
THEME
  local state press
  for state in active inactive; do
    for press in unpressed pressed hover disabled; do
      cat >>"$wm/data/themes/e2e/openbox-3/themerc" <<THEME
window.$state.button.$press.bg: flat solid
window.$state.button.$press.bg.color: #e01818
window.$state.button.$press.image.color: #ffffff
THEME
    done
  done
  HOME="$wm/home" XDG_CONFIG_HOME="$wm/config" XDG_CONFIG_DIRS="$wm/config" \
    XDG_DATA_HOME="$wm/data" XDG_DATA_DIRS="$wm/data" XDG_CACHE_HOME="$wm/home" \
    openbox --sm-disable --config-file "$wm/config/openbox/rc.xml" >"$E2E_WORK/wm.log" 2>&1 &
  E2E_WM_PID=$!
  E2E_PIDS+=("$E2E_WM_PID")
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    # The window manager names itself on the root window once it manages the screen.
    wmctrl -m 2>/dev/null | grep -qx "Name: Openbox" && return 0
    kill -0 "$E2E_WM_PID" 2>/dev/null || break
    sleep 0.1
  done
  e2e_fail "the window manager did not take the screen: $(cat "$E2E_WORK/wm.log")"
}

# e2e_wm_stacking: the windows the window manager manages, bottom to top, one decimal id a line
# (its _NET_CLIENT_LIST_STACKING).
e2e_wm_stacking() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ,); do
    printf '%d\n' "$id"
  done
}

# e2e_wm_above <window> <window below>: the window manager stacks the first window above the
# second (both managed).
e2e_wm_above() {
  local list upper lower
  list="$(e2e_wm_stacking)"
  upper="$(grep -nx -- "$1" <<<"$list" | cut -d: -f1)"
  lower="$(grep -nx -- "$2" <<<"$list" | cut -d: -f1)"
  [ -n "$upper" ] && [ -n "$lower" ] && [ "$upper" -gt "$lower" ]
}

# e2e_wm_active: the window the window manager has given the focus (its _NET_ACTIVE_WINDOW),
# a decimal id, 0 for none.
e2e_wm_active() {
  local id
  id="$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# //p' | cut -d, -f1)"
  printf '%d\n' "${id:-0}"
}

# e2e_wm_is_active <window>: the window manager has given that window the focus.
e2e_wm_is_active() { [ "$(e2e_wm_active)" = "$1" ]; }

# e2e_frame <window>: the window's frame on the screen as "x y width height" (the client area
# and the frame extents the window manager sets on it).
e2e_frame() {
  local x y w h ext l r t b
  eval "$(xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { print "x=" $2+0 } /Absolute upper-left Y/ { print "y=" $2+0 }
    /^ *Width/ { print "w=" $2+0 } /^ *Height/ { print "h=" $2+0 }')"
  ext="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')"
  [ -n "$ext" ] || return 1
  IFS=, read -r l r t b <<<"$ext"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

# e2e_close_box <window>: the screen point of the centre of the close box in the window's title
# bar, "x y", found by its colour on a screenshot of the title bar.
e2e_close_box() {
  local fx fy fw fh top box
  read -r fx fy fw fh <<<"$(e2e_frame "$1")" || return 1
  top="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | cut -d, -f3 | tr -d ' ')"
  import -window root -crop "${fw}x${top}+${fx}+${fy}" +repage "$E2E_WORK/titlebar.png" 2>/dev/null || return 1
  # The box's bounding box in the title bar: only the close box has that red.
  box="$(convert "$E2E_WORK/titlebar.png" -fuzz 8% -fill black +opaque '#e01818' -fill white -opaque '#e01818' \
    -format '%@' info: 2>/dev/null)"
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  [ "${BASH_REMATCH[1]}" -ge 6 ] && [ "${BASH_REMATCH[2]}" -ge 6 ] || return 1
  echo "$((fx + BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((fy + BASH_REMATCH[4] + BASH_REMATCH[2] / 2))"
}

# e2e_click_close_box <window>: a real click on the close box of the window's title bar.
e2e_click_close_box() {
  local point="" i
  for i in $(seq 1 $((50 * E2E_PATIENCE))); do
    point="$(e2e_close_box "$1")" && break
    sleep 0.1
  done
  [ -n "$point" ] || e2e_fail "no close box in the title bar of window $1"
  # shellcheck disable=SC2086
  xdotool mousemove $point
  sleep 0.1
  xdotool click 1
  sleep 0.2
}

# e2e_start_host [test host options...]: the local test host on free loopback ports; sets
# WEB_PORT, REQUEST_PORT, WAIT_PORT, GAME_PORT.
e2e_start_host() {
  local ports="$E2E_WORK/ports"
  "$PL_BUILD/tools/testhost/testhost" --web-port 0 --request-port 0 --wait-port 0 --game-port 0 \
    --files "$PL_SOURCE/data/host" --ports-file "$ports" "$@" >"$E2E_WORK/host.log" 2>&1 &
  E2E_PIDS+=("$!")
  local i
  for i in $(seq 1 100); do
    [ -s "$ports" ] && break
    sleep 0.05
  done
  [ -s "$ports" ] || e2e_fail "the test host did not start: $(cat "$E2E_WORK/host.log")"
  # shellcheck disable=SC1090
  source "$ports"
}

# e2e_stage_client: the client with its shipped files in $E2E_CLIENT, pointed at the test host.
e2e_stage_client() {
  E2E_CLIENT="$E2E_WORK/client"
  mkdir -p "$E2E_CLIENT"
  cp "$PL_BUILD/client/plwin32" "$E2E_CLIENT/"
  [ -x "$PL_BUILD/updater/plupdate" ] && cp "$PL_BUILD/updater/plupdate" "$E2E_CLIENT/"
  stage_program_files "$PL_SOURCE" "$E2E_CLIENT"
  write_site_settings "$E2E_CLIENT/plwin32.ini" "$PL_BUILD/testsign/trust.pem"
}

# e2e_start_client: starts the staged client in its folder.
e2e_start_client() {
  (cd "$E2E_CLIENT" && exec ./plwin32 >"$E2E_WORK/client.log" 2>&1) &
  E2E_CLIENT_PID=$!
  E2E_PIDS+=("$E2E_CLIENT_PID")
}

# e2e_window <title> [seconds]: the id of the first visible window whose title matches exactly.
e2e_window() {
  local title="$1" seconds=$((${2:-10} * E2E_PATIENCE)) id i
  for i in $(seq 1 $((seconds * 10))); do
    id="$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "no window \"$title\" after ${seconds}s"
}

# e2e_window_of <pid> <title> [seconds]: the id of the first visible window of that process whose
# title matches exactly (one of two clients that show the same windows).
e2e_window_of() {
  local pid="$1" title="$2" seconds=$((${3:-10} * E2E_PATIENCE)) id i
  for i in $(seq 1 $((seconds * 10))); do
    id="$(xdotool search --all --onlyvisible --pid "$pid" --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  e2e_fail "no window \"$title\" of process $pid after ${seconds}s"
}

# e2e_no_window <title> [seconds]: succeeds once no visible window has that title.
e2e_no_window() {
  local title="$1" seconds=$((${2:-10} * E2E_PATIENCE)) i
  for i in $(seq 1 $((seconds * 10))); do
    xdotool search --onlyvisible --name "^${title}\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  e2e_fail "window \"$title\" still shown after ${seconds}s"
}

# e2e_click <window> <x> <y> [button]: a real click at a point inside the window.
e2e_click() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
  sleep 0.2
}

# e2e_double_click <window> <x> <y>
e2e_double_click() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool mousemove --window "$1" "$2" "$3" click --repeat 2 --delay 80 1
  sleep 0.2
}

# e2e_type <window> <text>: types into the window's focused control.
e2e_type() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool type --delay 20 "$2"
}

# e2e_key <window> <key...>: presses keys (xdotool names: Return, Tab, alt+f ...).
e2e_key() {
  local w="$1"; shift
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || true
  xdotool key --delay 50 "$@"
  sleep 0.2
}

# e2e_key_focused <key...>: presses keys in whatever window has the focus, as the player's next
# key goes there (no window is activated first).
e2e_key_focused() {
  xdotool key --delay 50 "$@"
  sleep 0.2
}

# e2e_shot <name>: a screenshot of the whole screen as $E2E_SHOTS/<name>.png.
e2e_shot() {
  sleep "${E2E_SETTLE:-0.5}"
  import -window root "$E2E_SHOTS/$1.png"
  echo "screenshot: $E2E_SHOTS/$1.png"
}

# e2e_shot_window <window> <name>: a screenshot of one window.
e2e_shot_window() {
  sleep "${E2E_SETTLE:-0.5}"
  import -window "$1" "$E2E_SHOTS/$2.png"
  echo "screenshot: $E2E_SHOTS/$2.png"
}

# e2e_expect_log <file under the work folder> <text> [seconds]: waits until the log holds the text.
e2e_expect_log() {
  local f="$E2E_WORK/$1" text="$2" seconds=$((${3:-10} * E2E_PATIENCE)) i
  for i in $(seq 1 $((seconds * 10))); do
    grep -qF -- "$text" "$f" 2>/dev/null && return 0
    sleep 0.1
  done
  e2e_fail "\"$text\" not in $1 after ${seconds}s: $(tail -n 20 "$f" 2>/dev/null)"
}

# e2e_wait <seconds> <what> <command...>: waits until the command succeeds (a file written, a
# file gone, a window repainted: what the program does after an event takes its time on a busy
# machine), or fails with what.
e2e_wait() {
  local seconds=$(($1 * E2E_PATIENCE)) what="$2" i
  shift 2
  for i in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  e2e_fail "$what after ${seconds}s"
}

# e2e_mean <png> <geometry>: the mean colour of a region as "r g b" (0..255).
e2e_mean() {
  convert "$1" -crop "$2" +repage -scale '1x1!' -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# The main window's side column starts below the menu bar (18 rows in the Liberation fonts the
# tests pin) and the 100 rows of the top panel.
E2E_SIDE_TOP=118

# e2e_side <geometry in the side column>: the same region in the main window's coordinates.
e2e_side() {
  local size="${1%%+*}" rest="${1#*+}"
  echo "$size+${rest%%+*}+$((E2E_SIDE_TOP + ${rest#*+}))"
}

# e2e_side_distance <png> <geometry in the side column> <skin's top bitmap>: how far the region
# is from the bitmap tiled from the column's top left corner, as the window tiles it (the
# normalised root mean square difference, 0 to 1; "side-<bitmap>.png" is the tiled bitmap).
e2e_side_distance() {
  [ -s "$E2E_WORK/side-$3.png" ] || convert -size 100x600 "tile:$E2E_CLIENT/skins/$3.bmp" "$E2E_WORK/side-$3.png"
  convert "$1" -crop "$(e2e_side "$2")" +repage "$E2E_WORK/side-a.png"
  convert "$E2E_WORK/side-$3.png" -crop "$2" +repage "$E2E_WORK/side-b.png"
  compare -metric RMSE "$E2E_WORK/side-a.png" "$E2E_WORK/side-b.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
# e2e_side_shows: the region is the skin, pixel for pixel (a few pixels off at most);
# e2e_side_differs: a control stands there.
e2e_side_shows() { awk -v d="$(e2e_side_distance "$@")" 'BEGIN { exit !(d < 0.02) }'; }
e2e_side_differs() { awk -v d="$(e2e_side_distance "$@")" 'BEGIN { exit !(d > 0.05) }'; }

# e2e_wait_side_control <window> <geometry in the side column> <skin's top bitmap> [seconds]:
# waits until a control is shown there (the card-count buttons once sales open, say).
e2e_wait_side_control() {
  local until=$((SECONDS + ${4:-10} * E2E_PATIENCE))
  while [ "$SECONDS" -le "$until" ]; do
    import -window "$1" "$E2E_WORK/side.png"
    e2e_side_differs "$E2E_WORK/side.png" "$2" "$3" && return 0
    sleep 0.2
  done
  e2e_fail "no control in the side column at $2 after $((${4:-10} * E2E_PATIENCE))s"
}

# e2e_until_log <text of host.log> <command...>: runs the command (clicks, say) until the host's
# log holds the text, waiting 3 seconds after each of at most five runs: a click on a control
# that a busy client has not shown yet, or that it refuses while a request is in flight, goes
# again.
e2e_until_log() {
  local text="$1" i j
  shift
  for i in 1 2 3 4 5; do
    "$@"
    for j in $(seq 1 30); do
      grep -qF -- "$text" "$E2E_WORK/host.log" 2>/dev/null && return 0
      sleep 0.1
    done
  done
  e2e_fail "\"$text\" not in host.log after five tries of $*: $(tail -n 20 "$E2E_WORK/host.log")"
}

# e2e_click_until <window> <x> <y> <text of host.log>: clicks there until the log holds the text.
e2e_click_until() { e2e_until_log "$4" e2e_click "$1" "$2" "$3"; }

# e2e_press_until <window> <x> <y> <text of host.log>: presses a button that may not be there yet
# (the card buttons come with the first status line of the sales) until the host has seen what
# it sends: a press a second, for twenty seconds times E2E_PATIENCE.
e2e_press_until() {
  local win="$1" x="$2" y="$3" text="$4" i
  for i in $(seq 1 $((20 * E2E_PATIENCE))); do
    e2e_click "$win" "$x" "$y"
    for _ in $(seq 1 10); do
      grep -qF -- "$text" "$E2E_WORK/host.log" && return 0
      sleep 0.1
    done
  done
  e2e_fail "\"$text\" not in host.log after $((20 * E2E_PATIENCE)) presses"
}

# e2e_login <player id> <password>: fills the login dialog with real clicks and keys and
# presses Connect. Sets E2E_LOGIN to the dialog's window.
e2e_login() {
  E2E_LOGIN="$(e2e_window "Bingo Login")"
  e2e_click "$E2E_LOGIN" 150 42
  e2e_key "$E2E_LOGIN" ctrl+a BackSpace
  e2e_type "$E2E_LOGIN" "$1"
  e2e_click "$E2E_LOGIN" 150 70
  e2e_key "$E2E_LOGIN" ctrl+a BackSpace
  e2e_type "$E2E_LOGIN" "$2"
  e2e_click "$E2E_LOGIN" 348 42
}

# e2e_login_as <player id> [password]: the start of a session once the test host runs: the
# program folder staged, the client started, its main window found (E2E_MAIN), the login
# dialog filled with real clicks and keys (password "secret" unless told), Connect pressed, and
# the host's login success awaited.
e2e_login_as() {
  e2e_stage_client
  e2e_start_client
  E2E_MAIN="$(e2e_window "DIVOZerev v4.66")"
  e2e_login "$1" "${2:-secret}"
  e2e_expect_log host.log "request: > PPL!LOGINOK" 10
}

# The Buy button of slot 1 in the main window, where the card area shows it once sales open.
E2E_BUY_X=50
E2E_BUY_Y=271

# e2e_after_first_login [pid]: the windows that the first login of a run opens, out of the way:
# the alias message box answered with Return (or the alias window's "Keep Existing Alias"
# pressed), and the news window, which has no button of its own, moved off the screen. With a
# pid, the windows of that client only (one of two on the screen).
e2e_after_first_login() {
  local i id of=()
  [ -n "${1:-}" ] && of=(--pid "$1")
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    id="$(xdotool search --all --onlyvisible "${of[@]}" --name '^KAVO Bingo$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      e2e_key "$id" Return
      break
    fi
    id="$(xdotool search --all --onlyvisible "${of[@]}" --name '^Alias Confirmation Form$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      e2e_click "$id" 301 160
      break
    fi
    sleep 0.1
  done
  [ -n "$id" ] || e2e_fail "the first login showed neither the alias box nor the alias window"
  if [ -n "${1:-}" ]; then id="$(e2e_window_of "$1" "Welcome" 5)"; else id="$(e2e_window "Welcome" 5)"; fi
  # Moved off the screen, as a player without a window manager would move it aside: a window
  # taken away with windowunmap never shows again when the client shows it once more.
  xdotool windowmove "$id" "$(xdotool getdisplaygeometry | cut -d' ' -f1)" 0
}

# e2e_count_log <text> <at least> [seconds]: waits until the host's log holds the text that often
# (a second press of a button whose first press is logged already, say).
e2e_count_log() {
  local text="$1" least="$2" seconds=$((${3:-10} * E2E_PATIENCE)) i n
  for i in $(seq 1 $((seconds * 10))); do
    n="$(grep -cF -- "$text" "$E2E_WORK/host.log" 2>/dev/null || true)"
    [ "${n:-0}" -ge "$least" ] && return 0
    sleep 0.1
  done
  e2e_fail "\"$text\" seen ${n:-0} times in host.log after ${seconds}s, wanted $least"
}

# e2e_region_differs <png> <png> <geometry>: the region is not the same in the two screenshots
# (more than 20 pixels differ by more than a tenth).
e2e_region_differs() {
  local n
  convert "$1" -crop "$3" +repage "$E2E_WORK/region-a.png"
  convert "$2" -crop "$3" +repage "$E2E_WORK/region-b.png"
  n="$(compare -metric AE -fuzz 10% "$E2E_WORK/region-a.png" "$E2E_WORK/region-b.png" null: 2>&1 || true)"
  awk -v n="${n%% *}" 'BEGIN { exit !(n + 0 > 20) }'
}

# e2e_wait_region_change <window> <geometry> <reference png> <new png> [seconds]: waits until the
# region of the window differs from the reference screenshot; the window as it was then is the
# new png.
e2e_wait_region_change() {
  local until=$((SECONDS + ${5:-10} * E2E_PATIENCE))
  while [ "$SECONDS" -le "$until" ]; do
    import -window "$1" "$4"
    e2e_region_differs "$3" "$4" "$2" && return 0
    sleep 0.2
  done
  e2e_fail "the window's region $2 did not change after $((${5:-10} * E2E_PATIENCE))s"
}

# e2e_record_opener [status]: the desktop opener is a stand-in that writes each thing it is
# handed, one a line, to $E2E_WORK/opened.log. With a status other than 0 it then answers as
# xdg-open does when it has no way to open a file (status 3: "no method available").
e2e_record_opener() {
  local status="${1:-0}"
  mkdir -p "$E2E_WORK/bin"
  cat >"$E2E_WORK/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >>"$E2E_WORK/opened.log"
SH
  if [ "$status" != 0 ]; then
    cat >>"$E2E_WORK/bin/xdg-open" <<SH
echo "xdg-open: no method available for opening '\$1'" >&2
exit $status
SH
  fi
  chmod +x "$E2E_WORK/bin/xdg-open"
  export PATH="$E2E_WORK/bin:$PATH"
}

# e2e_next_host [test host options...]: a test host of its own for the next part of a script;
# the one before goes, and so do its ports file and log.
e2e_next_host() {
  [ -n "${HOST_PID:-}" ] && kill "$HOST_PID" 2>/dev/null && wait "$HOST_PID" 2>/dev/null || true
  rm -f "$E2E_WORK/ports"
  e2e_start_host "$@"
  HOST_PID="${E2E_PIDS[-1]}"
}

# e2e_free_port_base [port base to avoid]: a port base for scripts/run.sh whose seven ports (the
# base and the six above it) no socket of the machine is bound to, below the range that the
# system hands out for port 0, so that no other test's server takes one meanwhile.
e2e_free_port_base() {
  local avoid="${1:-0}" base i bound
  # Every local port bound or listened on, TCP over IPv4 and IPv6.
  bound=" "
  while read -r _ address _; do
    [[ "$address" =~ :([0-9A-F]{4})$ ]] && bound+="$((16#${BASH_REMATCH[1]})) "
  done < <(cat /proc/net/tcp /proc/net/tcp6 2>/dev/null)
  for _ in $(seq 1 200); do
    base=$((20000 + (RANDOM % 1400) * 7))
    [ "$avoid" -gt 0 ] && [ "$base" -le $((avoid + 6)) ] && [ "$((base + 6))" -ge "$avoid" ] && continue
    for i in 0 1 2 3 4 5 6; do
      [[ "$bound" == *" $((base + i)) "* ]] && continue 2
    done
    echo "$base"
    return 0
  done
  e2e_fail "no seven free ports in a row"
}

# e2e_run <port base> [scripts/run.sh options...]: the newcomer's run command with the ports
# from that base, the programs of this build folder (nothing is built) and its program folders
# in the work folder ($E2E_WORK/client, $E2E_WORK/client2). Its output, the test host's log
# among it, is host.log. Returns once the host listens; E2E_RUN_PID is the run, E2E_RUN_HOST
# the host.
e2e_run() {
  local base="$1" i
  shift
  rm -f "$E2E_WORK/testhost.ports"
  PL_BUILD_DIR="$PL_BUILD" PL_RUN_DIR="$E2E_WORK" PL_PORT_BASE="$base" \
    bash "$PL_SOURCE/scripts/run.sh" "$@" >"$E2E_WORK/host.log" 2>&1 &
  E2E_RUN_PID=$!
  E2E_PIDS+=("$E2E_RUN_PID")
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    [ -s "$E2E_WORK/testhost.ports" ] && break
    kill -0 "$E2E_RUN_PID" 2>/dev/null || e2e_fail "the run ended before its host listened: $(cat "$E2E_WORK/host.log")"
    sleep 0.1
  done
  [ -s "$E2E_WORK/testhost.ports" ] || e2e_fail "the run's host did not listen: $(cat "$E2E_WORK/host.log")"
  E2E_RUN_HOST="$(pgrep -P "$E2E_RUN_PID" -x testhost | head -n 1)"
  [ -n "$E2E_RUN_HOST" ] || e2e_fail "the run's host is not its child"
  E2E_PIDS+=("$E2E_RUN_HOST")
}

# e2e_run_client <program folder>: waits for the client that runs from that folder; E2E_CLIENT_PID
# is its pid (it ends with the script, as the run's host does).
e2e_run_client() {
  local here pid i
  for i in $(seq 1 $((100 * E2E_PATIENCE))); do
    here="$(cd "$1" 2>/dev/null && pwd -P || echo "$1")"
    for pid in $(pgrep -x plwin32 || true); do
      if [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$here" ]; then
        E2E_CLIENT_PID="$pid"
        E2E_PIDS+=("$pid")
        return 0
      fi
    done
    sleep 0.1
  done
  e2e_fail "no client runs from $1"
}

# e2e_ended <pid>: the process has ended (a child of the script that nobody waited for yet counts).
e2e_ended() {
  local stat
  kill -0 "$1" 2>/dev/null || return 0
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" = Z ]
}

# e2e_gone <pid> <what> [seconds]: waits until the process has ended, or fails with what.
e2e_gone() { e2e_wait "${3:-20}" "$2" e2e_ended "$1"; }
