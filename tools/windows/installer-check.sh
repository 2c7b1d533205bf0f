#!/usr/bin/env bash
# installer-check.sh SETUP PREFIX: installs SETUP silently under wine in a fresh wine prefix
# PREFIX, checks what it put where, that the installed txrv-cli runs and speaks Polish from the
# installed catalogue, then uninstalls silently and checks that only a user's own file is left.
# Then for the current user alone: installed in Polish with txrv-cli on PATH, upgraded into
# another folder (the old copy goes), and uninstalled in English (the Polish shortcut and the
# PATH entry go too).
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
  iconv -f CP852 -t UTF-8 || true)
[[ $help == *Polecenia* ]] || fail "the installed txrv-cli.exe does not speak Polish"
# Piped, as more and findstr read it: the console's code page (852 on a Polish Windows).
[[ $help == *"księgi"* ]] || fail "the piped help is not in code page 852: ${help:0:80}"

mkdir -p "$dir/mine"
echo keep >"$dir/mine/note.txt"
wine_wait "C:\\Program Files\\TXRV\\uninstall.exe" /S
left=$(cd "$dir" && find . -mindepth 1 | sort | tr '\n' ' ')
[[ $left == "./mine ./mine/note.txt " ]] || fail "the uninstaller left or took: $left"
! ls "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"TXRV*.lnk >/dev/null 2>&1 ||
  fail "the Start-menu entry stays"
! wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV' >/dev/null 2>&1 ||
  fail "the uninstall entry stays"

# For the current user alone, in Polish, with txrv-cli on PATH.
user_menu() { find "$prefix/drive_c/users" -path '*Start Menu/Programs/TXRV*.lnk' 2>/dev/null; }
user_path() { wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' || true; }
LC_ALL=pl_PL.UTF-8 wine_wait "$setup" /CurrentUser /S /PATH
first=$(find "$prefix/drive_c/users" -path '*/TXRV/txrv-cli.exe' -printf '%h\n' 2>/dev/null)
[[ -n $first ]] || fail "no per-user install"
[[ ! -e $dir/txrv.exe ]] || fail "the per-user install went to Program Files"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV' /v InstallLocation \
  >/dev/null 2>&1 || fail "no per-user uninstall entry"
[[ $(user_menu) == *"TXRV - zestawienia.lnk" ]] || fail "no Polish shortcut for the user: $(user_menu)"
[[ $(user_path) == *TXRV* ]] || fail "txrv-cli is not on the user's PATH: $(user_path)"

# An upgrade into another folder replaces the installed copy.
LC_ALL=pl_PL.UTF-8 wine_wait "$setup" /CurrentUser /S '/D=C:\Inne\TXRV'
[[ -f "$prefix/drive_c/Inne/TXRV/txrv-cli.exe" ]] || fail "the upgrade did not install"
[[ ! -e $first ]] || fail "the upgrade left the old copy: $(find "$first")"
location=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TXRV' \
  /v InstallLocation | tr -d '\r')
[[ $location == *'C:\Inne\TXRV'* ]] || fail "the uninstall entry names the old copy: $location"

# Uninstalled in English: the Polish shortcut and the PATH entry go all the same.
LC_ALL=C.UTF-8 wine_wait 'C:\Inne\TXRV\uninstall.exe' /CurrentUser /S
[[ ! -e "$prefix/drive_c/Inne/TXRV" ]] || fail "the uninstaller left: $(find "$prefix/drive_c/Inne")"
[[ -z $(user_menu) ]] || fail "the shortcut stays: $(user_menu)"
[[ $(user_path) != *TXRV* ]] || fail "txrv-cli stays on PATH: $(user_path)"
echo "installer-check: installed, used and removed"
