#!/usr/bin/env bash
# The run command points a program folder's player settings at the host it starts: the login
# server item of defaults.cfg takes the new server, and every other byte of the file stays (the
# player ID, the protected password, the other items, a second line). A file the client would
# read no login server from, and a folder without the file, are left as they are.
set -euo pipefail
: "${PL_SOURCE:?PL_SOURCE must name the source folder}"
# shellcheck disable=SC1091
source "$PL_SOURCE/scripts/stage.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

NEW="127.0.0.1:9480"
PW="~DP1~0a1b2c3d4e5f"
long="$(printf '%0300d' 0)"
# name | file before (printf format) | file after ("same": byte for byte as before)
cases=(
  "saved by the client|UN:bobplayer1#WS:127.0.0.1:9380#AL:TestPlayer#DM:TRUE#SO:FALSE#V0:#V1:#V2:0#V3:#V4:0#V5:news#V6:FALSE#V7:$PW#V8:#V9:#\r\n|UN:bobplayer1#WS:$NEW#AL:TestPlayer#DM:TRUE#SO:FALSE#V0:#V1:#V2:0#V3:#V4:0#V5:news#V6:FALSE#V7:$PW#V8:#V9:#\r\n"
  "a longer server before|UN:a#WS:localhost.localdomain:65000#AL:#\r\n|UN:a#WS:$NEW#AL:#\r\n"
  "an empty server|UN:a#WS:#AL:#\r\n|UN:a#WS:$NEW#AL:#\r\n"
  "line feed only, and a second line kept|UN:a#WS:h:1#V9:#\nWS:x#\n|UN:a#WS:$NEW#V9:#\nWS:x#\n"
  "no line end|UN:a#WS:h:1#|UN:a#WS:$NEW#"
  "the server first in the line|WS:h:1#UN:a#\r\n|WS:$NEW#UN:a#\r\n"
  "already this host|UN:a#WS:$NEW#AL:#\r\n|same"
  "no login server|UN:a#AL:#V6:TRUE#V7:#\r\n|same"
  "a login server only in the second line|UN:a#\r\nWS:h:1#\r\n|same"
  "a server never closed within the window|UN:a#WS:$long#\r\n|same"
  "a server never closed|UN:a#WS:h:1\r\n|same"
  "a player ID that holds the key|UN:bobWS:x#WS:h:1#\r\n|same"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name before after <<<"$case"
  folder="$work/$name"
  mkdir -p "$folder"
  # shellcheck disable=SC2059
  printf "$before" >"$folder/defaults.cfg"
  chmod 640 "$folder/defaults.cfg"
  cp -p "$folder/defaults.cfg" "$work/before"
  inode="$(stat -c %i "$folder/defaults.cfg")"
  point_settings_at_host "$folder" "$NEW" 2>"$work/stderr" || fail "$name: refused: $(cat "$work/stderr")"
  if [ "$after" = same ]; then
    cmp -s "$work/before" "$folder/defaults.cfg" || fail "$name: the file changed: $(od -c "$folder/defaults.cfg" | head)"
    [ "$(stat -c %i "$folder/defaults.cfg")" = "$inode" ] || fail "$name: the file was rewritten"
  else
    # shellcheck disable=SC2059
    printf "$after" >"$work/want"
    cmp -s "$work/want" "$folder/defaults.cfg" || fail "$name: got $(od -c "$folder/defaults.cfg" | head -n 6)"
    [ "$(stat -c %a "$folder/defaults.cfg")" = 640 ] || fail "$name: the permissions changed"
  fi
  [ -z "$(find "$folder" -name '*.tmp')" ] || fail "$name: a temporary file stayed"
done
grep -q "inside another setting" "$work/stderr" || fail "a player ID holding the key: nothing said"

# A folder without the file stays without it: the client takes plwin32.ini's server.
mkdir "$work/new"
point_settings_at_host "$work/new" "$NEW" || fail "a folder without settings: refused"
[ ! -e "$work/new/defaults.cfg" ] || fail "a folder without settings got a file"

# A server that is no host and port is refused, and the file stays.
printf 'UN:a#WS:h:1#\r\n' >"$work/new/defaults.cfg"
for server in "" "h:1#V6:FALSE" "h 1" $'h:1\r\nUN:x'; do
  if point_settings_at_host "$work/new" "$server" 2>/dev/null; then fail "server \"$server\" taken"; fi
  [ "$(cat "$work/new/defaults.cfg")" = $'UN:a#WS:h:1#\r' ] || fail "server \"$server\": the file changed"
done
echo "ok"
