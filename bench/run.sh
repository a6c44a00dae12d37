#!/usr/bin/env bash
# Whole-process benchmarks of terraform-provider-ruvo against real Terraform
# and the fake Ruvo service, beside a Go plugin of the same schema (the "go"
# peer, bench/go_peer) and Terraform's built-in terraform_data (the floor).
# Prints the tables; see BENCHMARKS.md.
#
#   bench/run.sh [BUILD_DIR]          (or: cmake --build BUILD_DIR --target bench-run)
#
# Environment knobs:
#   SIZES="100 500 1000" resource counts
#   LATENCY_MS=0         every request to the fake service answered this much later
#   PARALLELISM=10       terraform -parallelism
#   REPEAT=3             runs of each terraform command; the median is shown
#   REPEAT_LARGE=1       runs for sizes above 500
#   STARTS=30            plugin starts for the exec-to-handshake figure
#   STATIC_BUILD_DIR=    a directory holding a statically linked terraform-provider-ruvo
#                        (a -DRUVO_STATIC=ON build), measured beside this build
#   BASELINE_BUILD_DIR=  a directory holding the terraform-provider-ruvo of an earlier
#                        commit, measured beside this build as "before"
#   GO_PEER_DIR=         the Go peer's directory (default BUILD_DIR/bench/go-peer, the
#                        bench-go-peer target); measured when it holds the plugin
#   RATE_LIMIT=0         the fake service admits this many requests per second (token
#                        bucket; 0: no limit) and answers the rest 429
#   RATE_BURST=10        the bucket's size
#   RATE_RETRY_AFTER=1   the 429s' Retry-After in seconds (empty: none)
#   PLOT=FILE.svg        wall time against N for each plugin and the floor (gnuplot)
#   KEEP=1               keep the scratch directory
set -euo pipefail

BUILD_DIR=$(cd "${1:-build}" && pwd)
SIZES=${SIZES:-"100 500 1000"}
LATENCY_MS=${LATENCY_MS:-0}
PARALLELISM=${PARALLELISM:-10}
REPEAT=${REPEAT:-3}
REPEAT_LARGE=${REPEAT_LARGE:-1}
STARTS=${STARTS:-30}
RATE_LIMIT=${RATE_LIMIT:-0}
RATE_BURST=${RATE_BURST:-10}
RATE_RETRY_AFTER=${RATE_RETRY_AFTER-1}
API_KEY=bench-key

PLUGIN=$BUILD_DIR/terraform-provider-ruvo
FAKE=$BUILD_DIR/tests/fake_ruvo/fake-ruvo
STARTUP=$BUILD_DIR/bench/bench-startup
PROCWATCH=$BUILD_DIR/bench/bench-procwatch
GO_PEER_DIR=${GO_PEER_DIR:-$BUILD_DIR/bench/go-peer}
for tool in "$PLUGIN" "$FAKE" "$STARTUP" "$PROCWATCH"; do
  [[ -x $tool ]] || { echo "run.sh: $tool is missing; build the bench-run target" >&2; exit 1; }
done
command -v terraform >/dev/null || { echo "run.sh: terraform is not on PATH" >&2; exit 1; }
if [[ -n ${PLOT:-} ]] && ! command -v gnuplot >/dev/null; then
  echo "run.sh: PLOT needs gnuplot (scripts/install-deps.sh --bench)" >&2; exit 1
fi
PLOT=${PLOT:+$(realpath -m "$PLOT")}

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
  libs=$(ldd "$2" 2>/dev/null | grep -c '=>' || true)
  printf '  %-28s %8s ms %8s ms %8s ms %8s ms %7s MB %5s\n' "$1" \
    "$(field <(echo "$out") median_ms)" "$(field <(echo "$out") p90_ms)" \
    "$(field <(echo "$out") min_ms)" "$(field <(echo "$out") cpu_median_ms)" \
    "$(calc %.1f "$(field <(echo "$out") vmhwm_kb)/1024")" "$libs"
}

