#!/usr/bin/env bash
# Builds the .deb, installs it, fills a statement of a sample firm with the installed
# txrv-cli and the installed templates in a temporary working directory (in a headless
# office of its own), and removes the package again. A txrv package installed before is
# left alone and the check skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${TXRV_BUILD_DIR:-build}" && pwd)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

if dpkg-query -W -f='${Status}' txrv 2>/dev/null | grep -q "install ok installed"; then
  echo "package check skipped: a txrv package is installed on this machine already" >&2
  exit 0
fi

work=$(mktemp -d)
profile=$(mktemp -d)
log=$work/package-check.log
# Runs a step quietly; its output is shown when it fails.
quietly() {
  "$@" >>"$log" 2>&1 || { cat "$log" >&2; echo "package check: failed: $*" >&2; exit 1; }
}
export TXRV_OFFICE_PIPE=txrv_package_check_$$
export TXRV_OFFICE_PROFILE=$profile
fixture=$build/tests/office/libreoffice/txrv_office_fixture
installed=false
cleanup() {
  "$fixture" stop "$work/office.pid" >/dev/null 2>&1 || true
  if $installed; then "${sudo_cmd[@]}" apt-get purge -y -qq txrv >/dev/null 2>&1 || true; fi
  rm -rf "$work" "$profile"
}
trap cleanup EXIT

quietly cmake --build "$build" --target package -- -j2
deb=$(ls -t "$build"/txrv_*.deb | head -n 1)

installed=true
quietly "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "$deb"
for file in /usr/bin/txrv /usr/bin/txrv-cli /usr/share/applications/txrv.desktop \
  /usr/share/icons/hicolor/scalable/apps/txrv.svg /usr/share/man/man1/txrv.1 \
  /usr/share/man/man1/txrv-cli.1 /usr/share/man/pl/man1/txrv.1 /usr/share/man/pl/man1/txrv-cli.1 \
  /usr/share/qt6/translations/qtbase_pl.qm; do
  [ -f "$file" ] || { echo "package check: $file is not installed" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  quietly desktop-file-validate /usr/share/applications/txrv.desktop
fi

quietly "$build/tools/sample_workdir/txrv-sample-workdir" "$work/firms"
rm "$work"/firms/*.xls
cp /usr/share/txrv/templates/*.xls "$work/firms/"
quietly "$fixture" start "$work/office.pid"
saved=$(cd "$work/firms" && /usr/bin/txrv-cli fill --firm WELDAN24 --kind kpir)
[ "$(head -c 4 "$saved" | od -An -tx1 | tr -d ' ')" = d0cf11e0 ] || {
  echo "package check: the installed txrv-cli saved no workbook ($saved)" >&2
  exit 1
}

quietly "${sudo_cmd[@]}" apt-get purge -y -qq txrv
installed=false
[ ! -e /usr/bin/txrv-cli ] || { echo "package check: txrv-cli left after removal" >&2; exit 1; }
echo "package check: $(basename "$deb") installed, filled $(basename "$saved"), removed"
