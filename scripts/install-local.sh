#!/usr/bin/env bash
# Installs a built provider where `terraform init` finds it as ruvo/ruvo,
# without dev_overrides:
#
#   scripts/install-local.sh [--plugin-dir DIR] [--cli-config FILE] [--version X.Y.Z] [BINARY]
#
# BINARY defaults to build/terraform-provider-ruvo. DIR defaults to
# ~/.terraform.d/plugins, a mirror Terraform searches by itself; for any other
# DIR, --cli-config writes a CLI configuration (for TF_CLI_CONFIG_FILE) that
# takes ruvo/ruvo from DIR and every other provider from its registry. The
# version defaults to the one stamped in the binary, or 0.0.1 for a
# development build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
plugin_dir="${HOME}/.terraform.d/plugins"
cli_config=""
version=""
binary="$root/build/terraform-provider-ruvo"

while [ $# -gt 0 ]; do
  case "$1" in
    --plugin-dir) plugin_dir=$2; shift 2 ;;
    --cli-config) cli_config=$2; shift 2 ;;
    --version) version=${2#v}; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "install-local: unknown option $1" >&2; exit 2 ;;
    *) binary=$1; shift ;;
  esac
done

if [ ! -x "$binary" ]; then
  echo "install-local: no provider binary at $binary (run ./scripts/build.sh first)" >&2
  exit 1
fi
if [ -z "$version" ]; then
  version=$("$binary" --version | sed -n 's/.* version=v\([0-9]\{1,\}\.[0-9]\{1,\}\.[0-9]\{1,\}\) .*/\1/p')
  # Terraform ignores 0.0.0 in a mirror: it stands for "no version".
  version=${version:-0.0.1}
fi
case "$(uname -m)" in
  x86_64) arch=amd64 ;;
  aarch64|arm64) arch=arm64 ;;
  *) arch=$(uname -m) ;;
esac
platform="$(uname -s | tr '[:upper:]' '[:lower:]')_${arch}"

mkdir -p "$plugin_dir"
plugin_dir=$(cd "$plugin_dir" && pwd)
target_dir="$plugin_dir/registry.terraform.io/ruvo/ruvo/$version/$platform"
mkdir -p "$target_dir"
install -m 0755 "$binary" "$target_dir/terraform-provider-ruvo_v$version"

if [ -n "$cli_config" ]; then
  cat >"$cli_config" <<CONFIG
provider_installation {
  filesystem_mirror {
    path    = "$plugin_dir"
    include = ["registry.terraform.io/ruvo/ruvo"]
  }
  direct {
    exclude = ["registry.terraform.io/ruvo/ruvo"]
  }
}
CONFIG
fi
echo "installed ruvo/ruvo $version ($platform) into $target_dir"
