#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short fuzzing smoke run
# of the ledger and entity-file readers, then the test suite (which starts a
# headless LibreOffice for the tests that need one and stops it at the end), then the
# package: built, installed, used to fill a statement and removed again.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
tools/fuzz.sh --smoke
build=${TXRV_BUILD_DIR:-build}
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)
tools/package-check.sh
