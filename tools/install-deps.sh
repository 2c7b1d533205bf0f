#!/usr/bin/env bash
# Installs the Debian packages TXRV needs, only those that are missing; quiet when none is.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libgtest-dev libgmock-dev libcli11-dev
  qt6-base-dev
  libreoffice-calc libreoffice-dev fonts-liberation2
  clang libclang-rt-14-dev
  gettext locales
  # The office's menus and dialogs in Polish, and Qt's own words (the folder chooser, Yes/No,
  # the window's --help).
  libreoffice-l10n-pl qt6-translations-l10n
  # The package (.deb); the tests read PDFs back; the templates script.
  dpkg-dev poppler-utils python3-uno
  # The Windows build (tools/build-windows.sh): the cross compilers, GoogleTest's source,
  # wine to run the tests, the installer's builder, a display for windows under wine.
  g++-mingw-w64-x86-64-posix googletest wine wine64 nsis xvfb ccache
  # The picture of the Windows window (tools/windows/screenshot.sh): the screen and PNG.
  x11-apps netpbm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The programs speak Polish under a Polish locale, and the tests check it: the locale must exist.
if ! locale -a 2>/dev/null | grep -qix 'pl_PL\.utf-\?8'; then
  echo "Generating the locale pl_PL.UTF-8"
  "${sudo_cmd[@]}" sed -i 's/^# *\(pl_PL\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'pl_PL\.UTF-8 UTF-8' /etc/locale.gen ||
    echo 'pl_PL.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
