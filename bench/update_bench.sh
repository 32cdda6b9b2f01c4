#!/usr/bin/env bash
# The updater's transfer against curl: a local nginx on loopback serves one large signed program
# (made with the test certificates of the build), which plupdate (on a virtual screen, its
# "Update Now" pressed by xdotool) and curl each download in the same run. plupdate checks the
# file, puts it in place and hands it to the desktop opener (a stand-in that writes down what it
# got); a round counts only when the opener got the file and it is the one served. Prints both
# throughputs (plupdate's from the press to the last byte written), their ratio, the time of
# plupdate's check, and its peak memory for a small file and for the large one (it must not grow
# with the size).
#   bench/update_bench.sh [build folder] [size in MiB, default 1024]
# ROUNDS (default 5) rounds of both downloads, alternating; the median of each is the figure, the
# best beside it (a busy machine only ever slows a run down). A round counts only when both
# downloads are whole: curl's must end without an HTTP error and hold the file served, byte for
# byte, as plupdate's must. A child that dies (nginx, the virtual screen, plupdate before it
# has handed over the checked file) or does not end in time is a failed run: the benchmark stops
# with its reason and removes its folder, as it does when it is interrupted.
# Needs the build's updater, makepe and test certificates, nginx (Debian's nginx package unpacked
# into a private folder when none is installed: no service is installed or started),
# osslsigncode, Xvfb and xdotool.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
MIB="${2:-1024}"
SMALL_MIB=64
PLUPDATE="$BUILD/updater/plupdate"
MAKEPE="$BUILD/tools/testsign/makepe"
CERTS="$BUILD/testsign"
[ -x "$PLUPDATE" ] || { echo "build plupdate first ($PLUPDATE)" >&2; exit 1; }
[ -x "$MAKEPE" ] && [ -s "$CERTS/trust.pem" ] && [ -s "$CERTS/publisher.key" ] ||
  { echo "build the test certificates first (target testsign in $BUILD)" >&2; exit 1; }

WORK="$(mktemp -d)"
# nginx's worker may run as another user: it must read the served folder.
chmod 755 "$WORK"
# The children still running: nginx, the virtual screen, and the updater of the round under way
# (taken off once it has ended, so that no number the system has given to another process since
# is ever signalled).
PIDS=()
UPDATER=""
cleanup() {
  local pid
  for pid in "${PIDS[@]}" $UPDATER; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}" $UPDATER; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
# An interrupted run ends through the clean-up above as well.
trap 'exit 130' INT TERM HUP
fail() { echo "update_bench: $*" >&2; exit 1; }
# ended <pid>: ENDED becomes the exit status of a child that has ended (the shell keeps it for
# wait; run in this shell, never in a command substitution).
ENDED=0
ended() { ENDED=0; wait "$1" 2>/dev/null || ENDED=$?; [ "$1" != "$UPDATER" ] || UPDATER=""; }

# nginx: the one on the search path, or Debian's binary unpacked into a cache folder.
NGINX="$(command -v nginx || true)"
if [ -z "$NGINX" ]; then
  CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/plwin32-bench/nginx"
  if [ ! -x "$CACHE/usr/sbin/nginx" ]; then
    mkdir -p "$CACHE"
    (cd "$CACHE" && apt-get download -qq nginx >/dev/null 2>&1 && dpkg-deb -x nginx_*.deb . && rm -f nginx_*.deb)
  fi
  NGINX="$CACHE/usr/sbin/nginx"
fi
[ -x "$NGINX" ] || fail "no nginx: install Debian's nginx package, or let apt-get download it"

PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
mkdir -p "$WORK/www" "$WORK/tmp" "$WORK/curl" "$WORK/upd" "$WORK/logs"
# The served files: signed programs of the sizes named, as the updater accepts them.
for f in big:"$MIB" small:"$SMALL_MIB"; do
  "$MAKEPE" "$WORK/tmp/${f%%:*}.exe" "update benchmark " $(( ${f#*:} * 1024 * 1024 ))
  "$ROOT/tools/testsign/testsign.sh" sign "$CERTS" "$WORK/tmp/${f%%:*}.exe" "$WORK/www/${f%%:*}.exe"
  rm -f "$WORK/tmp/${f%%:*}.exe"
done
# The updater's settings: the test certificates' trust store.
printf 'TrustStore=%s\n' "$CERTS/trust.pem" >"$WORK/upd/plwin32.ini"
# The desktop opener: a stand-in that writes down what it was handed.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" >>"$WORK/logs/opened.log"
SH
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
cat >"$WORK/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $WORK/nginx.pid;
error_log $WORK/logs/error.log;
events { worker_connections 64; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  default_type application/octet-stream;
  client_body_temp_path $WORK/tmp/body;
  proxy_temp_path $WORK/tmp/proxy;
  fastcgi_temp_path $WORK/tmp/fastcgi;
  uwsgi_temp_path $WORK/tmp/uwsgi;
  scgi_temp_path $WORK/tmp/scgi;
  server { listen 127.0.0.1:$PORT; root $WORK/www; }
}
CONF
"$NGINX" -p "$WORK" -c "$WORK/nginx.conf" -e "$WORK/logs/error.log" &
NGINX_PID=$!
PIDS+=("$NGINX_PID")
served=""
for i in $(seq 1 200); do
  kill -0 "$NGINX_PID" 2>/dev/null ||
    { ended "$NGINX_PID"; fail "nginx ended at its start (status $ENDED): $(tail -c 2000 "$WORK/logs/error.log" 2>/dev/null)"; }
  curl -s --max-time 5 -o /dev/null "http://127.0.0.1:$PORT/small.exe" && { served=1; break; }
  sleep 0.05
done
[ -n "$served" ] || fail "nginx did not serve on 127.0.0.1:$PORT within 10 s: $(tail -c 2000 "$WORK/logs/error.log" 2>/dev/null)"

# A private virtual screen for plupdate.
XVFB_PID=""
for n in $(seq 150 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp >"$WORK/logs/xvfb.log" 2>&1 &
  XVFB_PID=$!
  PIDS+=("$XVFB_PID")
  export DISPLAY=":$n"
  break
done
[ -n "$XVFB_PID" ] || fail "no free display from :150 to :199 for the virtual screen"
screen=""
for i in $(seq 1 100); do
  kill -0 "$XVFB_PID" 2>/dev/null ||
    { ended "$XVFB_PID"; fail "the virtual screen $DISPLAY ended at its start (status $ENDED): $(tail -c 2000 "$WORK/logs/xvfb.log")"; }
  xdotool getdisplaygeometry >/dev/null 2>&1 && { screen=1; break; }
  sleep 0.1
done
[ -n "$screen" ] || fail "the virtual screen $DISPLAY did not answer within 10 s"
export QT_QPA_PLATFORM=xcb

now() { date +%s.%N; }

# curl_run <file>: seconds for one download with curl (HTTP/1.0, as the updater speaks). An HTTP
# error, a short file or other bytes than the ones served stop the benchmark.
curl_run() {
  rm -f "$WORK/curl/out"
  local t0 t1 got want
  t0="$(now)"
  # Bounded like every wait here: even a 1 GiB file takes seconds on loopback.
  curl --http1.0 -sS --fail --max-time 600 -o "$WORK/curl/out" "http://127.0.0.1:$PORT/$1" ||
    { echo "curl's download of $1 failed" >&2; exit 1; }
  t1="$(now)"
  got="$(stat -c %s "$WORK/curl/out" 2>/dev/null || echo 0)"
  want="$(stat -c %s "$WORK/www/$1")"
  [ "$got" = "$want" ] || { echo "curl's download of $1 holds $got of its $want bytes" >&2; exit 1; }
  cmp -s "$WORK/curl/out" "$WORK/www/$1" || { echo "curl's download of $1 is not the file served" >&2; exit 1; }
  rm -f "$WORK/curl/out"
  echo "$t0 $t1" | awk '{ printf "%.3f\n", $2 - $1 }'
}

# high_water <pid>: raises peak (kB) to the process's VmHWM, read with the shell's own means.
high_water() {
  local key value rest
  while read -r key value rest; do
    [ "$key" = "VmHWM:" ] && [ "$value" -gt "$peak" ] && peak="$value"
  done 2>/dev/null <"/proc/$1/status" || true
}

# plupdate_run <file>: "<seconds> <check seconds> <peak kB>" for one download by plupdate: the
# transfer from the press of "Update Now" until the last byte of the body stands in its part
# file, the check from then until the opener was handed the checked file, and plupdate's peak
# resident memory (VmHWM, read until it ends; the check tool's own memory is not counted).
plupdate_run() {
  local file="$1" bytes
  bytes="$(stat -c %s "$WORK/www/$file")"
  rm -f "$WORK/upd/kavotmp.exe" "$WORK/upd/kavotmp.exe.part" "$WORK/logs/opened.log"
  (cd "$WORK/upd" && exec "$PLUPDATE" "http://127.0.0.1:$PORT/$file" kavotmp.exe kavotmp.exe) \
    >"$WORK/logs/plupdate.log" 2>&1 &
  local pid=$! win="" i t0 t1 t2 size peak=0 start
  UPDATER="$pid"
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null ||
      { ended "$pid"; fail "plupdate ended before it showed its window (status $ENDED): $(tail -c 2000 "$WORK/logs/plupdate.log")"; }
    win="$(xdotool search --onlyvisible --name '^Web Update$' 2>/dev/null | head -n 1 || true)"
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no updater window within 10 s: $(tail -c 2000 "$WORK/logs/plupdate.log")"
  sleep 0.3
  xdotool mousemove --window "$win" 59 86
  t0="$(now)"
  xdotool click 1
  local waited=0
  # The transfer: until the part file holds every byte (or the checked file already stands).
  until [ -e "$WORK/upd/kavotmp.exe" ] || { size="$(stat -c %s "$WORK/upd/kavotmp.exe.part" 2>/dev/null || echo 0)"; [ "$size" = "$bytes" ]; }; do
    kill -0 "$pid" 2>/dev/null ||
      { ended "$pid"; fail "plupdate ended during the transfer (status $ENDED): $(tail -c 2000 "$WORK/logs/plupdate.log")"; }
    if [ $((++waited)) -gt 60000 ] || { [ "$waited" = 400 ] && [ ! -e "$WORK/upd/kavotmp.exe.part" ]; }; then
      import -window root "${BENCH_SHOT:-$WORK/logs/stuck.png}" 2>/dev/null || true
      echo "plupdate did not finish the transfer (status: see the updater window)" >&2
      exit 1
    fi
    sleep 0.005
  done
  t1="$(now)"
  high_water "$pid"
  # The check, the file put in place and handed to the opener; then the updater ends by itself.
  waited=0
  until [ "$(cat "$WORK/logs/opened.log" 2>/dev/null)" = "$WORK/upd/kavotmp.exe" ]; do
    high_water "$pid"
    # An updater that has ended hands over nothing more: what the opener holds now is final.
    if ! kill -0 "$pid" 2>/dev/null; then
      [ "$(cat "$WORK/logs/opened.log" 2>/dev/null)" = "$WORK/upd/kavotmp.exe" ] && break
      ended "$pid"
      fail "plupdate ended after its transfer without handing the checked file to the opener" \
        "(status $ENDED, opener got: \"$(head -c 500 "$WORK/logs/opened.log" 2>/dev/null)\"): $(tail -c 2000 "$WORK/logs/plupdate.log")"
    fi
    if [ $((++waited)) -gt 12000 ]; then
      import -window root "${BENCH_SHOT:-$WORK/logs/stuck.png}" 2>/dev/null || true
      echo "plupdate did not open the checked file (opener got: $(cat "$WORK/logs/opened.log" 2>/dev/null))" >&2
      exit 1
    fi
    sleep 0.005
  done
  t2="$(now)"
  # Then it ends by itself, within a limit like every other wait.
  start=$SECONDS
  while kill -0 "$pid" 2>/dev/null; do
    high_water "$pid"
    [ $((SECONDS - start)) -le 30 ] || fail "plupdate was still running 30 s after it handed the file to the opener"
    sleep 0.005
  done
  ended "$pid"
  [ "$ENDED" = 0 ] || fail "plupdate did not end cleanly (status $ENDED): $(tail -c 2000 "$WORK/logs/plupdate.log")"
  cmp -s "$WORK/upd/kavotmp.exe" "$WORK/www/$file" || { echo "the opened file is not the one served" >&2; exit 1; }
  [ -e "$WORK/upd/kavotmp.exe.part" ] && { echo "the part file stayed" >&2; exit 1; }
  rm -f "$WORK/upd/kavotmp.exe"
  echo "$t0 $t1 $t2 $peak" | awk '{ printf "%.3f %.3f %d\n", $2 - $1, $3 - $2, $4 }'
}

BIG="$(stat -c %s "$WORK/www/big.exe")"
# Each run's figures go through a file, so a failed run stops the benchmark.
plupdate_run small.exe >"$WORK/run"
read -r small_s small_check small_peak <"$WORK/run"
ROUNDS="${ROUNDS:-5}"
: >"$WORK/curl.times"
: >"$WORK/upd.times"
: >"$WORK/check.times"
big_peak=0
for round in $(seq 1 "$ROUNDS"); do
  curl_run big.exe >"$WORK/run"
  read -r c <"$WORK/run"
  plupdate_run big.exe >"$WORK/run"
  read -r u k p <"$WORK/run"
  echo "$c" >>"$WORK/curl.times"
  echo "$u" >>"$WORK/upd.times"
  echo "$k" >>"$WORK/check.times"
  [ "$p" -gt "$big_peak" ] && big_peak="$p"
done
[ "$(wc -l <"$WORK/upd.times")" = "$ROUNDS" ] && [ "$(wc -l <"$WORK/curl.times")" = "$ROUNDS" ] ||
  { echo "not every round ran whole" >&2; exit 1; }

# median <file>, best <file>: of the seconds in the file, one a line.
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { sort -g "$1" | head -n 1; }

awk -v bytes="$BIG" -v c="$(median "$WORK/curl.times")" -v cb="$(best "$WORK/curl.times")" \
  -v u="$(median "$WORK/upd.times")" -v ub="$(best "$WORK/upd.times")" \
  -v k="$(median "$WORK/check.times")" -v kb="$(best "$WORK/check.times")" \
  -v mib="$MIB" -v sp="$small_peak" -v bp="$big_peak" -v smib="$SMALL_MIB" -v rounds="$ROUNDS" 'BEGIN {
  cm = bytes / c / 1048576; um = bytes / u / 1048576; cbm = bytes / cb / 1048576; ubm = bytes / ub / 1048576;
  printf "file: a signed program of %d MiB from nginx on loopback; median (best) of %d rounds\n", mib, rounds;
  printf "curl:     %8.1f MiB/s (%.1f), %.3f s\n", cm, cbm, c;
  printf "plupdate: %8.1f MiB/s (%.1f), %.3f s, then %.3f s (%.3f) to check the file and hand it to the opener\n", um, ubm, u, k, kb;
  printf "ratio plupdate/curl: %.3f of the medians, %.3f of the best (target at least 0.95)\n", um / cm, ubm / cbm;
  printf "plupdate peak memory: %d kB for %d MiB, %d kB for %d MiB (highest of the rounds)\n", sp, smib, bp, mib;
}'