# --- fake service and workspaces -------------------------------------------
# Kinds of workspace: "ours" (this build's plugin), "static" and "before" (the
# plugins of STATIC_BUILD_DIR and BASELINE_BUILD_DIR), "go" (the Go peer,
# which answers from memory) and "floor" (terraform_data, no plugin at all).
# Each kind that talks to the service has a zone of its own, so that no
# kind's record list holds another's records.
SERVICE_KINDS="ours"
[[ -n ${STATIC_BUILD_DIR:-} ]] && SERVICE_KINDS="$SERVICE_KINDS static"
[[ -n ${BASELINE_BUILD_DIR:-} ]] && SERVICE_KINDS="$SERVICE_KINDS before"
PLUGIN_KINDS=$SERVICE_KINDS
GO_PEER_NOTE="go peer: not measured, $GO_PEER_DIR holds no terraform-provider-ruvo (the bench-go-peer target)"
if [[ -x $GO_PEER_DIR/terraform-provider-ruvo ]]; then
  PLUGIN_KINDS="$PLUGIN_KINDS go"
  GO_PEER_NOTE="go peer: $GO_PEER_DIR, $(go version 2>/dev/null | cut -d' ' -f3)"
fi
KINDS="$PLUGIN_KINDS floor"
plugin_dir() {
  case $1 in
    static) echo "$STATIC_BUILD_DIR" ;;
    before) echo "$BASELINE_BUILD_DIR" ;;
    go) echo "$GO_PEER_DIR" ;;
    *) dirname "$PLUGIN" ;;
  esac
}
talks_to_service() { [[ " $SERVICE_KINDS " == *" $1 "* ]]; }
# Each kind's zone, of one length for all: Terraform writes the whole state
# after each change, so a longer name costs it more at every write.
zone_of() {  # kind
  local index=1 kind
  for kind in $KINDS; do
    [[ $kind == "$1" ]] && { echo "k$index.test"; return; }
    index=$((index + 1))
  done
}

domains=
id=1
for kind in $SERVICE_KINDS; do
  domains+="${domains:+,}{\"id\": $id, \"name\": \"$(zone_of "$kind")\"}"
  id=$((id + 1))
done
echo "{\"domains\": [$domains], \"records\": []}" >"$SCRATCH/seed.json"

"$FAKE" --port 0 --api-key "$API_KEY" --seed "$SCRATCH/seed.json" --latency-ms "$LATENCY_MS" \
  >"$SCRATCH/fake.out" 2>"$SCRATCH/fake.err" &
FAKE_PID=$!
for _ in $(seq 100); do grep -q listening "$SCRATCH/fake.out" 2>/dev/null && break; sleep 0.05; done
PORT=$(sed -n 's/^listening on 127.0.0.1://p' "$SCRATCH/fake.out")
[[ -n $PORT ]] || { echo "run.sh: fake-ruvo did not start" >&2; cat "$SCRATCH/fake.err" >&2; exit 1; }
BASE_URL=http://127.0.0.1:$PORT
control() { curl -fsS -X "$1" -H "Content-Type: application/json" -d "${3:-}" "$BASE_URL/_control/$2"; }
# Also resets the count of 429s.
set_rate_limit() {
  control POST rate-limit \
    "{\"perSecond\": $RATE_LIMIT, \"burst\": $RATE_BURST${RATE_RETRY_AFTER:+, \"retryAfter\": $RATE_RETRY_AFTER}}" \
    >/dev/null
}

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
variable "ttl" { default = 300 }
resource "ruvo_dns_record" "r" {
  count       = $2
  hostname    = "r\${count.index}.$(zone_of "$1")"
  record_type = "A"
  content     = "192.0.2.\${count.index % 250 + 1}"
  ttl         = var.ttl
}
TF
  else
    cat >"$dir/main.tf" <<TF
variable "ttl" { default = 300 }
resource "terraform_data" "r" {
  count = $2
  input = {
    hostname    = "r\${count.index}.$(zone_of floor)"
    record_type = "A"
    content     = "192.0.2.\${count.index % 250 + 1}"
    ttl         = var.ttl
  }
}
TF
  fi
  echo "$dir"
}

