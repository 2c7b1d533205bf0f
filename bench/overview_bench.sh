#!/usr/bin/env bash
# Times `txrv-cli overview --kind both` over a working directory of N sample firms (2 N
# statements, all filled beforehand, untimed) with the office running: each of R runs, the
# best and the median, and the processor time txrv-cli spent.
#
#   bench/overview_bench.sh [--build DIR] [--firms N] [--runs R]
#
# The office is one of the script's own, headless, on a pipe and profile of its own; it is
# started by the untimed fill and stopped at the end. The user's office is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
firms=100
runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --firms) firms=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--firms N] [--runs R]" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/office.sh
source bench/office.sh
build_targets txrv-cli txrv-sample-workdir
own_office_in_work_folder overview

"$build/tools/sample_workdir/txrv-sample-workdir" "$work/dir" --firms "$firms" >/dev/null
# Every statement saved, so that each run reads all 2 N of them.
(cd "$work/dir" && "$cli" fill --all --kind both >/dev/null) || {
  echo "the fill before the overview failed" >&2
  exit 1
}
[ -n "$(office_pid)" ] || { echo "the office did not start" >&2; exit 1; }

times_file="$work/times"
for _ in $(seq "$runs"); do
  start=$EPOCHREALTIME
  (cd "$work/dir" && "$cli" overview --kind both >"$work/out")
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f\n", b - a }' >>"$times_file"
done
tail -n 1 "$work/out"
sort -n "$times_file" | awk -v firms="$firms" '
  { t[++n] = $1 }
  END {
    median = n % 2 ? t[(n + 1) / 2] : (t[n / 2] + t[n / 2 + 1]) / 2
    printf "overview of %d firms (%d statements): best %.1f s, median %.1f s over %d runs\n", firms, 2 * firms, t[1], median, n
    printf "goal for 100 firms: under 20 s\n"
  }'
echo "($(nproc) cores, load now $(cut -d' ' -f1 /proc/loadavg))"
