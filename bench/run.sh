#!/usr/bin/env bash
# Whole-process benchmarks of terraform-provider-ruvo against real Terraform
# and the fake Ruvo service. Prints one table; see BENCHMARKS.md.
#
#   bench/run.sh [BUILD_DIR]          (or: cmake --build BUILD_DIR --target bench-run)
#
# Environment knobs:
#   SIZES="100 500"      resource counts
#   PARALLELISM=10       terraform -parallelism
#   REPEAT=3             runs of each terraform command; the median is shown
#   STARTS=30            plugin starts for the exec-to-handshake figure
#   STATIC_BUILD_DIR=    a directory holding a statically linked terraform-provider-ruvo
#                        (a -DRUVO_STATIC=ON build), measured beside this build
#   KEEP=1               keep the scratch directory
set -euo pipefail

BUILD_DIR=$(cd "${1:-build}" && pwd)
SIZES=${SIZES:-"100 500"}
PARALLELISM=${PARALLELISM:-10}
REPEAT=${REPEAT:-3}
STARTS=${STARTS:-30}
API_KEY=bench-key

PLUGIN=$BUILD_DIR/terraform-provider-ruvo
FAKE=$BUILD_DIR/tests/fake_ruvo/fake-ruvo
STARTUP=$BUILD_DIR/bench/bench-startup
PROCWATCH=$BUILD_DIR/bench/bench-procwatch
for tool in "$PLUGIN" "$FAKE" "$STARTUP" "$PROCWATCH"; do
  [[ -x $tool ]] || { echo "run.sh: $tool is missing; build the bench-run target" >&2; exit 1; }
done
command -v terraform >/dev/null || { echo "run.sh: terraform is not on PATH" >&2; exit 1; }

SCRATCH=$(mktemp -d /tmp/ruvo-bench-XXXXXX)
FAKE_PID=
cleanup() {
  if [[ -n $FAKE_PID ]]; then kill "$FAKE_PID" 2>/dev/null; wait "$FAKE_PID" 2>/dev/null || true; fi
  [[ -n ${KEEP:-} ]] || rm -rf "$SCRATCH"
}
trap cleanup EXIT

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
field() { sed -n "s/^$2=//p" "$1"; }
calc() { awk "BEGIN {printf \"$1\", $2}"; }

# --- start-up ---------------------------------------------------------------
startup_row() {  # label plugin
  local out libs
  out=$("$STARTUP" "$2" "$STARTS")
  libs=$(ldd "$2" | grep -c '=>' || true)
  printf '  %-28s %8s ms %8s ms %8s ms %8s ms %7s MB %5s\n' "$1" \
    "$(field <(echo "$out") median_ms)" "$(field <(echo "$out") p90_ms)" \
    "$(field <(echo "$out") min_ms)" "$(field <(echo "$out") cpu_median_ms)" \
    "$(calc %.1f "$(field <(echo "$out") vmhwm_kb)/1024")" "$libs"
}

# --- fake service and workspaces -------------------------------------------
"$FAKE" --port 0 --api-key "$API_KEY" >"$SCRATCH/fake.out" 2>"$SCRATCH/fake.err" &
FAKE_PID=$!
for _ in $(seq 100); do grep -q listening "$SCRATCH/fake.out" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -n 's/^listening on 127.0.0.1://p' "$SCRATCH/fake.out")
[[ -n $PORT ]] || { echo "run.sh: fake-ruvo did not start" >&2; cat "$SCRATCH/fake.err" >&2; exit 1; }
BASE_URL=http://127.0.0.1:$PORT

# Kinds of workspace: "ours" (this build's plugin), "static" (the plugin of
# STATIC_BUILD_DIR) and "floor" (terraform_data, no plugin at all).
KINDS="ours floor"
[[ -n ${STATIC_BUILD_DIR:-} ]] && KINDS="ours static floor"
plugin_dir() { [[ $1 == static ]] && echo "$STATIC_BUILD_DIR" || dirname "$PLUGIN"; }

mkdir -p "$SCRATCH/home"
for kind in $KINDS; do
  cat >"$SCRATCH/terraformrc-$kind" <<RC
provider_installation {
  dev_overrides {
    "ruvo/ruvo" = "$(plugin_dir "$kind")"
  }
  direct {}
}
RC
done
tf_env() {  # kind
  echo env HOME="$SCRATCH/home" TF_CLI_CONFIG_FILE="$SCRATCH/terraformrc-$1" CHECKPOINT_DISABLE=1 TF_IN_AUTOMATION=1
}

write_workspace() {  # kind n
  local dir=$SCRATCH/$1-$2
  mkdir -p "$dir"
  if [[ $1 != floor ]]; then
    cat >"$dir/main.tf" <<TF
terraform {
  required_providers {
    ruvo = { source = "ruvo/ruvo" }
  }
}
provider "ruvo" {
  api_key  = "$API_KEY"
  base_url = "$BASE_URL"
}
resource "ruvo_dns_record" "r" {
  count       = $2
  hostname    = "r\${count.index}.zone.test"
  record_type = "A"
  content     = "192.0.2.\${count.index % 250 + 1}"
  ttl         = 300
}
TF
  else
    cat >"$dir/main.tf" <<TF
resource "terraform_data" "r" {
  count = $2
  input = {
    hostname    = "r\${count.index}.zone.test"
    record_type = "A"
    content     = "192.0.2.\${count.index % 250 + 1}"
    ttl         = 300
  }
}
TF
  fi
  echo "$dir"
}