# One terraform command under bench-procwatch; its report is
# $SCRATCH/reports/<tag>, with the requests the fake service received during
# it ("requests=", and by route in <tag>.requests) and how many of them it
# answered 429 ("throttled=").
measure() {  # kind tag dir expected-exit terraform-args...
  local kind=$1 tag=$2 dir=$3 expected=$4 status=0
  shift 4
  mkdir -p "$SCRATCH/reports"
  control POST reset-log >/dev/null
  set_rate_limit
  (cd "$dir" && $(tf_env "$kind") "$PROCWATCH" --report "$SCRATCH/reports/$tag" -- \
     terraform "$@" -no-color -input=false -parallelism="$PARALLELISM") \
     >"$SCRATCH/reports/$tag.log" 2>&1 || status=$?
  if [[ $status -ne $expected ]]; then
    echo "run.sh: terraform $* in $dir exited $status (expected $expected):" >&2
    tail -30 "$SCRATCH/reports/$tag.log" >&2
    exit 1
  fi
  control GET log/counts >"$SCRATCH/reports/$tag.requests"
  echo "requests=$(sed -n 's/.*"total":\([0-9]*\).*/\1/p' "$SCRATCH/reports/$tag.requests")" \
    >>"$SCRATCH/reports/$tag"
  echo "throttled=$(control GET rate-limit | sed -n 's/.*"throttled":\([0-9]*\).*/\1/p')" \
    >>"$SCRATCH/reports/$tag"
}

# The service must hold each record of a plugin kind's zone exactly once.
expect_records() {  # kind n
  local names all zone
  zone=$(zone_of "$1")
  names=$(control GET records | { grep -o "\"hostname\":\"r[0-9]*\.${zone//./\\.}\"" || true; })
  all=$(grep -c . <<<"$names" || true)
  if [[ $all -ne $2 || $(sort -u <<<"$names" | grep -c .) -ne $2 ]]; then
    echo "run.sh: the service holds $all records of $zone, expected $2, each once" >&2
    exit 1
  fi
}

