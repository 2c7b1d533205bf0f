#!/usr/bin/env bash
# Configures and builds TXRV into build/ (or $TXRV_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TXRV_BUILD_DIR:-build}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -- -k 0
