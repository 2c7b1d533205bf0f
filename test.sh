#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
build=${TXRV_BUILD_DIR:-build}
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
