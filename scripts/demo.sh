#!/usr/bin/env bash
# The quickstart demo: installs the dependencies, builds the provider and the
# fake Ruvo service, installs the provider into a private plugin mirror, and
# runs examples/quickstart with real Terraform against the fake service on
# 127.0.0.1: init, apply, outputs, destroy. Everything it writes lives in a
# temporary directory that is removed at the end (KEEP_DEMO=1 keeps it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

step() { printf '\n==> %s\n' "$*"; }

if ! command -v terraform >/dev/null 2>&1; then
  echo "demo: terraform is not on PATH; install Terraform 1.11 or later first" >&2
  exit 1
fi

step "Installing dependencies"
./scripts/install-deps.sh

step "Building the provider and the fake Ruvo service"
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Debug}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target terraform-provider-ruvo fake-ruvo
provider_bin="$build_dir/terraform-provider-ruvo"
fake_bin="$build_dir/tests/fake_ruvo/fake-ruvo"
"$provider_bin" --version

work=$(mktemp -d "${TMPDIR:-/tmp}/ruvo-demo-XXXXXX")
fake_pid=""
applied=0
cleanup() {
  status=$?
  if [ "$applied" = 1 ]; then
    step "Destroying what the demo created (after a failure)"
    (cd "$work/quickstart" && terraform destroy -auto-approve -input=false -no-color) || true
  fi
  if [ -n "$fake_pid" ]; then
    kill "$fake_pid" 2>/dev/null || true
    wait "$fake_pid" 2>/dev/null || true
  fi
  if [ "${KEEP_DEMO:-}" = 1 ]; then echo "demo: kept $work"; else rm -rf "$work"; fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private Terraform home: no user configuration, no credentials, no cache.
mkdir -p "$work/home"
export HOME="$work/home"
export TF_CLI_CONFIG_FILE="$work/terraformrc"
export CHECKPOINT_DISABLE=1
export TF_IN_AUTOMATION=1
unset TF_PLUGIN_CACHE_DIR TF_DATA_DIR

step "Installing the provider into a local plugin mirror"
./scripts/install-local.sh --plugin-dir "$work/plugins" --cli-config "$TF_CLI_CONFIG_FILE" "$provider_bin"

step "Starting the fake Ruvo service"
export RUVO_API_KEY="demo-key-$RANDOM$RANDOM"
"$fake_bin" --port 0 --api-key "$RUVO_API_KEY" >"$work/fake-ruvo.log" 2>&1 &
fake_pid=$!
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]\{1,\}\)$/\1/p' "$work/fake-ruvo.log")
  [ -n "$port" ] && break
  kill -0 "$fake_pid" 2>/dev/null || { cat "$work/fake-ruvo.log" >&2; exit 1; }
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "demo: the fake Ruvo service did not start" >&2
  exit 1
fi
export TF_VAR_base_url="http://127.0.0.1:$port"
echo "fake Ruvo service on $TF_VAR_base_url"

cp -R examples/quickstart "$work/quickstart"
cd "$work/quickstart"

step "terraform init"
terraform init -input=false -no-color

step "terraform apply"
applied=1
terraform apply -auto-approve -input=false -no-color

step "terraform output"
terraform output -no-color

step "terraform destroy"
terraform destroy -auto-approve -input=false -no-color
applied=0

step "Done: the quickstart applied and destroyed cleanly"
