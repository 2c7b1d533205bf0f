#!/usr/bin/env bash
# Configures and builds TXRV into build/ (or $TXRV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TXRV_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -- -k 0
