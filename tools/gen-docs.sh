#!/bin/sh
# Generates the registry documentation from the built provider:
#   tools/gen-docs.sh PROVIDER_BINARY DOCS_GEN OUT_DIR
#   tools/gen-docs.sh --check PROVIDER_BINARY DOCS_GEN   (docs/ is up to date?)
# Terraform itself reports the provider's schema (through a dev override in a
# private CLI configuration); docs_gen renders it with the examples/ files.
# --check exits 77 (skipped) without terraform, unless CI is set.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--check" ] && [ $# -eq 3 ]; then
  if ! command -v terraform >/dev/null 2>&1; then
    echo "terraform is not on PATH" >&2
    if [ -n "${CI:-}" ]; then exit 1; else exit 77; fi
  fi
  fresh=$(mktemp -d)
  trap 'rm -rf "$fresh"' EXIT INT TERM
  "$0" "$2" "$3" "$fresh"
  # docs/publishing.md is the maintainers' own, not generated.
  if ! diff -ru -x publishing.md "$root/docs" "$fresh"; then
    echo "docs/ is out of date: run cmake --build <build dir> --target docs" >&2
    exit 1
  fi
  exit 0
fi
if [ $# -ne 3 ]; then
  echo "usage: $0 PROVIDER_BINARY DOCS_GEN OUT_DIR | --check PROVIDER_BINARY DOCS_GEN" >&2
  exit 2
fi
provider_dir=$(cd "$(dirname "$1")" && pwd)
docs_gen=$2
out=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cat >"$work/terraformrc" <<RC
provider_installation {
  dev_overrides { "ruvo/ruvo" = "$provider_dir" }
  direct {}
}
RC
cat >"$work/main.tf" <<'TF'
terraform {
  required_providers {
    ruvo = { source = "ruvo/ruvo" }
  }
}
TF
(cd "$work" && HOME="$work" TF_CLI_CONFIG_FILE="$work/terraformrc" CHECKPOINT_DISABLE=1 \
  terraform providers schema -json >"$work/schema.json")

rm -rf "$out/index.md" "$out/resources" "$out/data-sources" "$out/ephemeral-resources" \
  "$out/functions" "$out/guides"
mkdir -p "$out"
"$docs_gen" "$work/schema.json" "$root/examples" "$out"
