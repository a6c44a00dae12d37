#!/usr/bin/env bash
# Smoke tests of a release binary where Terraform users run it: the real
# terraform against an HTTPS fake service whose certificate comes from a
# throwaway test CA.
#
#   tests/release/smoke_test.sh BINARY FAKE_RUVO
#
# An x86-64 binary runs inside root filesystems that hold nothing but
# Terraform, the plugin, /dev/null, /tmp and a few files under /etc (no libc,
# no shell), each with another trust layout:
#   alpine    the CA bundle at Alpine's /etc/ssl/cert.pem; the service's name
#             resolved through the root's /etc/hosts (resolv.conf points at a
#             name server that does not answer)
#   rhel      the bundle at /etc/pki/tls/certs/ca-bundle.crt, /etc/ssl/certs a
#             link to that folder (Fedora, RHEL, Amazon Linux)
#   env       the CA only in a file that SSL_CERT_FILE names
#   no-ca     no CA anywhere: the apply fails, naming the places looked at
# An aarch64 binary runs under qemu-aarch64-static on this machine, its CA
# given through SSL_CERT_FILE. A Windows binary (.exe) runs under wine, in a
# private wine prefix (tests/release/wine_prefix.sh), started by the Linux
# terraform through a plugin script that execs wine:
#   windows-env    the CA only in a file that SSL_CERT_FILE names
#   windows-no-ca  the CA nowhere: the apply fails before any request
#   windows-store  the CA only in the Windows certificate store (the
#                  machine's Root store, in wine's registry)
#   windows-interrupt  Ctrl-C during an apply whose creates are slow: every
#                  record the service made is in state, and the next apply
#                  completes without making any twice
#
# Each working case applies a static and a dynamic A record, edits both,
# applies again, expects a clean plan, and destroys, checking the service's
# records after each step. Needs root (or sudo) for chroot and /dev/null.
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BINARY FAKE_RUVO" >&2; exit 2; }
binary=$(realpath "$1")
fake_ruvo=$(realpath "$2")
terraform=$(command -v terraform) || { echo "smoke: terraform is not on PATH" >&2; exit 1; }
terraform=$(realpath "$terraform")
api_key=smoke-key-7d1e
chroot=$(command -v chroot)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

work=$(mktemp -d)
fake_pid=
wine_prefix=
cleanup() {
  [ -z "$fake_pid" ] || kill "$fake_pid" 2>/dev/null || true
  [ -z "$wine_prefix" ] || WINEPREFIX=$wine_prefix wineserver -k >/dev/null 2>&1 || true
  "${as_root[@]}" rm -rf "$work"
}
trap cleanup EXIT

# Fails the run, showing the current case's terraform output.
fail() {
  echo "smoke: FAIL: $*" >&2
  if [ -f "${case_dir:-}.log" ]; then sed 's/^/    /' "$case_dir.log" >&2; fi
  exit 1
}

# A test CA and a certificate for api.ruvo.test, localhost and 127.0.0.1.
make_certificates() {
  local d=$work/pki
  mkdir -p "$d"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Ruvo smoke test CA" \
    -keyout "$d/ca.key" -out "$d/ca.pem" 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -subj "/CN=api.ruvo.test" \
    -keyout "$d/server.key" -out "$d/server.csr" 2>/dev/null
  printf 'subjectAltName=DNS:api.ruvo.test,DNS:localhost,IP:127.0.0.1\n' >"$d/san.ext"
  openssl x509 -req -in "$d/server.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial \
    -days 2 -extfile "$d/san.ext" -out "$d/server.pem" 2>/dev/null
}

start_fake() {
  "$fake_ruvo" --api-key "$api_key" --tls-cert "$work/pki/server.pem" \
    --tls-key "$work/pki/server.key" >"$work/fake.out" 2>"$work/fake.err" &
  fake_pid=$!
  for _ in $(seq 100); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/fake.out")
    [ -n "$port" ] && return
    sleep 0.1
  done
  fail "the fake service did not start: $(cat "$work/fake.err")"
}

control() {  # $1: method, $2: control path
  local body=(); [ "$1" = POST ] && body=(--data '')
  curl -sf -X "$1" "${body[@]}" --cacert "$work/pki/ca.pem" "https://127.0.0.1:$port$2" ||
    fail "the fake service's $1 $2 failed"
}

# The service's records at the smoke test's two names, one line each.
service_records() {
  # Content is kept in zone-file form; its value is the last field.
  control GET /_control/records | jq -r '.[] | select(.nodeName == "smoke" or .nodeName == "home")
    | "\(.nodeName) \(.recordType) \((.content // "") | split(" ") | last // "") \(.ttl)"' | sort
}

