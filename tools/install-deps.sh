#!/usr/bin/env bash
# Installs the Debian packages TXRV needs, only those that are missing; quiet when none is.
set -euo pipefail

packages=(
  cmake g++ make ninja-build pkg-config
  libgtest-dev libgmock-dev libcli11-dev
  qt6-base-dev
  libreoffice-calc libreoffice-dev fonts-liberation2
  clang libclang-rt-14-dev
  # The office's menus and dialogs in Polish.
  libreoffice-l10n-pl
  # The package (.deb) and its manual pages; the tests read PDFs back; the templates script.
  dpkg-dev help2man poppler-utils python3-uno
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
