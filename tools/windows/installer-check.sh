#!/usr/bin/env bash
# installer-check.sh SETUP PREFIX: installs SETUP silently under wine in a fresh wine prefix
# PREFIX, checks what it put where, that the installed txrv-cli runs and speaks Polish from the
# installed catalogue, then uninstalls silently and checks that only a user's own file is left.
set -euo pipefail
setup=$1
prefix=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;mscoree,mshtml="
rm -rf "$prefix"
mkdir -p "$prefix"
fail() { echo "installer-check: $*" >&2; exit 1; }
# wine may return before the program it started has ended; wineserver -w waits for all of them.
wine_wait() { timeout 120 wine "$@"; timeout 120 wineserver -w; }

timeout 300 wineboot -i >/dev/null 2>&1
wine_wait "$setup" /S
dir="$prefix/drive_c/Program Files/TXRV"
for file in txrv.exe txrv-cli.exe uninstall.exe share/txrv/templates/KPiR-XRV.xls \
    share/txrv/templates/PiR-wPM.xls share/locale/pl/LC_MESSAGES/txrv.mo; do
  [[ -f "$dir/$file" ]] || fail "not installed: $file"
done
ls "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"TXRV*.lnk >/dev/null ||
  fail "no Start-menu entry"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV' /v UninstallString \
  >/dev/null 2>&1 || fail "no uninstall entry"

version=$(timeout 120 wine "C:\\Program Files\\TXRV\\txrv-cli.exe" --version | tr -d '\r')
[[ $version == *2.* ]] || fail "the installed txrv-cli.exe says no version: $version"
help=$(LC_ALL=pl_PL.UTF-8 LANGUAGE= timeout 120 wine "C:\\Program Files\\TXRV\\txrv-cli.exe" --help |
  iconv -f WINDOWS-1250 -t UTF-8 || true)
[[ $help == *Polecenia* ]] || fail "the installed txrv-cli.exe does not speak Polish"

mkdir -p "$dir/mine"
echo keep >"$dir/mine/note.txt"
wine_wait "C:\\Program Files\\TXRV\\uninstall.exe" /S
left=$(cd "$dir" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ $left == "./mine ./mine/note.txt " ]] || fail "the uninstaller left or took: $left"
! ls "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"TXRV*.lnk >/dev/null 2>&1 ||
  fail "the Start-menu entry stays"
! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV' >/dev/null 2>&1 ||
  fail "the uninstall entry stays"
echo "installer-check: installed, used and removed"