configuration() {  # $1: base URL, $2: static content, $3: ttl
  cat <<EOF
terraform {
  required_providers {
    ruvo = { source = "ruvo/ruvo" }
  }
}
provider "ruvo" {
  api_key  = "$api_key"
  base_url = "$1"
}
resource "ruvo_dns_record" "static" {
  hostname    = "smoke.zone.test"
  record_type = "A"
  content     = "$2"
  ttl         = $3
}
resource "ruvo_dns_record" "dynamic" {
  hostname    = "home.zone.test"
  record_type = "A"
  ttl         = $3
}
EOF
}

# A root filesystem for one case: Terraform, the plugin, /dev/null, /tmp,
# /etc/hosts and /etc/resolv.conf; the case adds its CA files.
make_root() {  # $1: root
  local root=$1
  mkdir -p "$root/dev" "$root/tmp/work" "$root/tmp/home" "$root/plugins" "$root/etc"
  "${as_root[@]}" mknod -m 666 "$root/dev/null" c 1 3
  cp "$binary" "$root/plugins/terraform-provider-ruvo"
  cp "$terraform" "$root/terraform"
  printf '127.0.0.1 localhost\n127.0.0.1 api.ruvo.test\n' >"$root/etc/hosts"
  printf 'nameserver 127.0.0.1\n' >"$root/etc/resolv.conf"
  printf 'provider_installation {\n  dev_overrides { "ruvo/ruvo" = "/plugins" }\n  direct {}\n}\n' \
    >"$root/tmp/cli.tfrc"
}

# This machine's directory for the qemu and wine cases, laid out like a
# root; the plugin is a script that starts the binary under qemu-user or wine.
make_host_dir() {  # $1: directory
  local dir=$1
  mkdir -p "$dir/tmp/work" "$dir/tmp/home" "$dir/plugins"
  if [ "$arch" = aarch64 ]; then
    cp "$binary" "$dir/plugins/terraform-provider-ruvo.aarch64"
    printf '#!/bin/sh\nexec %s %s "$@"\n' "$(command -v qemu-aarch64-static)" \
      "$dir/plugins/terraform-provider-ruvo.aarch64" >"$dir/plugins/terraform-provider-ruvo"
  else
    cp "$binary" "$dir/plugins/terraform-provider-ruvo.exe"
    printf '#!/bin/sh\nWINEPREFIX=%s WINEDEBUG=-all exec wine %s "$@"\n' "$wine_prefix" \
      "$dir/plugins/terraform-provider-ruvo.exe" >"$dir/plugins/terraform-provider-ruvo"
  fi
  chmod +x "$dir/plugins/terraform-provider-ruvo"
  printf 'provider_installation {\n  dev_overrides { "ruvo/ruvo" = "%s" }\n  direct {}\n}\n' \
    "$dir/plugins" >"$dir/tmp/cli.tfrc"
}

# Runs terraform for the current case: chrooted into $root, or on this
# machine when $host_dir is set. $case_env adds variables.
tf() {
  local log=$case_dir.log
  echo "\$ terraform $*" >>"$log"
  if [ -n "${host_dir:-}" ]; then
    env -i PATH=/usr/bin:/bin HOME="$host_dir/tmp/home" TF_CLI_CONFIG_FILE="$host_dir/tmp/cli.tfrc" \
      CHECKPOINT_DISABLE=1 TF_IN_AUTOMATION=1 TF_CLI_ARGS=-no-color "${case_env[@]}" \
      "$terraform" -chdir="$host_dir/tmp/work" "$@" >>"$log" 2>&1
  else
    "${as_root[@]}" env -i HOME=/tmp/home TF_CLI_CONFIG_FILE=/tmp/cli.tfrc CHECKPOINT_DISABLE=1 \
      TF_IN_AUTOMATION=1 TF_CLI_ARGS=-no-color "${case_env[@]}" "$chroot" "$case_dir" /terraform -chdir=/tmp/work "$@" \
      >>"$log" 2>&1
  fi
}

write_configuration() {  # $1: static content, $2: ttl
  configuration "$base_url" "$1" "$2" | "${as_root[@]}" tee "$case_dir/tmp/work/main.tf" >/dev/null
}

# Whether terraform's output in this case holds the text (lines wrapped
# by terraform are joined).
log_says() { tr -s ' \n' ' ' <"$case_dir.log" | grep -qF "$1"; }

expect_records() {  # $1: what the service must hold at the two names
  local held; held=$(service_records)
  [ "$held" = "$1" ] || fail "$case_name: the service holds [$held], expected [$1]"
}

