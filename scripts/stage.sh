#!/usr/bin/env bash
# Staging a program folder for the local test host: sourced by setup.sh (so by run.sh) and by
# the real-window tests' lib.sh, so the newcomer's run and the tests stage a folder alike.

# stage_program_files <source folder> <program folder>: what goes beside the program (language
# file, pictures, sounds, skins, cursor: data/ without the test host's files).
stage_program_files() {
  local source="$1" bindir="$2"
  find "$source/data" -mindepth 1 -maxdepth 1 ! -name host -exec cp -r {} "$bindir/" \;
}

# write_site_settings <file> <trust store>: the settings file beside the program that points it
# at the local test host on loopback, on the ports in WEB_PORT, REQUEST_PORT, WAIT_PORT and
# GAME_PORT, and trusts the test certificates the host's packages and update file are signed under.
write_site_settings() {
  local file="$1" trust="$2"
  cat >"$file" <<INI
# The local test host (tools/testhost) on loopback.
LoginServer=127.0.0.1:$WEB_PORT
GameHost=127.0.0.1
SiteRoot=http://127.0.0.1:$WEB_PORT/
GameSiteServer=127.0.0.1:$WEB_PORT
RequestPort=$REQUEST_PORT
WaitPort=$WAIT_PORT
GamePort=$GAME_PORT
# The test certificates that the test host's packages and update file are signed under.
TrustStore=$trust
INI
}
