#!/usr/bin/env bash
# Times `txrv-cli fill` for one firm with a ledger of 10,000 records: the first run that has
# to start the office (cold), then runs with the office already running (warm), both for a
# new statement made from the template and for a statement that is open in the office already.
#
#   bench/fill_bench.sh [--build DIR] [--runs N] [--records N] [--stop-running-office]
#
# A cold start is measured only when no office listens on this user's pipe, or when
# --stop-running-office allows the script to stop the one that does. The office the script
# starts is stopped again at the end; one it found running is left running.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
runs=7
records=10000
stop_running=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --records) records=$2; shift 2 ;;
    --stop-running-office) stop_running=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--records N] [--stop-running-office]" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/office.sh
source bench/office.sh
build_targets txrv-cli txrv-bench-ledger
pipe=${TXRV_OFFICE_PIPE:-txrv_office_$(id -u)}

work=$(mktemp -d "${TMPDIR:-/tmp}/txrv-fill-bench-XXXXXX")
started_office=0
cleanup() {
  if [ "$started_office" = 1 ]; then stop_office; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A working directory of one firm: the templates, an entity file, a ledger of the year 2024.
cp templates/KPiR-XRV.xls templates/PiR-wPM.xls "$work/"
mkdir "$work/Bench2024"
printf '[Podmiot]\r\nNIP    =526-000-12-34\r\nPNa    =Bench Sp. z o.o.\r\n' >"$work/Bench2024/Podmiot1.TXT"
"$build/bench/txrv-bench-ledger" "$work/Bench2024/KSIEGA.DFX" --records "$records" --rounds 1 >/dev/null

now_ms() { date +%s%3N; }
# Runs one fill and prints its wall-clock milliseconds.
fill_ms() {
  local start end
  start=$(now_ms)
  (cd "$work" && "$cli" fill --firm Bench2024 "$@" >/dev/null) || { echo "txrv-cli fill failed" >&2; exit 1; }
  end=$(now_ms)
  echo $((end - start))
}
# min and median of the numbers given.
summary() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "min %d ms, median %d ms", v[1], (NR%2 ? v[(NR+1)/2] : int((v[NR/2]+v[NR/2+1])/2))}'; }

echo "ledger: $records records ($(stat -c %s "$work/Bench2024/KSIEGA.DFX") bytes), $runs warm runs each"

if [ -n "$(office_pid)" ]; then
  if [ "$stop_running" = 1 ]; then
    echo "stopping the office running on $pipe (--stop-running-office)"
    stop_office
  fi
fi
if [ -z "$(office_pid)" ]; then
  started_office=1
  cold=$(fill_ms --statement KPiR-2024-Bench-cold.xls)
  echo "cold (the run starts the office):             $cold ms"
else
  echo "cold: not measured, an office runs on $pipe already (--stop-running-office stops it)"
fi

new=()
for i in $(seq "$runs"); do new+=("$(fill_ms --statement "KPiR-2024-Bench-$i.xls")"); done
echo "warm, new statement from the template:        $(summary "${new[@]}")   (${new[*]})"

open=()
fill_ms --statement KPiR-2024-Bench-open.xls >/dev/null
for i in $(seq "$runs"); do open+=("$(fill_ms --statement KPiR-2024-Bench-open.xls)"); done
echo "warm, statement open in the office already:   $(summary "${open[@]}")   (${open[*]})"

pir=()
for i in $(seq "$runs"); do pir+=("$(fill_ms --statement "PiR-2024-Bench-$i.xls")"); done
echo "warm, new revenue register from the template: $(summary "${pir[@]}")   (${pir[*]})"
echo "goal: a warm run under 500 ms"
