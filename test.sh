#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short fuzzing smoke run
# of every reader of outside bytes, then the test suite (which starts a
# headless LibreOffice for the tests that need one and stops it at the end), then the
# package: built, installed, used to fill a statement and removed again; then the
# Windows build and its tests under wine.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
tools/fuzz.sh --smoke
build=${TXRV_BUILD_DIR:-build}
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
tools/package-check.sh

# The Windows programs, cross-built, and their tests under wine: once under the system code
# page of a Polish Windows (1250), once under that of a Western one (1252). C.UTF-8 rather
# than C: under C wine cannot keep a name in Polish letters on the Linux disk at all.
tools/build-windows.sh
cd "${TXRV_WINDOWS_BUILD_DIR:-build-windows}"
# The wine server the tests keep running for this build's prefix ends with the script.
trap 'WINEPREFIX="$PWD/wineprefix" wineserver -k 2>/dev/null || true' EXIT
for locale in pl_PL.UTF-8 C.UTF-8; do
  echo "Windows tests under wine, LC_ALL=$locale"
  LC_ALL=$locale ctest --output-on-failure -j2
done
