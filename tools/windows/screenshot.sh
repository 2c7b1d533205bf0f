#!/usr/bin/env bash
# Makes docs/window-windows.png: txrv.exe under wine on an Xvfb display of its own, in a
# sample working directory with a firm remembered, under a Polish locale. Wine draws the
# window's frame itself (no window manager runs), so the picture is the whole window.
#   tools/windows/screenshot.sh [TXRV_EXE] [SAMPLE_WORKDIR_TOOL] [OUTPUT_PNG]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$root/build-windows/window/win32/txrv.exe}
sample_tool=${2:-$root/build/tools/sample_workdir/txrv-sample-workdir}
out=${3:-$root/docs/window-windows.png}
for tool in Xvfb xwd xwdtopnm pnmcrop pnmtopng; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run tools/install-deps.sh" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$sample_tool" "$work/sample" >/dev/null
printf ' WELDAN24' >"$work/sample/TXRV.INI"

# A display nobody uses, black behind the window so that cropping finds its edges.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 800x400x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
export DISPLAY=":$n"

# A wine prefix of its own in which wine draws the windows' frames.
export TXRV_WINEPREFIX=$work/prefix
"$root/tools/windows/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null
# The prefix was made without a display: the program's wine server must start afresh.
WINEPREFIX=$TXRV_WINEPREFIX wineserver -k 2>/dev/null || true
dir=$(WINEPREFIX=$TXRV_WINEPREFIX winepath -w "$work/sample" 2>/dev/null)
LC_ALL=pl_PL.UTF-8 "$root/tools/windows/wine-run" "$exe" "$dir" &
app=$!
# The screen is black until the window shows; once it does, a second more lets it paint.
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmcrop -black -right -bottom 2>/dev/null; }
for _ in $(seq 60); do
  [ -n "$(shot | head -c 1)" ] && break
  sleep 0.5
done
sleep 1
shot | pnmtopng >"$out"
[ -s "$out" ] || { echo "no window of $exe appeared" >&2; exit 1; }
kill "$app" 2>/dev/null || true
echo "$out"
