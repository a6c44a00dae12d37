# Sourced by tests/release/smoke_test.sh: a private wine prefix for running
# the Windows binary, and a test CA in its Windows certificate store.
# shellcheck shell=bash

# A new prefix, its wineserver kept running so each plugin start is quick
# (the caller stops it with `wineserver -k`).
wine_prefix_init() {  # $1: prefix folder
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers
  mkdir -p "$1"
  WINEPREFIX=$1 wineserver -p >/dev/null 2>&1  # its dumps of wine objects at exit are noise
  WINEPREFIX=$1 wineboot -i >/dev/null 2>&1 || { echo "smoke: wineboot failed" >&2; return 1; }
}

# Adds a CA to the machine's Root store, as Windows keeps it in the registry:
# the certificate's SHA-1 thumbprint names a key whose Blob holds the
# serialized certificate (property 32, CERT_CERT_PROP_ID: the DER encoding).
wine_trust_ca() {  # $1: prefix, $2: CA certificate (PEM)
  local der thumb blob
  der=$(openssl x509 -in "$2" -outform DER | xxd -p | tr -d '\n')
  thumb=$(openssl x509 -in "$2" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g')
  le32() { printf '%08x' "$1" | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/'; }
  blob=$(le32 32)$(le32 1)$(le32 $((${#der} / 2)))$der
  WINEPREFIX=$1 wine reg add "HKLM\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\$thumb" \
    /v Blob /t REG_BINARY /d "$blob" /f >/dev/null 2>&1 ||
    { echo "smoke: the CA could not be added to wine's certificate store" >&2; return 1; }
}