# Apply, edit, apply, a clean plan, destroy.
lifecycle() {
  write_configuration 192.0.2.50 300
  tf apply -auto-approve -input=false || fail "$case_name: first apply"
  expect_records $'home A 192.0.2.1 300\nsmoke A 192.0.2.50 300'
  write_configuration 192.0.2.51 600
  tf apply -auto-approve -input=false || fail "$case_name: apply of the edit"
  expect_records $'home A 192.0.2.1 600\nsmoke A 192.0.2.51 600'
  local rc=0
  tf plan -detailed-exitcode -input=false || rc=$?
  [ "$rc" = 0 ] || fail "$case_name: the plan after the edit is not clean (exit $rc)"
  tf destroy -auto-approve -input=false || fail "$case_name: destroy"
  expect_records ""
  echo "smoke: $case_name: apply, edit, apply, clean plan, destroy: ok"
}

# Ctrl-C (SIGINT to terraform's process group, as a terminal sends it)
# once the first creates of an apply whose creates each take 3 s are done
# and the next is under way (Terraform runs one at a time under wine).
interrupt_case() {
  local count=12 records='' i
  for i in $(seq 0 $((count - 1))); do
    records+=$(printf '\nresource "ruvo_dns_record" "i%d" {\n  hostname    = "i-%d.zone.test"\n  record_type = "TXT"\n  content     = "v%d"\n}\n' "$i" "$i" "$i")
  done
  { configuration "$base_url" 192.0.2.50 300 | sed '/^resource/,$d'; echo "$records"; } >"$case_dir/tmp/work/main.tf"
  printf '{"method":"POST","pathRegex":"^/dns/1/record$","delayMs":3000,"count":%d}' "$count" |
    curl -sf --cacert "$work/pki/ca.pem" --data @- "https://127.0.0.1:$port/_control/fault" >/dev/null ||
    fail "the fake service refused the delay"
  control POST /_control/reset-log >/dev/null  # count this apply's creates only
  echo "\$ terraform apply (interrupted)" >>"$case_dir.log"
  setsid env -i PATH=/usr/bin:/bin HOME="$host_dir/tmp/home" TF_CLI_CONFIG_FILE="$host_dir/tmp/cli.tfrc" \
    CHECKPOINT_DISABLE=1 TF_IN_AUTOMATION=1 TF_CLI_ARGS=-no-color "${case_env[@]}" \
    "$terraform" -chdir="$host_dir/tmp/work" apply -auto-approve -input=false >>"$case_dir.log" 2>&1 &
  local tf_pid=$! creates=0
  for _ in $(seq 600); do
    creates=$(control GET /_control/log | jq '[.[] | select(.method == "POST" and .path == "/dns/1/record")] | length')
    [ "$creates" -gt 2 ] && break
    sleep 0.1
  done
  [ "$creates" -gt 2 ] || fail "$case_name: the apply never got past its first creates"
  kill -INT -- "-$tf_pid"
  local rc=0
  wait "$tf_pid" || rc=$?
  [ "$rc" != 0 ] && log_says "Interrupt received" || fail "$case_name: the apply was not interrupted (exit $rc)"
  sleep 3.5  # a create the service is still working on counts too
  local held in_state
  held=$(control GET /_control/records | jq -r '.[] | select(.hostname | startswith("i-")) | "\(.domainId)/\(.id)"' | sort)
  in_state=$(jq -r '.resources[] | select(.mode == "managed" and (.name | startswith("i"))) | .instances[].attributes.id' \
    "$case_dir/tmp/work/terraform.tfstate" | sort)
  [ "$held" = "$in_state" ] || fail "$case_name: the service holds [$held], the state [$in_state]"
  local made; made=$(grep -c . <<<"$held" || true)
  [ "$made" -gt 2 ] && [ "$made" -lt "$count" ] || fail "$case_name: $made of $count records made before the stop"
  control POST /_control/reset-faults >/dev/null
  tf apply -auto-approve -input=false || fail "$case_name: the apply after the interrupt"
  local twice
  twice=$(control GET /_control/records | jq -r '.[] | select(.hostname | startswith("i-")) | .hostname' | sort | uniq -d)
  [ -z "$twice" ] || fail "$case_name: made twice: $twice"
  [ "$(control GET /_control/records | jq '[.[] | select(.hostname | startswith("i-"))] | length')" = "$count" ] ||
    fail "$case_name: the apply after the interrupt did not make every record"
  rc=0
  tf plan -detailed-exitcode -input=false || rc=$?
  [ "$rc" = 0 ] || fail "$case_name: the plan after the interrupted apply is not clean (exit $rc)"
  tf destroy -auto-approve -input=false || fail "$case_name: destroy"
  echo "smoke: $case_name: $made of $count records made before Ctrl-C, all in state; the next apply made the rest once: ok"
}

