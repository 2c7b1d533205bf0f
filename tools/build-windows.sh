#!/usr/bin/env bash
# Builds the Windows programs (64-bit, mingw-w64) into build-windows/ (TXRV_WINDOWS_BUILD_DIR
# names another folder); installs what is missing first. The tests then run under wine:
#   (cd build-windows && ctest --output-on-failure -j2)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=${TXRV_WINDOWS_BUILD_DIR:-build-windows}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" "${launcher[@]}"
cmake --build "$build" -j2
