#!/usr/bin/env bash
# The main job on a fresh machine: install, build, make a sample ledger, add it up.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
build=${TXRV_BUILD_DIR:-build}
sample=sample
mkdir -p "$sample"
"$build/tools/txrv-sample-ledger" "$sample/SAMPLE2024.DFX"
"$build/cli/txrv-cli" totals --ledger "$sample/SAMPLE2024.DFX" --year 2024 --kind kpir
"$build/cli/txrv-cli" totals --ledger "$sample/SAMPLE2024.DFX" --year 2024 --kind pir
