#!/usr/bin/env bash
# Release signing with throwaway keys in a private GNUPGHOME: a signature
# the Terraform Registry takes (detached, binary) verifies against the public
# key alone, and every way of getting it wrong fails, a key or signature of
# a kind the Registry refuses among them; release.sh refuses to build an
# unsigned release unless told so, or with such a key.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# Only what each case sets: nothing of the caller's signing setup.
unset GPG_FINGERPRINT GPG_PUBLIC_KEY GPG_PASSPHRASE
signing="$root/scripts/release-signing.sh"

work=$(mktemp -d /tmp/ruvo-signing.XXXXXX)
cleanup() {
  for home in "$work"/gnupg-*; do GNUPGHOME="$home" gpgconf --kill all 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
pass() { echo "ok   $1"; }
fail() { echo "FAIL $1" >&2; failures=$((failures + 1)); }
# expect_ok NAME CMD...: CMD succeeds. expect_fail NAME PATTERN CMD...: CMD
# fails and says PATTERN.
expect_ok() {
  local name=$1; shift
  if "$@" >"$work/out" 2>&1; then pass "$name"; else fail "$name: $(cat "$work/out")"; fi
}
expect_fail() {
  local name=$1 pattern=$2; shift 2
  if "$@" >"$work/out" 2>&1; then
    fail "$name: succeeded"
  elif ! grep -q -- "$pattern" "$work/out"; then
    fail "$name: no \"$pattern\" in: $(cat "$work/out")"
  else
    pass "$name"
  fi
}

# A key as the README makes one (RSA, signing), without passphrase or with;
# or of the algorithm and usage given.
new_key() {  # $1: name, $2: passphrase, $3: algorithm (rsa3072), $4: usage (sign)
  local home="$work/gnupg-$1" passphrase=$2
  mkdir -m 700 "$home"
  GNUPGHOME="$home" gpg --batch --quiet --pinentry-mode loopback --passphrase "$passphrase" \
    --quick-gen-key "Ruvo release test $1 <release-$1@example.invalid>" "${3:-rsa3072}" "${4:-sign}" never 2>/dev/null
  GNUPGHOME="$home" gpg --batch --with-colons --list-secret-keys 2>/dev/null | awk -F: '/^fpr:/ {print $10; exit}'
}

release="$work/dist"
mkdir "$release"
sums="$release/terraform-provider-ruvo_9.9.9_SHA256SUMS"
printf '%s  terraform-provider-ruvo_9.9.9_linux_amd64.zip\n' "$(printf zip | sha256sum | cut -d' ' -f1)" >"$sums"

signer=$(new_key signer "")
other=$(new_key other "")
locked=$(new_key locked "s3cret pass")
GNUPGHOME="$work/gnupg-signer" gpg --batch --armor --export "$signer" >"$work/signer.asc"
GNUPGHOME="$work/gnupg-other" gpg --batch --armor --export "$other" >"$work/other.asc"

export GNUPGHOME="$work/gnupg-signer"
expect_ok "sign with GPG_FINGERPRINT's key" env GPG_FINGERPRINT="$signer" "$signing" sign "$sums"
if [ -s "$sums.sig" ] && ! grep -q -- '-----BEGIN' "$sums.sig" &&
   gpg --batch --list-packets "$sums.sig" 2>/dev/null | grep -q '^:signature packet'; then
  pass "signature is detached and binary"
else
  fail "signature is detached and binary"
fi
expect_ok "verify with the registered public key alone" \
  env -u GPG_FINGERPRINT GNUPGHOME="$work/empty" GPG_PUBLIC_KEY="$work/signer.asc" "$signing" verify "$sums"
expect_ok "verify with the signing key's public part" \
  env GPG_FINGERPRINT="$signer" "$signing" verify "$sums"
expect_fail "another key's signature" "bad signature" \
  env GPG_PUBLIC_KEY="$work/other.asc" "$signing" verify "$sums"
expect_fail "verify without a public key" "set GPG_PUBLIC_KEY" \
  env -u GPG_FINGERPRINT -u GPG_PUBLIC_KEY "$signing" verify "$sums"

cp "$sums" "$work/sums.orig"
echo "0000  extra.zip" >>"$sums"
expect_fail "changed SHA256SUMS" "bad signature" \
  env GPG_PUBLIC_KEY="$work/signer.asc" "$signing" verify "$sums"
cp "$work/sums.orig" "$sums"

gpg --batch --yes --armor --local-user "$signer" --detach-sign --output "$sums.sig" "$sums"
expect_fail "armored signature" "armored" env GPG_PUBLIC_KEY="$work/signer.asc" "$signing" verify "$sums"
rm "$sums.sig"
expect_fail "missing signature" "not signed" env GPG_PUBLIC_KEY="$work/signer.asc" "$signing" verify "$sums"

expect_fail "sign without GPG_FINGERPRINT" "GPG_FINGERPRINT is not set" \
  env -u GPG_FINGERPRINT "$signing" sign "$sums"
expect_fail "sign with a key not in the keyring" "no secret key" \
  env GPG_FINGERPRINT="$other" "$signing" sign "$sums"

export GNUPGHOME="$work/gnupg-locked"
expect_ok "sign with a passphrase from GPG_PASSPHRASE" \
  env GPG_FINGERPRINT="$locked" GPG_PASSPHRASE="s3cret pass" "$signing" sign "$sums"
GNUPGHOME="$work/gnupg-locked" gpg --batch --armor --export "$locked" >"$work/locked.asc"
expect_ok "passphrase-made signature verifies" \
  env GPG_PUBLIC_KEY="$work/locked.asc" "$signing" verify "$sums"

# Keys the Terraform Registry refuses, by their kind and usage; a DSA key it takes.
ed25519=$(new_key ed25519 "" ed25519 sign)
cert_only=$(new_key cert-only "" rsa3072 cert)
mixed=$(new_key mixed "" rsa3072 cert)
GNUPGHOME="$work/gnupg-mixed" gpg --batch --quiet --pinentry-mode loopback --passphrase "" \
  --quick-add-key "$mixed" ed25519 sign never 2>/dev/null
dsa=$(new_key dsa "" dsa2048 sign)
expect_fail "an Ed25519 key" "is an EdDSA key: the Terraform Registry takes only RSA or DSA keys" \
  env GNUPGHOME="$work/gnupg-ed25519" GPG_FINGERPRINT="$ed25519" "$signing" check-key
expect_fail "an RSA key that cannot sign" "cannot sign" \
  env GNUPGHOME="$work/gnupg-cert-only" GPG_FINGERPRINT="$cert_only" "$signing" check-key
expect_fail "an RSA key with an Ed25519 signing subkey" "has an EdDSA signing subkey" \
  env GNUPGHOME="$work/gnupg-mixed" GPG_FINGERPRINT="$mixed" "$signing" check-key
expect_fail "sign with an Ed25519 key" "is an EdDSA key" \
  env GNUPGHOME="$work/gnupg-ed25519" GPG_FINGERPRINT="$ed25519" "$signing" sign "$sums"
expect_ok "a DSA signing key" env GNUPGHOME="$work/gnupg-dsa" GPG_FINGERPRINT="$dsa" "$signing" check-key
new_key two "" >/dev/null
GNUPGHOME="$work/gnupg-two" gpg --batch --quiet --pinentry-mode loopback --passphrase "" \
  --quick-gen-key "Ruvo release test two, again <release-two@example.invalid>" rsa3072 sign never 2>/dev/null
expect_fail "a name that matches two keys" "names 2 secret keys" \
  env GNUPGHOME="$work/gnupg-two" GPG_FINGERPRINT=release-two@example.invalid "$signing" check-key
GNUPGHOME="$work/gnupg-ed25519" gpg --batch --yes --local-user "$ed25519" --detach-sign --output "$sums.sig" "$sums"
GNUPGHOME="$work/gnupg-ed25519" gpg --batch --armor --export "$ed25519" >"$work/ed25519.asc"
expect_fail "an Ed25519 signature" "is an EdDSA signature" env GPG_PUBLIC_KEY="$work/ed25519.asc" "$signing" verify "$sums"
rm "$sums.sig"

# Refusals come before anything is built.
expect_fail "release.sh refuses to build unsigned" "GPG_FINGERPRINT is not set" \
  env -u GPG_FINGERPRINT "$root/scripts/release.sh" v9.9.9
expect_fail "release.sh refuses an Ed25519 key" "is an EdDSA key" \
  env GNUPGHOME="$work/gnupg-ed25519" GPG_FINGERPRINT="$ed25519" "$root/scripts/release.sh" v9.9.9
[ ! -e "$root/dist/terraform-provider-ruvo_9.9.9_SHA256SUMS" ] && pass "nothing written" ||
  fail "nothing written"

[ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
echo "all passed"