run_case() {  # $1: name, $2: base URL, then the function that lays out trust
  case_name=$1 base_url=$2 case_env=() host_dir=
  case_dir=$work/$case_name
  if [ "$arch" != x86_64 ]; then host_dir=$case_dir; make_host_dir "$case_dir"; else make_root "$case_dir"; fi
  "$3"
  # Under wine, concurrent loopback connects at times fail (getpeername():
  # WSAENOTCONN, "Socket is not connected"), so Terraform calls the plugin
  # one resource at a time there.
  [ "$arch" != windows ] ||
    case_env+=(TF_CLI_ARGS_plan=-parallelism=1 TF_CLI_ARGS_apply=-parallelism=1 TF_CLI_ARGS_destroy=-parallelism=1)
  if [ "$case_name" = windows-interrupt ]; then
    interrupt_case
  elif [ "$case_name" = windows-no-ca ]; then
    write_configuration 192.0.2.50 300
    control POST /_control/reset-log >/dev/null
    tf apply -auto-approve -input=false && fail "$case_name: the apply succeeded without any trusted CA"
    log_says "certificate" || fail "$case_name: the error does not name the certificate"
    [ "$(control GET /_control/log)" = "[]" ] || fail "$case_name: requests reached the service: $(control GET /_control/log)"
    echo "smoke: $case_name: the apply fails before any request: ok"
  elif [ "$case_name" = no-ca ]; then
    write_configuration 192.0.2.50 300
    control POST /_control/reset-log >/dev/null
    tf apply -auto-approve -input=false && fail "no-ca: the apply succeeded without any trusted CA"
    log_says "no trusted CA certificates found" && log_says "/etc/pki/tls/certs/ca-bundle.crt" &&
      log_says "set SSL_CERT_FILE" ||
      fail "no-ca: the error does not say where it looked"
    [ "$(control GET /_control/log)" = "[]" ] || fail "no-ca: requests reached the service: $(control GET /_control/log)"
    echo "smoke: no-ca: the apply fails before any request, naming the places looked at: ok"
  else
    lifecycle
  fi
}

alpine_layout() { mkdir -p "$case_dir/etc/ssl"; cp "$work/pki/ca.pem" "$case_dir/etc/ssl/cert.pem"; }
rhel_layout() {
  mkdir -p "$case_dir/etc/pki/tls/certs"
  cp "$work/pki/ca.pem" "$case_dir/etc/pki/tls/certs/ca-bundle.crt"
  mkdir -p "$case_dir/etc/ssl"
  ln -s ../pki/tls/certs "$case_dir/etc/ssl/certs"
}
env_layout() {
  local at=/opt/test-ca/ca.pem
  [ -n "$host_dir" ] && at=$case_dir/opt/test-ca/ca.pem
  mkdir -p "$case_dir/opt/test-ca"; cp "$work/pki/ca.pem" "$case_dir/opt/test-ca/ca.pem"
  case_env=(SSL_CERT_FILE="$at")
}
no_ca_layout() { :; }
windows_env_layout() {
  mkdir -p "$case_dir/opt/test-ca"; cp "$work/pki/ca.pem" "$case_dir/opt/test-ca/ca.pem"
  case_env=(SSL_CERT_FILE="$(WINEPREFIX=$wine_prefix WINEDEBUG=-all winepath -w "$case_dir/opt/test-ca/ca.pem")")
}
windows_store_layout() { wine_trust_ca "$wine_prefix" "$work/pki/ca.pem"; }

if [ "$(head -c2 "$binary")" = MZ ]; then
  arch=windows
else
  arch=$(od -An -j18 -N2 -tu2 "$binary" | tr -d ' ')  # ELF e_machine
  case "$arch" in
    62) arch=x86_64 ;;
    183) arch=aarch64 ;;
    *) fail "$binary is no x86-64 or aarch64 executable, nor a Windows one" ;;
  esac
fi
make_certificates
start_fake
if [ "$arch" = windows ]; then
  command -v wine >/dev/null || fail "wine is not installed (scripts/install-deps.sh --cross)"
  # shellcheck source=wine_prefix.sh
  . "$(dirname "$0")/wine_prefix.sh"
  wine_prefix=$work/wine
  wine_prefix_init "$wine_prefix"
  run_case windows-env "https://127.0.0.1:$port" windows_env_layout
  run_case windows-no-ca "https://127.0.0.1:$port" no_ca_layout
  run_case windows-store "https://127.0.0.1:$port" windows_store_layout
  run_case windows-interrupt "https://127.0.0.1:$port" no_ca_layout
elif [ "$arch" = x86_64 ]; then
  run_case alpine "https://api.ruvo.test:$port" alpine_layout  # the name only in its /etc/hosts
  run_case rhel "https://api.ruvo.test:$port" rhel_layout
  run_case env "https://api.ruvo.test:$port" env_layout
  run_case no-ca "https://api.ruvo.test:$port" no_ca_layout
else
  command -v qemu-aarch64-static >/dev/null || fail "qemu-aarch64-static is not installed"
  run_case qemu-aarch64 "https://127.0.0.1:$port" env_layout
fi
