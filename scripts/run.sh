#!/usr/bin/env bash
# Builds the client and the local test host, starts the host on loopback and the client pointed
# at it. Without a display the client runs on a virtual one (Xvfb).
#   scripts/run.sh             an ordinary session
#   scripts/run.sh --upgrade   the web login tells the client to upgrade: answer Yes, and the
#                              updater fetches a signed test program (slowly, to watch it come)
#   scripts/run.sh --two       two clients, each in a program folder of its own, so two players
#                              (log in with two different player IDs) can meet in a chat room
#   scripts/run.sh [--upgrade | --two] TESTHOST-OPTIONS...
#                              further options go to the test host, for instance
#                              --hostile html-alias or --fault no-calls (see the README)
set -euo pipefail
UPGRADE=0
TWO=0
case "${1:-}" in
  --upgrade) UPGRADE=1; shift ;;
  --two) TWO=1; shift ;;
  --help|-h) echo "usage: $0 [--upgrade | --two] [test host options...]"; exit 0 ;;
esac
EXTRA_HOST_OPTIONS=("$@")
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing
build_tree build

BIN="$ROOT/build/client"
stage_program_files "$BIN"
cp "$ROOT/build/updater/plupdate" "$BIN/"
cat > "$BIN/plwin32.ini" <<INI
# The local test host (tools/testhost) on loopback.
LoginServer=127.0.0.1:8080
GameHost=127.0.0.1
SiteRoot=http://127.0.0.1:8080/
GameSiteServer=127.0.0.1:8080
RequestPort=10000
WaitPort=19990
GamePort=16000
# The test certificates that the test host's packages and update file are signed under.
TrustStore=$ROOT/build/testsign/trust.pem
INI

HOST_OPTIONS=()
if [ "$TWO" = 1 ]; then
  # A second program folder with its own settings file; each player's alias is its player ID.
  BIN2="$ROOT/build/client2"
  mkdir -p "$BIN2"
  cp "$BIN/plwin32" "$BIN/plwin32.ini" "$BIN2/"
  stage_program_files "$BIN2"
  HOST_OPTIONS+=(--alias "")
fi
if [ "$UPGRADE" = 1 ]; then
  HOST_OPTIONS=(--upgrade "A new version of the game is ready. Update now?"
    --update-file "$ROOT/build/testsign/update.exe" --update-rate 300000)
fi

"$ROOT/build/tools/testhost/testhost" --web-port 8080 --request-port 10000 --wait-port 19990 \
  --game-port 16000 --chat-rooms 3 --chat-port 17001 --files "$ROOT/data/host" --packages "$ROOT/build/testhost-files/packages" \
  $( [ -s "$ROOT/build/testhost-files/news/default.rtf" ] && echo --news "$ROOT/build/testhost-files/news/default.rtf" ) \
  "${HOST_OPTIONS[@]}" "${EXTRA_HOST_OPTIONS[@]}" &
HOST_PID=$!
trap 'kill $HOST_PID 2>/dev/null || true' EXIT

# The client reads its language file from the folder it is started in.
cd "$BIN"
export BIN2="${BIN2:-}"
# After an upgrade the client has ended and the updater runs on, detached from it: the host and
# the screen stay until no updater runs in this program folder any more.
SESSION_RUN='[ -n "$BIN2" ] && (cd "$BIN2" && exec ./plwin32) &
./plwin32
[ -n "$BIN2" ] && kill $! 2>/dev/null
here="$(pwd -P)"
while :; do
  running=0
  for pid in $(pgrep -x plupdate); do
    [ "$(readlink "/proc/$pid/cwd")" = "$here" ] && running=1
  done
  [ "$running" = 1 ] || break
  sleep 1
done'
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the client on a virtual screen (Xvfb)."
  xvfb-run -a sh -c "$SESSION_RUN"
else
  sh -c "$SESSION_RUN"
fi
