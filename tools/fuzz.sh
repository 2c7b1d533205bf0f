#!/usr/bin/env bash
# Fuzzes every reader of outside bytes with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in a separate clang build (build-fuzz, or
# $TXRV_FUZZ_BUILD_DIR); the main build never needs clang. The targets: ledger (the
# ledger reader with both totals), entity (the entity file), settings (the settings
# file), catalogue (the message catalogue's check and our .mo reader), lock (the
# office's lock file, for its owner), pdf (a statement PDF's subject).
#
#   tools/fuzz.sh [SECONDS] [TARGET]   each target (or the one named) for SECONDS
#                                      (default 60)
#   tools/fuzz.sh --smoke              each target for 5 seconds, for CI
#
# The corpora grow in <build>/fuzz-corpus across runs; a crash, hang or sanitizer
# report leaves its input in <build>/fuzz-findings and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
only=
# Each target: its name here, its program, the largest input it is given.
targets=(
  "ledger txrv-fuzz-ledger 8192"
  "entity txrv-fuzz-entity-file 4096"
  "settings txrv-fuzz-settings-file 70000"
  "catalogue txrv-fuzz-catalogue 65536"
  "lock txrv-fuzz-lock-file-owner 8192"
  "pdf txrv-fuzz-pdf-subject 8192"
)
names=$(printf '%s\n' "${targets[@]}" | cut -d' ' -f1)
usage() {
  echo "usage: tools/fuzz.sh [SECONDS] [$(paste -sd'|' <<<"$names")] | --smoke" >&2
  exit 2
}
for arg in "$@"; do
  case "$arg" in
    --smoke) seconds=5 ;;
    0 | '') usage ;;
    *[!0-9]*) if grep -qxF -- "$arg" <<<"$names"; then only=$arg; else usage; fi ;;
    *) seconds=$arg ;;
  esac
done

build=${TXRV_FUZZ_BUILD_DIR:-build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTXRV_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
    >/dev/null
fi
programs=$(printf '%s\n' "${targets[@]}" | cut -d' ' -f2)
# shellcheck disable=SC2086  # one word a program
cmake --build "$build" --target $programs txrv-fuzz-seeds txrv_translations >/dev/null
build=$(cd "$build" && pwd)  # the targets work in folders of their own

fuzz=$build/tools/fuzz
seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
rm -rf "$seeds"
"$fuzz/txrv-fuzz-seeds" "$seeds"
cp "$build/locale/pl/LC_MESSAGES/txrv.mo" "$seeds/catalogue/"

# The targets write each input to a file in here (in memory where /dev/shm exists).
TXRV_FUZZ_TMP=$(mktemp -d /dev/shm/txrv-fuzz.XXXXXX 2>/dev/null || mktemp -d)
export TXRV_FUZZ_TMP
trap 'rm -rf "$TXRV_FUZZ_TMP"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
run() {  # name target max_len
  local name=$1 target=$2 max_len=$3 log=$build/fuzz-$1.log
  mkdir -p "$corpus/$name" "$findings"
  echo "== $target: ${seconds}s"
  if "$fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "$corpus/$name" "$seeds/$name" >"$log" 2>&1; then
    grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb' "$log" || true
  else
    failed=1
    echo "!! $target found a fault; input in $findings, log in $log:"
    grep -E 'ERROR|runtime error|invariant broken|SUMMARY|Test unit written' "$log" | head -n 20 || true
  fi
}
for target in "${targets[@]}"; do
  # shellcheck disable=SC2086  # name, program, largest input
  set -- $target
  [ -z "$only" ] || [ "$only" = "$1" ] || continue
  run "$@"
done
exit $failed
