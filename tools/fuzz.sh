#!/usr/bin/env bash
# Fuzzes the ledger reader with both totals and the entity-file reader with
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, in a separate clang
# build (build-fuzz, or $TXRV_FUZZ_BUILD_DIR); the main build never needs clang.
#
#   tools/fuzz.sh [SECONDS] [ledger|entity]   each target (or the one named) for
#                                             SECONDS (default 60)
#   tools/fuzz.sh --smoke                     each target for 5 seconds, for CI
#
# The corpora grow in <build>/fuzz-corpus across runs; a crash, hang or sanitizer
# report leaves its input in <build>/fuzz-findings and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
only=
usage() {
  echo "usage: tools/fuzz.sh [SECONDS] [ledger|entity] | --smoke" >&2
  exit 2
}
for arg in "$@"; do
  case "$arg" in
    --smoke) seconds=5 ;;
    ledger | entity) only=$arg ;;
    *[!0-9]* | 0 | '') usage ;;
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
cmake --build "$build" --target txrv-fuzz-ledger txrv-fuzz-entity-file txrv-fuzz-seeds >/dev/null
build=$(cd "$build" && pwd)  # the entity target works in a folder of its own

fuzz=$build/tools/fuzz
seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
rm -rf "$seeds"
"$fuzz/txrv-fuzz-seeds" "$seeds"
mkdir -p "$corpus/ledger" "$corpus/entity" "$findings"

# The targets write each input to a file in here (in memory where /dev/shm exists).
TXRV_FUZZ_TMP=$(mktemp -d /dev/shm/txrv-fuzz.XXXXXX 2>/dev/null || mktemp -d)
export TXRV_FUZZ_TMP
trap 'rm -rf "$TXRV_FUZZ_TMP"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
run() {  # target corpus max_len
  local target=$1 name=$2 max_len=$3 log=$build/fuzz-$2.log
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
[ "$only" = entity ] || run txrv-fuzz-ledger ledger 8192
[ "$only" = ledger ] || run txrv-fuzz-entity-file entity 4096
exit $failed
