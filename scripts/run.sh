#!/usr/bin/env bash
# Builds the client, the updater and the local test host (nothing else), starts the host on
# loopback and the client pointed at it, from a program folder of its own (build/run/client).
# Without a display the client runs on a virtual one (Xvfb).
#   scripts/run.sh             an ordinary session
#   scripts/run.sh --upgrade   the web login tells the client to upgrade: answer Yes, and the
#                              updater fetches a signed test program (slowly, to watch it come)
#   scripts/run.sh --two       two clients, each in a program folder of its own, so two players
#                              (log in with two different player IDs) can meet in a chat room
#   scripts/run.sh --port-base N ...
#                              the host's ports are N (web) to N+6 (the chat rooms); 8080 unless
#                              set here or by PL_PORT_BASE
#   scripts/run.sh [--upgrade | --two] TESTHOST-OPTIONS...
#                              further options go to the test host, for instance
#                              --hostile html-alias or --fault no-calls (see the README)
# Environment: PL_PORT_BASE the port base; PL_BUILD_DIR a build folder that already holds the
# programs (they are taken as they are: nothing is installed or built); PL_RUN_DIR the folder of
# the program folders (client, client2) and the host's ports file, build/run of the build folder
# unless set.
set -euo pipefail
UPGRADE=0
TWO=0
PORT_BASE="${PL_PORT_BASE:-8080}"
while [ $# -gt 0 ]; do
  case "$1" in
    --upgrade) UPGRADE=1; shift ;;
    --two) TWO=1; shift ;;
    --port-base) PORT_BASE="${2:-}"; shift 2 || shift ;;
    --help|-h) echo "usage: $0 [--upgrade | --two] [--port-base N] [test host options...]"; exit 0 ;;
    *) break ;;
  esac
done
EXTRA_HOST_OPTIONS=("$@")
if ! [[ "$PORT_BASE" =~ ^[0-9]+$ ]] || [ "$PORT_BASE" -lt 1024 ] || [ "$PORT_BASE" -gt 65529 ]; then
  echo "The port base must be a number from 1024 to 65529, not \"$PORT_BASE\"." >&2
  exit 2
fi
WEB_PORT=$PORT_BASE
REQUEST_PORT=$((PORT_BASE + 1))
WAIT_PORT=$((PORT_BASE + 2))
GAME_PORT=$((PORT_BASE + 3))
CHAT_PORT=$((PORT_BASE + 4))   # three rooms: this port and the two above it

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
if [ -n "${PL_BUILD_DIR:-}" ]; then
  BUILD="$(cd "$PL_BUILD_DIR" && pwd)"
  for program in client/plwin32 updater/plupdate tools/testhost/testhost; do
    if [ ! -x "$BUILD/$program" ]; then
      echo "PL_BUILD_DIR names a folder without $program: build it there first." >&2
      exit 2
    fi
  done
else
  install_missing
  build_targets build plwin32 plupdate testhost testsign testhostfiles
  BUILD="$ROOT/build"
fi
RUN="${PL_RUN_DIR:-$BUILD/run}"
mkdir -p "$RUN"
RUN="$(cd "$RUN" && pwd)"

# The program folder: the client, the updater and what ships beside them. What the client
# writes (settings, fetched pictures and news, packages) stays there from one run to the next.
stage_client() {
  local bindir="$1"
  mkdir -p "$bindir"
  cp "$BUILD/client/plwin32" "$BUILD/updater/plupdate" "$bindir/"
  stage_program_files "$ROOT" "$bindir"
  write_site_settings "$bindir/plwin32.ini" "$BUILD/testsign/trust.pem"
  # The player's settings of an earlier run name the login server of that run's port base.
  point_settings_at_host "$bindir" "127.0.0.1:$WEB_PORT"
}
BIN="$RUN/client"
stage_client "$BIN"

HOST_OPTIONS=()
BIN2=""
if [ "$TWO" = 1 ]; then
  # A second program folder with its own settings file; each player's alias is its player ID.
  BIN2="$RUN/client2"
  stage_client "$BIN2"
  HOST_OPTIONS+=(--alias "")
fi
if [ "$UPGRADE" = 1 ]; then
  HOST_OPTIONS=(--upgrade "A new version of the game is ready. Update now?"
    --update-file "$BUILD/testsign/update.exe" --update-rate 300000)
fi

PORTS_FILE="$RUN/testhost.ports"
rm -f "$PORTS_FILE"
"$BUILD/tools/testhost/testhost" --web-port "$WEB_PORT" --request-port "$REQUEST_PORT" --wait-port "$WAIT_PORT" \
  --game-port "$GAME_PORT" --chat-rooms 3 --chat-port "$CHAT_PORT" --files "$ROOT/data/host" --packages "$BUILD/testhost-files/packages" \
  $( [ -s "$BUILD/testhost-files/news/default.rtf" ] && echo --news "$BUILD/testhost-files/news/default.rtf" ) \
  --ports-file "$PORTS_FILE" "${HOST_OPTIONS[@]}" "${EXTRA_HOST_OPTIONS[@]}" &
HOST_PID=$!
trap 'kill $HOST_PID 2>/dev/null || true' EXIT
# The client starts once the host listens; a host that cannot (a port taken, an unknown option)
# has said why and ends the run.
while [ ! -s "$PORTS_FILE" ]; do
  if ! kill -0 "$HOST_PID" 2>/dev/null; then
    wait "$HOST_PID" && status=0 || status=$?
    if [ "$status" = 1 ]; then
      echo "The test host could not listen on the ports $WEB_PORT to $((CHAT_PORT + 2)) (see its message above):" >&2
      echo "another program holds one of them. Move them all with PL_PORT_BASE=9080 scripts/run.sh" >&2
      echo "or scripts/run.sh --port-base 9080." >&2
    fi
    exit 1
  fi
  sleep 0.1
done

# Each client runs from its own program folder, where it reads its language file. Each ends when
# its own main window is closed; the session ends when both have. After an upgrade the client has
# ended and the updater runs on, detached from it: the host and the screen stay until no updater
# runs in either program folder any more.
export BIN BIN2
SESSION_RUN="$(cat <<'SH'
first="" second=""
# A run stopped (Ctrl-C) ends the clients with it: started in the background, they do not hear
# the terminal themselves.
trap 'kill $first $second 2>/dev/null; exit 130' INT TERM HUP
(cd "$BIN" && exec ./plwin32) &
first=$!
if [ -n "$BIN2" ]; then
  (cd "$BIN2" && exec ./plwin32) &
  second=$!
  wait $second || :
fi
wait $first || :
for folder in "$BIN" ${BIN2:+"$BIN2"}; do
  here="$(cd "$folder" && pwd -P)"
  while :; do
    running=0
    for pid in $(pgrep -x plupdate); do
      [ "$(readlink "/proc/$pid/cwd")" = "$here" ] && running=1
    done
    [ "$running" = 1 ] || break
    sleep 1
  done
done
SH
)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the client on a virtual screen (Xvfb)."
  xvfb-run -a sh -c "$SESSION_RUN"
else
  sh -c "$SESSION_RUN"
fi
