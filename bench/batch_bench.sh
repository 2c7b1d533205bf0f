#!/usr/bin/env bash
# Times `txrv-cli fill --all --kind both` over a working directory of N sample firms (2 N
# statements) with the office running: the total, the median statement, the medians of the
# first and the last 20, the office's memory before and after, and the processor time the
# office and txrv-cli spent (the steadier figure on a busy machine).
#
#   bench/batch_bench.sh [--build DIR] [--firms N]
#
# The office is one of the script's own, headless, on a pipe and profile of its own; it is
# started by a first fill (not timed) and stopped at the end. The user's office is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
firms=100
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --firms) firms=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--firms N]" >&2; exit 2 ;;
  esac
done

# shellcheck source=bench/office.sh
source bench/office.sh
build_targets txrv-cli txrv-sample-workdir
own_office_in_work_folder batch

"$build/tools/sample_workdir/txrv-sample-workdir" "$work/dir" --firms "$firms" >/dev/null
# A firm of its own starts the office, outside the timing.
mkdir "$work/dir/Rozruch2024"
cp "$work/dir/WELDAN24/Podmiot1.TXT" "$work/dir/Rozruch2024/"
cp "$work/dir/WELDAN24/KOREKTY.DFX" "$work/dir/Rozruch2024/"
(cd "$work/dir" && "$cli" fill --firm Rozruch2024 --statement KPiR-rozruch.xls >/dev/null)
rm -r "$work/dir/Rozruch2024"
pid=$(office_pid)
[ -n "$pid" ] || { echo "the office did not start" >&2; exit 1; }
rss_kb() { ps -o rss= -p "$pid" | tr -d ' '; }
# Processor seconds (user and system) of the office, and of this script's finished children;
# on a busy machine the steadier figures.
office_cpu() { awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$pid/stat"; }
# `times` is run by this shell itself: a subshell (a pipe, $(...)) has no children of ours.
children_cpu() {
  awk 'NR == 2 { n = split($0, t, /[ms ]+/); s = 0; for (i = 1; i < n; i += 2) s += t[i] * 60 + t[i + 1]; print s }' "$1"
}
rss_before=$(rss_kb)
cpu_before=$(office_cpu)
times >"$work/times-before"

# Each line of the batch is stamped as it arrives; a statement's time is the gap to the one before.
stamps="$work/stamps"
start=$EPOCHREALTIME
set +e
(cd "$work/dir" && "$cli" fill --all --kind both) | while IFS= read -r line; do
  printf '%s\t%s\n' "$EPOCHREALTIME" "$line"
done >"$stamps"
status=${PIPESTATUS[0]}
set -e
end=$EPOCHREALTIME
rss_after=$(rss_kb)
cpu_office=$(awk -v a="$(office_cpu)" -v b="$cpu_before" 'BEGIN { printf "%.1f", a - b }')
times >"$work/times-after"
cpu_cli=$(awk -v a="$(children_cpu "$work/times-after")" -v b="$(children_cpu "$work/times-before")" 'BEGIN { printf "%.1f", a - b }')

failed=$(grep -c 'BŁĄD' "$stamps" || true)
tail -n 1 "$stamps" | cut -f2
[ "$status" = 0 ] || { echo "some statements failed ($failed):" >&2; grep 'BŁĄD' "$stamps" | head -5 >&2; }

awk -F'\t' -v start="$start" -v end="$end" -v before="$rss_before" -v after="$rss_after" '
  / (KPiR|PiR)  / { t[++n] = ($1 - prev) * 1000; prev = $1 }
  BEGIN { prev = start }
  function median(from, to,   m, i, j, v, k) {
    m = 0
    for (i = from; i <= to; i++) v[++m] = t[i]
    for (i = 2; i <= m; i++) { k = v[i]; for (j = i - 1; j >= 1 && v[j] > k; j--) v[j + 1] = v[j]; v[j + 1] = k }
    return m % 2 ? v[(m + 1) / 2] : (v[m / 2] + v[m / 2 + 1]) / 2
  }
  END {
    w = n < 20 ? n : 20
    first = median(1, w); last = median(n - w + 1, n)
    printf "statements: %d, total %.1f s\n", n, end - start
    printf "per statement: median %.0f ms; first %d: median %.0f ms; last %d: median %.0f ms (last/first %.2f)\n", median(1, n), w, first, w, last, last / first
    printf "office memory (RSS of soffice.bin): %.0f MB before, %.0f MB after (+%.0f MB)\n", before / 1024, after / 1024, (after - before) / 1024
    printf "goals for 100 firms: under 30 s, last/first within 1.3, growth under 200 MB\n"
  }' "$stamps"
echo "processor time: office $cpu_office s, txrv-cli $cpu_cli s ($(nproc) cores, load now $(cut -d' ' -f1 /proc/loadavg))"
