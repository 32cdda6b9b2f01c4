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

# point_settings_at_host <program folder> <login server>: a program folder used before keeps the
# login server of its last run in the player's settings ("WS:" in defaults.cfg), and that one
# wins over plwin32.ini: it is pointed at the given server ("127.0.0.1:8080"), and every other
# byte of the file stays (the player ID, the remembered password, the other settings). A folder
# without the file, or a file without a login server the client would read, is left alone: the
# client then takes plwin32.ini's, and saves it itself. The client reads the first occurrence of
# "WS:" in the file's first line, up to the next "#" within 256 characters; a file whose first
# "WS:" stands inside another item's value (a player ID holding it) is left alone and said so.
point_settings_at_host() {
  local file="$1/defaults.cfg" server="$2"
  [ -f "$file" ] || return 0
  if [ ! -w "$file" ]; then
    # A file the player made read-only stays as it is, as the client leaves it.
    echo "$file is read-only: its login server stays as it is." >&2
    return 0
  fi
  if ! [[ "$server" =~ ^[A-Za-z0-9.:-]+$ ]]; then
    echo "Not a login server: \"$server\"." >&2
    return 2
  fi
  perl -e '
    use strict; use warnings; use Fcntl;
    my ($file, $server) = @ARGV;
    open(my $in, "<:raw", $file) or die "cannot read $file: $!\n";
    my $data = do { local $/; <$in> };
    close($in);
    # The first line, without its line end.
    my $end = index($data, "\n");
    $end = length($data) if $end < 0;
    $end-- if $end > 0 && substr($data, $end - 1, 1) eq "\r";
    my $line = substr($data, 0, $end);
    my $key = index($line, "WS:");
    exit 0 if $key < 0;
    my $start = $key + 3;
    my $value = index(substr($line, $start, 256), "#");
    # Never closed in time: the client reads no login server there and takes its own.
    exit 0 if $value < 0;
    if ($key > 0 && substr($line, $key - 1, 1) ne "#") {
      print STDERR "$file: the login server is read from inside another setting (a player ID holding \"WS:\"); left as it is.\n";
      exit 0;
    }
    exit 0 if substr($line, $start, $value) eq $server;
    substr($data, $start, $value) = $server;
    # Written whole under another name with the old file'\''s permissions, then renamed over it.
    my $mode = (stat($file))[2] & 07777;
    my $temp = "$file.run.tmp";
    unlink($temp);
    sysopen(my $out, $temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600) or die "cannot write $temp: $!\n";
    binmode($out);
    chmod($mode, $temp);
    my $ok = print {$out} $data;
    $ok = close($out) && $ok;
    unless ($ok && rename($temp, $file)) {
      my $why = $!;
      unlink($temp);
      die "cannot write $file: $why\n";
    }
  ' "$file" "$server"
}
