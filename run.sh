#!/usr/bin/env bash
# The main job on a fresh machine: install what is missing, build, make the sample
# working directory and fill both statements of every sample firm in LibreOffice.
# With a display, the window then opens in that working directory.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/build.sh
build=$PWD/${TXRV_BUILD_DIR:-build}
sample=$PWD/sample

"$build/tools/sample_workdir/txrv-sample-workdir" "$sample"
cd "$sample"
"$build/cli/txrv-cli" fill --all --kind both
echo "The statements are in $sample."

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec "$build/window/qt/txrv"
fi
