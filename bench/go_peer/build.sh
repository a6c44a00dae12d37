#!/usr/bin/env bash
# Builds bench-go-peer from Debian's Go packages alone (GOPATH mode against
# /usr/share/gocode, no module proxy), with its tfplugin6 code generated from
# our own framework/proto/tfplugin6.proto:
#
#   bench/go_peer/build.sh OUT_DIR
#
# Writes OUT_DIR/terraform-provider-ruvo, the name Terraform looks for,
# linked as Go providers are released (static, no symbol table).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
for tool in go protoc-gen-go protoc-gen-go-grpc; do
  command -v "$tool" >/dev/null || { echo "go_peer: $tool is missing (scripts/install-deps.sh --bench)" >&2; exit 1; }
done

gopath=$out/gopath
generated=$gopath/src/ruvo.bench/tfplugin6
mkdir -p "$generated"
module=Mtfplugin6.proto=ruvo.bench/tfplugin6
protoc -I "$here/../../framework/proto" --go_out="$generated" --go_opt=paths=source_relative \
  --go_opt="$module" --go-grpc_out="$generated" --go-grpc_opt=paths=source_relative \
  --go-grpc_opt="$module" tfplugin6.proto

cd "$here"
GO111MODULE=off GOPROXY=off GOFLAGS= GOPATH="$gopath:/usr/share/gocode" GOCACHE="$out/gocache" \
  CGO_ENABLED=0 go build -trimpath -ldflags="-s -w" -o "$out/terraform-provider-ruvo" .
