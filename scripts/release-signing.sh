#!/usr/bin/env bash
# Signs and verifies the SHA256SUMS file of a release, as the Terraform
# Registry takes it: a detached, binary (not armored) GPG signature beside
# it, named SUMS.sig, by a key registered with the publisher.
#
#   scripts/release-signing.sh check-key     the signing key is there, and one
#                                            the Registry takes
#   scripts/release-signing.sh sign SUMS     writes SUMS.sig
#   scripts/release-signing.sh verify SUMS   checks SUMS.sig
#
# GPG_FINGERPRINT names the signing key (its fingerprint, best; any name gpg
# takes will do) in the keyring of GNUPGHOME (default ~/.gnupg). A key with a
# passphrase reads it from GPG_PASSPHRASE when that is set, else asks through
# gpg-agent.
#
# The Terraform Registry takes only RSA and DSA keys (its signature check
# knows no other): check-key refuses any other primary key, a key that
# cannot sign, one expired or revoked, and one with a signing subkey of
# another kind, which gpg might sign with; verify refuses a signature made
# by any other kind of key.
#
# verify trusts one public key and nothing else in any keyring: the file
# GPG_PUBLIC_KEY (the armored key as registered) or else the public part of
# GPG_FINGERPRINT's key.
set -euo pipefail

die() { echo "release-signing: $*" >&2; exit 1; }

tmp=""
cleanup() {
  [ -n "$tmp" ] || return 0
  GNUPGHOME="$tmp/home" gpgconf --kill all 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

command -v gpg >/dev/null && command -v gpgv >/dev/null ||
  die "gpg and gpgv are needed (Debian package gnupg; scripts/install-deps.sh installs it)"

# OpenPGP public-key algorithms (RFC 4880, 9.1; RFC 9580) by number.
algorithm_name() {
  case "$1" in
    1 | 2 | 3) echo RSA ;; 16) echo ElGamal ;; 17) echo DSA ;; 18) echo ECDH ;; 19) echo ECDSA ;;
    22) echo EdDSA ;; 25) echo X25519 ;; 27) echo Ed25519 ;; *) echo "algorithm $1" ;;
  esac
}
registry_algorithm() { [ "$1" = 1 ] || [ "$1" = 3 ] || [ "$1" = 17 ]; }

check_key() {
  [ -n "${GPG_FINGERPRINT:-}" ] ||
    die "GPG_FINGERPRINT is not set: name the release signing key (see README, Releases)"
  local listing
  listing=$(gpg --batch --with-colons --list-secret-keys "$GPG_FINGERPRINT" 2>/dev/null) ||
    die "no secret key \"$GPG_FINGERPRINT\" in ${GNUPGHOME:-~/.gnupg}"
  local primaries; primaries=$(grep -c '^sec:' <<<"$listing")
  [ "$primaries" = 1 ] ||
    die "\"$GPG_FINGERPRINT\" names $primaries secret keys: give the fingerprint of one"
  # Fields: 1 record, 2 validity, 4 algorithm, 12 usage (lower case: the key's own).
  local record validity algorithm usage signers=0
  while IFS=: read -r record validity _ algorithm _ _ _ _ _ _ _ usage _; do
    case "$record" in sec | ssb) ;; *) continue ;; esac
    if [ "$record" = sec ]; then
      registry_algorithm "$algorithm" ||
        die "\"$GPG_FINGERPRINT\" is an $(algorithm_name "$algorithm") key: the Terraform Registry takes only RSA or DSA keys"
      case "$validity" in
        e) die "\"$GPG_FINGERPRINT\" has expired" ;;
        r) die "\"$GPG_FINGERPRINT\" is revoked" ;;
        d | i | n) die "\"$GPG_FINGERPRINT\" is not a valid key" ;;
      esac
    fi
    case "$validity" in e | r | d | i | n) continue ;; esac
    [[ "$usage" == *s* ]] || continue
    registry_algorithm "$algorithm" ||
      die "\"$GPG_FINGERPRINT\" has an $(algorithm_name "$algorithm") signing subkey, which gpg may sign with:" \
          "the Terraform Registry takes only RSA or DSA signatures"
    signers=$((signers + 1))
  done <<<"$listing"
  [ "$signers" -gt 0 ] ||
    die "\"$GPG_FINGERPRINT\" cannot sign: neither it nor a valid subkey has the signing usage"
}

sign() {
  local sums=$1
  [ -f "$sums" ] || die "$sums does not exist"
  check_key
  local args=(--batch --yes --local-user "$GPG_FINGERPRINT" --detach-sign --output "$sums.sig")
  if [ -n "${GPG_PASSPHRASE:-}" ]; then
    gpg "${args[@]}" --pinentry-mode loopback --passphrase-fd 3 "$sums" 3<<<"$GPG_PASSPHRASE"
  else
    gpg "${args[@]}" "$sums"
  fi
}

verify() {
  local sums=$1
  [ -f "$sums" ] || die "$sums does not exist"
  [ -f "$sums.sig" ] || die "$sums is not signed: $sums.sig is missing"
  tmp=$(mktemp -d)
  mkdir -m 700 "$tmp/home"
  if [ -n "${GPG_PUBLIC_KEY:-}" ]; then
    [ -f "$GPG_PUBLIC_KEY" ] || die "GPG_PUBLIC_KEY: $GPG_PUBLIC_KEY does not exist"
    cp "$GPG_PUBLIC_KEY" "$tmp/key"
  elif [ -n "${GPG_FINGERPRINT:-}" ]; then
    gpg --batch --export "$GPG_FINGERPRINT" >"$tmp/key"
    [ -s "$tmp/key" ] || die "no public key \"$GPG_FINGERPRINT\" in ${GNUPGHOME:-~/.gnupg}"
  else
    die "set GPG_PUBLIC_KEY (the registered public key's file) or GPG_FINGERPRINT to verify"
  fi
  # A keyring of that one key, in the plain form gpgv reads.
  GNUPGHOME="$tmp/home" gpg --batch --quiet --import "$tmp/key" 2>/dev/null ||
    die "the public key does not import"
  GNUPGHOME="$tmp/home" gpg --batch --export >"$tmp/trusted.gpg"
  if head -c 64 "$sums.sig" | grep -q -- '-----BEGIN PGP'; then
    die "$sums.sig is armored; the Terraform Registry takes a binary signature"
  fi
  gpgv --keyring "$tmp/trusted.gpg" "$sums.sig" "$sums" 2>"$tmp/gpgv.out" ||
    die "bad signature on $sums: $(tr '\n' ' ' <"$tmp/gpgv.out")"
  local algorithm
  algorithm=$(GNUPGHOME="$tmp/home" gpg --batch --list-packets "$sums.sig" 2>/dev/null |
    sed -n 's/^:signature packet: algo \([0-9]*\),.*/\1/p' | head -1)
  registry_algorithm "$algorithm" ||
    die "$sums.sig is an $(algorithm_name "$algorithm") signature: the Terraform Registry takes only RSA or DSA"
  echo "good signature on ${sums##*/}"
}

case "${1:-}" in
  check-key) [ $# -eq 1 ] || die "usage: $0 check-key"; check_key ;;
  sign) [ $# -eq 2 ] || die "usage: $0 sign SHA256SUMS"; sign "$2" ;;
  verify) [ $# -eq 2 ] || die "usage: $0 verify SHA256SUMS"; verify "$2" ;;
  *) die "usage: $0 check-key | sign SHA256SUMS | verify SHA256SUMS" ;;
esac