# "plan-nr" is plan -refresh=false: no ReadResource calls, the state as stored.
COMMANDS="apply plan plan-nr update destroy"
repeats_of() { if [[ $1 -gt 500 ]]; then echo "$REPEAT_LARGE"; else echo "$REPEAT"; fi; }
# The kinds in round r's order: each round starts one kind later, so that no
# kind always runs first (on a cold page cache) or right after another's
# heaviest command.
kinds_of_round() {  # r
  local kinds=($KINDS)
  local shift=$(( ($1 - 1) % ${#kinds[@]} ))
  echo "${kinds[@]:shift}" "${kinds[@]:0:shift}"
}

for n in $SIZES; do
  for kind in $KINDS; do write_workspace "$kind" "$n" >/dev/null; done
  for r in $(seq "$(repeats_of "$n")"); do
    # Interleaved so that every kind sees the same machine load.
    control POST reset >/dev/null
    kinds=$(kinds_of_round "$r")
    for kind in $kinds; do
      rm -f "$SCRATCH/$kind-$n/terraform.tfstate" "$SCRATCH/$kind-$n/terraform.tfstate.backup"
      measure "$kind" "$kind-$n-apply-$r" "$SCRATCH/$kind-$n" 0 apply -auto-approve
      ! talks_to_service "$kind" || expect_records "$kind" "$n"
    done
    for kind in $kinds; do
      measure "$kind" "$kind-$n-plan-$r" "$SCRATCH/$kind-$n" 0 plan -detailed-exitcode
    done
    for kind in $kinds; do
      measure "$kind" "$kind-$n-plan-nr-$r" "$SCRATCH/$kind-$n" 0 plan -refresh=false -detailed-exitcode
    done
    # Every record's TTL changes: one update each.
    for kind in $kinds; do
      measure "$kind" "$kind-$n-update-$r" "$SCRATCH/$kind-$n" 0 apply -auto-approve -var ttl=600
      ! talks_to_service "$kind" || expect_records "$kind" "$n"
    done
    for kind in $kinds; do
      measure "$kind" "$kind-$n-destroy-$r" "$SCRATCH/$kind-$n" 0 destroy -auto-approve -var ttl=600
      ! talks_to_service "$kind" || expect_records "$kind" 0
    done
  done
done

stat_of() {  # kind n command key
  for r in $(seq "$(repeats_of "$2")"); do field "$SCRATCH/reports/$1-$2-$3-$r" "$4"; done | median
}
# The median of the per-round ratios of one kind's figure to another's (the
# floor's, the Go peer's): each round ran every kind back to back, so a slow
# spell of the machine weighs on both sides of a ratio.
paired_ratio_of() {  # kind n command [key [other-kind]]
  local key=${4:-wall_s} other=${5:-floor}
  for r in $(seq "$(repeats_of "$2")"); do
    # A figure of 0 (a CPU time under the sampling's resolution) has no ratio.
    awk -v a="$(field "$SCRATCH/reports/$1-$2-$3-$r" "$key")" \
      -v b="$(field "$SCRATCH/reports/$other-$2-$3-$r" "$key")" 'BEGIN {if (b > 0) printf "%.4f\n", a / b}'
  done | median
}
# Terraform's own CPU: the command's, without its plugins'.
terraform_cpu_of() {  # kind n command
  stat_of "$1" "$2" "$3" command_cpu_s
}

# --- the table --------------------------------------------------------------
echo "terraform-provider-ruvo benchmarks  $(date -u +%Y-%m-%dT%H:%M:%SZ)"
echo "machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "terraform $($(tf_env floor) terraform version | head -1 | cut -d' ' -f2), parallelism $PARALLELISM," \
  "service latency $LATENCY_MS ms, median of $REPEAT runs ($REPEAT_LARGE above N = 500), $STARTS starts"
echo "$GO_PEER_NOTE"
if [[ $RATE_LIMIT != 0 ]]; then
  echo "service rate limit: $RATE_LIMIT requests/s, burst $RATE_BURST, Retry-After ${RATE_RETRY_AFTER:-none};" \
    "limit floor = requests answered (all but the 429s) / rate"
fi
echo
echo "Start-up: exec to handshake line (Terraform environment, mTLS)"
printf '  %-28s %11s %11s %11s %11s %10s %5s\n' build median p90 min "CPU median" VmHWM libs
for kind in $PLUGIN_KINDS; do
  startup_row "$kind ($(basename "$(plugin_dir "$kind")"))" "$(plugin_dir "$kind")/terraform-provider-ruvo"
done
echo
echo "Terraform runs: ruvo_dns_record vs terraform_data (the floor), wall seconds"
printf '  %-6s %5s %-7s %8s %6s %8s %8s %7s %7s %10s %12s %8s %8s %8s %10s\n' plugin N cmd "req/rec" 429s time \
  floor ratio paired "plugin CPU" "CPU/resource" "TF CPU" VmHWM RssAnon "vs limit"
for kind in $PLUGIN_KINDS; do
  for n in $SIZES; do
    for cmd in $COMMANDS; do
      ours=$(stat_of "$kind" "$n" "$cmd" wall_s)
      floor=$(stat_of floor "$n" "$cmd" wall_s)
      requests=$(stat_of "$kind" "$n" "$cmd" requests)
      cpu=$(stat_of "$kind" "$n" "$cmd" plugin_cpu_s)
      hwm=$(stat_of "$kind" "$n" "$cmd" plugin_vmhwm_kb)
      anon=$(stat_of "$kind" "$n" "$cmd" plugin_rssanon_kb)
      throttled=$(stat_of "$kind" "$n" "$cmd" throttled)
      vs_limit=-
      if [[ $RATE_LIMIT != 0 ]] && [[ $(calc %d "$requests-$throttled") -gt 0 ]]; then
        vs_limit=$(calc %.2fx "$ours/(($requests-$throttled)/$RATE_LIMIT)")
      fi
      printf '  %-6s %5s %-7s %8.2f %6d %7.2fs %7.2fs %6.2fx %6.2fx %9.2fs %10.2fms %7.2fs %6.1fMB %6.1fMB %10s\n' \
        "$kind" "$n" "$cmd" "$(calc %.4f "$requests/$n")" "$throttled" "$ours" "$floor" \
        "$(calc %.4f "$ours/$floor")" "$(paired_ratio_of "$kind" "$n" "$cmd")" "$cpu" \
        "$(calc %.4f "1000*$cpu/$n")" "$(terraform_cpu_of "$kind" "$n" "$cmd")" \
        "$(calc %.4f "$hwm/1024")" "$(calc %.4f "$anon/1024")" "$vs_limit"
    done
  done
done
if [[ " $PLUGIN_KINDS " == *" go "* ]]; then
  echo
  echo "Against the Go peer: medians of the per-round ratios, wall time (Terraform's CPU, plugin CPU)"
  printf '  %-6s %-7s' plugin cmd
  for n in $SIZES; do printf ' %26s' "N = $n"; done
  echo
  for kind in $SERVICE_KINDS; do
    for cmd in $COMMANDS; do
      printf '  %-6s %-7s' "$kind" "$cmd"
      for n in $SIZES; do
        printf ' %26s' "$(calc %.2fx "$(paired_ratio_of "$kind" "$n" "$cmd" wall_s go)") ($(
          calc %.2fx "$(paired_ratio_of "$kind" "$n" "$cmd" command_cpu_s go)"), $(
          calc %.2fx "$(paired_ratio_of "$kind" "$n" "$cmd" plugin_cpu_s go)"))"
      done
      echo
    done
  done
fi

set -- $SIZES
if [[ $# -ge 2 ]]; then
  small=$1 large=${!#}
  echo
  echo "Growth $small -> $large resources (time at $large / time at $small; N grows $(calc %.1f "$large/$small")x)"
  printf '  %-6s %-7s %9s %9s %24s %16s %14s\n' plugin cmd time floor "time per extra resource" \
    "floor per extra" "CPU per extra"
  for kind in $PLUGIN_KINDS; do
    for cmd in $COMMANDS; do
      o1=$(stat_of "$kind" "$small" "$cmd" wall_s) o2=$(stat_of "$kind" "$large" "$cmd" wall_s)
      f1=$(stat_of floor "$small" "$cmd" wall_s) f2=$(stat_of floor "$large" "$cmd" wall_s)
      c1=$(stat_of "$kind" "$small" "$cmd" plugin_cpu_s) c2=$(stat_of "$kind" "$large" "$cmd" plugin_cpu_s)
      printf '  %-6s %-7s %8.2fx %8.2fx %21.2f ms %13.2f ms %11.2f ms\n' "$kind" "$cmd" \
        "$(calc %.4f "$o2/$o1")" "$(calc %.4f "$f2/$f1")" "$(calc %.4f "1000*($o2-$o1)/($large-$small)")" \
        "$(calc %.4f "1000*($f2-$f1)/($large-$small)")" "$(calc %.4f "1000*($c2-$c1)/($large-$small)")"
    done
  done
fi

# --- the plot ---------------------------------------------------------------
if [[ -n ${PLOT:-} ]]; then
  # One row per N: for each command, the wall time of each kind, floor last,
  # then under a rate limit the limit's own floor for this build's requests.
  data=$SCRATCH/plot.dat
  for n in $SIZES; do
    row=$n
    for cmd in $COMMANDS; do
      for kind in $KINDS; do row+=" $(stat_of "$kind" "$n" "$cmd" wall_s)"; done
      if [[ $RATE_LIMIT != 0 ]]; then
        answered=$(calc %.4f "$(stat_of ours "$n" "$cmd" requests)-$(stat_of ours "$n" "$cmd" throttled)")
        row+=" $(calc %.4f "$answered/$RATE_LIMIT")"
      fi
    done
    echo "$row"
  done >"$data"
  title="service latency $LATENCY_MS ms, parallelism $PARALLELISM"
  [[ $RATE_LIMIT != 0 ]] && title+=", limit $RATE_LIMIT requests/s (burst $RATE_BURST)"
  {
    set -- $COMMANDS
    echo "set terminal svg size $((350 * $#)),380 dynamic font 'sans,11'"
    echo "set output '$PLOT'"
    echo "set multiplot layout 1,$# title 'Wall time against N: $title'"
    echo "set xlabel 'records (N)'; set ylabel 'seconds'; set key top left; set grid"
    set -- $SIZES
    echo "set logscale x; set xtics ($(echo $SIZES | tr ' ' ',')); set xrange [$1*0.8:${!#}*1.25]"
    col=2
    for cmd in $COMMANDS; do
      echo "set title '$cmd'"
      plot="plot"
      for kind in $KINDS; do
        case $kind in
          floor) label="floor (terraform_data)" ;;
          go) label="Go peer" ;;
          static) label="static (release binary)" ;;
          *) label=$kind ;;
        esac
        plot+=" '$data' using 1:$col with linespoints title '$label',"
        col=$((col + 1))
      done
      if [[ $RATE_LIMIT != 0 ]]; then
        plot+=" '$data' using 1:$col with lines dashtype 2 title 'limit floor (answered / rate)',"
        col=$((col + 1))
      fi
      echo "${plot%,}"
    done
    echo "unset multiplot"
  } | gnuplot
  echo
  echo "plot: $PLOT"
fi
