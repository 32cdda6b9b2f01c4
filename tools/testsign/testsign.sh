#!/usr/bin/env bash
# Test certificates and signed test programs, made here and never taken from anywhere else.
#   testsign.sh init <dir>                 test CA (<dir>/trust.pem is the trust store), a publisher
#                                          signed by it, and an untrusted publisher (made once)
#   testsign.sh sign <dir> <in> <out>      signs <in> as the trusted publisher
#   testsign.sh sign-untrusted <dir> <in> <out>
#   testsign.sh tamper <in> <out>          a signed file with one byte of its body changed
#   testsign.sh revocation <dir> <in>      two more publishers under the test CA: one whose
#                                          certificate names a revocation list at a loopback
#                                          address (<dir>/cdp.exe, signed by it), and one that the
#                                          CA's list <dir>/revoked.pem revokes (<dir>/revoked.exe)
set -euo pipefail

init() {
  local d="$1"
  mkdir -p "$d"
  [ -s "$d/trust.pem" ] && [ -s "$d/ca.key" ] && [ -s "$d/publisher.pem" ] && [ -s "$d/untrusted.pem" ] && return 0
  local tmp
  tmp="$(mktemp -d "$d/.init.XXXXXX")"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/ca.key" -out "$tmp/trust.pem" -days 3650 \
    -subj "/CN=Bingo Test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout "$tmp/publisher.key" -out "$tmp/publisher.csr" \
    -subj "/CN=Bingo Test Publisher" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
    > "$tmp/ext.cnf"
  openssl x509 -req -in "$tmp/publisher.csr" -CA "$tmp/trust.pem" -CAkey "$tmp/ca.key" \
    -CAcreateserial -out "$tmp/publisher.pem" -days 3650 -extfile "$tmp/ext.cnf" 2>/dev/null
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$tmp/untrusted.key" -out "$tmp/untrusted.pem" \
    -days 3650 -subj "/CN=Someone Else" -addext "extendedKeyUsage=codeSigning" 2>/dev/null
  for f in trust.pem ca.key publisher.pem publisher.key untrusted.pem untrusted.key; do mv "$tmp/$f" "$d/$f"; done
  rm -rf "$tmp"
}

# Where the "cdp" publisher's certificate says its revocation list is: an address on loopback
# that a test listens on, accepting and never answering.
CDP_URL="http://127.43.0.1:8089/bingo-test-ca.crl"

revocation() {
  local d="$1" in="$2"
  [ -s "$d/revoked.pem" ] && [ -s "$d/cdp.exe" ] && [ -s "$d/revoked.exe" ] && return 0
  local tmp
  tmp="$(mktemp -d "$d/.revocation.XXXXXX")"
  for who in cdp revoked; do
    openssl req -newkey rsa:2048 -nodes -keyout "$tmp/$who.key" -out "$tmp/$who.csr" \
      -subj "/CN=Bingo Test Publisher ($who)" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' \
      > "$tmp/$who.cnf"
    [ "$who" = cdp ] && printf 'crlDistributionPoints=URI:%s\n' "$CDP_URL" >> "$tmp/$who.cnf"
    openssl x509 -req -in "$tmp/$who.csr" -CA "$d/trust.pem" -CAkey "$d/ca.key" -CAcreateserial \
      -CAserial "$tmp/serial" -out "$tmp/$who.pem" -days 3650 -extfile "$tmp/$who.cnf" 2>/dev/null
    osslsigncode sign -certs "$tmp/$who.pem" -key "$tmp/$who.key" -n "Bingo test" -in "$in" \
      -out "$tmp/$who.exe" >/dev/null
  done
  # The CA's list: the "revoked" publisher's certificate is on it.
  mkdir -p "$tmp/db"
  : > "$tmp/db/index.txt"
  echo 1000 > "$tmp/db/crlnumber"
  printf '[ca]\ndefault_ca=test\n[test]\ndatabase=%s\ncrlnumber=%s\ndefault_md=sha256\ndefault_crl_days=3650\n' \
    "$tmp/db/index.txt" "$tmp/db/crlnumber" > "$tmp/ca.cnf"
  openssl ca -config "$tmp/ca.cnf" -keyfile "$d/ca.key" -cert "$d/trust.pem" -revoke "$tmp/revoked.pem" 2>/dev/null
  openssl ca -config "$tmp/ca.cnf" -keyfile "$d/ca.key" -cert "$d/trust.pem" -gencrl -out "$tmp/revoked.pem" 2>/dev/null
  mv "$tmp/cdp.exe" "$d/cdp.exe"
  mv "$tmp/revoked.exe" "$d/revoked.exe"
  mv "$tmp/revoked.pem" "$d/revoked.pem"
  rm -rf "$tmp"
}

sign_as() {
  local who="$1" d="$2" in="$3" out="$4"
  rm -f "$out"
  osslsigncode sign -certs "$d/$who.pem" -key "$d/$who.key" -n "Bingo test" -in "$in" -out "$out" >/dev/null
}

case "${1:-}" in
  init) init "$2" ;;
  sign) sign_as publisher "$2" "$3" "$4" ;;
  sign-untrusted) sign_as untrusted "$2" "$3" "$4" ;;
  revocation) revocation "$2" "$3" ;;
  tamper)
    cp "$2" "$3"
    # The first byte of the program's data section (it begins at 0x200).
    printf '\x58' | dd of="$3" bs=1 seek=$((0x200)) conv=notrunc status=none ;;
  *) echo "usage: $0 init <dir> | sign <dir> <in> <out> | sign-untrusted <dir> <in> <out> | tamper <in> <out> | revocation <dir> <in>" >&2
     exit 2 ;;
esac