# One terraform command under bench-procwatch; its report is $SCRATCH/reports/<tag>.
measure() {  # kind tag dir expected-exit terraform-args...
  local kind=$1 tag=$2 dir=$3 expected=$4 status=0
  shift 4
  mkdir -p "$SCRATCH/reports"
  (cd "$dir" && $(tf_env "$kind") "$PROCWATCH" --report "$SCRATCH/reports/$tag" -- \
     terraform "$@" -no-color -input=false -parallelism="$PARALLELISM") \
     >"$SCRATCH/reports/$tag.log" 2>&1 || status=$?
  if [[ $status -ne $expected ]]; then
    echo "run.sh: terraform $* in $dir exited $status (expected $expected):" >&2
    tail -30 "$SCRATCH/reports/$tag.log" >&2
    exit 1
  fi
}

for n in $SIZES; do
  for kind in $KINDS; do write_workspace "$kind" "$n" >/dev/null; done
  for r in $(seq "$REPEAT"); do
    # Interleaved so that every kind sees the same machine load.
    curl -fsS -X POST -H "Content-Type: application/json" -d "" "$BASE_URL/_control/reset" >/dev/null
    for kind in $KINDS; do
      rm -f "$SCRATCH/$kind-$n/terraform.tfstate" "$SCRATCH/$kind-$n/terraform.tfstate.backup"
      measure "$kind" "$kind-$n-apply-$r" "$SCRATCH/$kind-$n" 0 apply -auto-approve
    done
    for kind in $KINDS; do
      measure "$kind" "$kind-$n-plan-$r" "$SCRATCH/$kind-$n" 0 plan -detailed-exitcode
    done
  done
done

stat_of() {  # kind n command key
  for r in $(seq "$REPEAT"); do field "$SCRATCH/reports/$1-$2-$3-$r" "$4"; done | median
}

# --- the table --------------------------------------------------------------
echo "terraform-provider-ruvo benchmarks  $(date -u +%Y-%m-%dT%H:%M:%SZ)"
echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "terraform $($(tf_env floor) terraform version | head -1 | cut -d' ' -f2), parallelism $PARALLELISM, median of $REPEAT runs, $STARTS starts"
echo
echo "Start-up: exec to handshake line (Terraform environment, mTLS)"
printf '  %-28s %11s %11s %11s %11s %10s %5s\n' build median p90 min "CPU median" VmHWM libs
startup_row "dynamic ($(basename "$BUILD_DIR"))" "$PLUGIN"
if [[ -n ${STATIC_BUILD_DIR:-} ]]; then
  startup_row "static ($STATIC_BUILD_DIR)" "$STATIC_BUILD_DIR/terraform-provider-ruvo"
fi
echo
echo "Terraform runs: ruvo_dns_record vs terraform_data (the floor), wall seconds"
printf '  %-6s %5s %-6s %8s %8s %7s %10s %12s %8s %8s\n' plugin N cmd time floor ratio \
  "plugin CPU" "CPU/resource" VmHWM RssAnon
for kind in ${KINDS% floor}; do
  for n in $SIZES; do
    for cmd in apply plan; do
      ours=$(stat_of "$kind" "$n" "$cmd" wall_s)
      floor=$(stat_of floor "$n" "$cmd" wall_s)
      cpu=$(stat_of "$kind" "$n" "$cmd" plugin_cpu_s)
      hwm=$(stat_of "$kind" "$n" "$cmd" plugin_vmhwm_kb)
      anon=$(stat_of "$kind" "$n" "$cmd" plugin_rssanon_kb)
      printf '  %-6s %5s %-6s %7.2fs %7.2fs %6.2fx %9.2fs %10.2fms %6.1fMB %6.1fMB\n' "$kind" "$n" \
        "$cmd" "$ours" "$floor" "$(calc %.4f "$ours/$floor")" "$cpu" "$(calc %.4f "1000*$cpu/$n")" \
        "$(calc %.4f "$hwm/1024")" "$(calc %.4f "$anon/1024")"
    done
  done
done
set -- $SIZES
if [[ $# -ge 2 ]]; then
  small=$1 large=${!#}
  echo
  echo "Growth $small -> $large resources (time at $large / time at $small; N grows $(calc %.1f "$large/$small")x)"
  printf '  %-6s %-6s %9s %9s %24s %16s %14s\n' plugin cmd time floor "time per extra resource" \
    "floor per extra" "CPU per extra"
  for kind in ${KINDS% floor}; do
    for cmd in apply plan; do
      o1=$(stat_of "$kind" "$small" "$cmd" wall_s) o2=$(stat_of "$kind" "$large" "$cmd" wall_s)
      f1=$(stat_of floor "$small" "$cmd" wall_s) f2=$(stat_of floor "$large" "$cmd" wall_s)
      c1=$(stat_of "$kind" "$small" "$cmd" plugin_cpu_s) c2=$(stat_of "$kind" "$large" "$cmd" plugin_cpu_s)
      printf '  %-6s %-6s %8.2fx %8.2fx %21.2f ms %13.2f ms %11.2f ms\n' "$kind" "$cmd" \
        "$(calc %.4f "$o2/$o1")" "$(calc %.4f "$f2/$f1")" "$(calc %.4f "1000*($o2-$o1)/($large-$small)")" \
        "$(calc %.4f "1000*($f2-$f1)/($large-$small)")" "$(calc %.4f "1000*($c2-$c1)/($large-$small)")"
    done
  done
fi
