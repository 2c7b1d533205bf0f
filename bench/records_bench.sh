#!/usr/bin/env bash
# Times `txrv-cli records` on the ledger of 1,000,000 records that txrv-bench-ledger writes,
# and prints the peak memory of each run: streamed JSON, the whole table (one more pass over
# the file per month and column that holds records) and one month and column. Goal: the
# peak memory does not grow with the ledger (a few MB).
#
#   bench/records_bench.sh [--build DIR] [--ledger PATH]
#
# The ledger is kept at PATH (default build/bench/records-bench.DFX) and reused.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
ledger=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --ledger) ledger=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--ledger PATH]" >&2; exit 2 ;;
  esac
done
ledger=${ledger:-$build/bench/records-bench.DFX}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target txrv-cli txrv-bench-ledger >/dev/null
# Writes the ledger when it is missing (and times the totals once, as a reference).
"$build/bench/txrv-bench-ledger" "$ledger" --rounds 1 | tail -n 5

run() {
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s, peak memory %M KB" "$build/cli/txrv-cli" records \
    --ledger "$ledger" --year 2024 "$@" >/dev/null
}
run "JSON, streamed" --json
run "table, every group"
run "table, March column 7" --month 3 --column 7
