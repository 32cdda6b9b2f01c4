#!/usr/bin/env bash
# Builds the client and the local test host, starts the host on loopback and the client pointed
# at it. Without a display the client runs on a virtual one (Xvfb).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
install_missing
build_tree build

BIN="$ROOT/build/client"
stage_program_files "$BIN"
cat > "$BIN/plwin32.ini" <<INI
# The local test host (tools/testhost) on loopback.
LoginServer=127.0.0.1:8080
GameHost=127.0.0.1
SiteRoot=http://127.0.0.1:8080/
GameSiteServer=127.0.0.1:8080
RequestPort=10000
WaitPort=19990
GamePort=16000
# The test certificates that the test host's packages are signed under.
TrustStore=$ROOT/build/testsign/trust.pem
INI

"$ROOT/build/tools/testhost/testhost" --web-port 8080 --request-port 10000 --wait-port 19990 \
  --game-port 16000 --chat-rooms 3 --chat-port 17001 --files "$ROOT/data/host" --packages "$ROOT/build/testhost-files/packages" \
  $( [ -s "$ROOT/build/testhost-files/news/default.rtf" ] && echo --news "$ROOT/build/testhost-files/news/default.rtf" ) &
HOST_PID=$!
trap 'kill $HOST_PID 2>/dev/null || true' EXIT

# The client reads its language file from the folder it is started in.
cd "$BIN"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the client on a virtual screen (Xvfb)."
  xvfb-run -a "$BIN/plwin32"
else
  "$BIN/plwin32"
fi
