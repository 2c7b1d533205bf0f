#!/usr/bin/env bash
# The pool of offices side by side with one office, in one run on one machine: `fill --all
# --kind both` over N sample firms (2 N statements) and `overview --kind both` of them, each
# with --offices 1 and --offices 2, and the ratio two/one. With --long M, then M statements in
# one run (M/2 firms, two offices): the offices' memory after the first 100 statements and at
# the end.
#
#   bench/pool_bench.sh [--build DIR] [--firms N] [--long M]
#
# The offices are the script's own, headless, on pipes and profiles of their own; started by a
# first fill (not timed) and stopped at the end. The user's office is not touched.
# Goals: 200 statements under 10 s and two/one at most 0.6; overview under 6 s and two/one at
# most 0.6; over 1,000 statements the memory at the end within 10 % of that after 100.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
firms=100
long=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --firms) firms=$2; shift 2 ;;
    --long) long=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--firms N] [--long M]" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/office.sh
source bench/office.sh
build_targets txrv-cli txrv-sample-workdir
own_office_in_work_folder pool
base_pipe=$pipe
# Both offices of the pool are stopped at the end.
trap 'pipe=$base_pipe; stop_office; pipe=${base_pipe}_1; stop_office; rm -rf "$work"' EXIT

sample() { "$build/tools/sample_workdir/txrv-sample-workdir" "$1" --firms "$2" >/dev/null; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

# Both offices started, outside the timing.
sample "$work/warm" 4
(cd "$work/warm" && "$cli" fill --all --kind both --offices 2 >/dev/null 2>&1) || true

declare -A fill overview
for offices in 1 2; do
  dir="$work/fill$offices"
  sample "$dir" "$firms"
  start=$EPOCHREALTIME
  (cd "$dir" && "$cli" fill --all --kind both --offices "$offices" >"$work/out" 2>&1) ||
    { echo "fill with $offices offices failed:" >&2; tail -3 "$work/out" >&2; }
  fill[$offices]=$(seconds "$start" "$EPOCHREALTIME")
  start=$EPOCHREALTIME
  (cd "$dir" && "$cli" overview --kind both --offices "$offices" >"$work/out" 2>&1) ||
    { echo "overview with $offices offices failed:" >&2; tail -3 "$work/out" >&2; }
  overview[$offices]=$(seconds "$start" "$EPOCHREALTIME")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b / a }'; }
printf 'fill --all, %d statements: one office %s s, two offices %s s, two/one %s (goals: under 10 s, at most 0.6)\n' \
  "$((2 * firms))" "${fill[1]}" "${fill[2]}" "$(ratio "${fill[1]}" "${fill[2]}")"
printf 'overview, %d firms: one office %s s, two offices %s s, two/one %s (goals: under 6 s, at most 0.6)\n' \
  "$firms" "${overview[1]}" "${overview[2]}" "$(ratio "${overview[1]}" "${overview[2]}")"

if [ "$long" -gt 0 ]; then
  rss_mb() {  # the resident memory of both offices together, in MB
    local total=0 pid
    for p in "$base_pipe" "${base_pipe}_1"; do
      pid=$(pipe=$p office_pid)
      [ -n "$pid" ] && total=$((total + $(ps -o rss= -p "$pid" | tr -d ' ')))
    done
    echo $((total / 1024))
  }
  dir="$work/long"
  sample "$dir" "$((long / 2))"
  # The memory after every 100 statements, to tell growth that settles from growth that goes on.
  (cd "$dir" && "$cli" fill --all --kind both --offices 2 2>&1) | while IFS= read -r line; do
    case "$line" in *"  KPiR  "* | *"  PiR  "*) done=$((${done:-0} + 1)) ;; *) continue ;; esac
    [ $((done % 100)) -eq 0 ] && echo "$done $(rss_mb)" >>"$work/memory"
  done
  end=$(rss_mb)
  after100=$(awk '$1 == 100 { print $2 }' "$work/memory" 2>/dev/null)
  printf 'offices memory over %d statements: %s MB after 100, %s MB at the end (goal: within 10 %%)\n' \
    "$long" "${after100:-?}" "$end"
  printf '  after each 100 statements (MB):'
  awk '{ printf " %s", $2 } END { print "" }' "$work/memory" 2>/dev/null
fi
echo "($(nproc) cores, load now $(cut -d' ' -f1 /proc/loadavg))"
