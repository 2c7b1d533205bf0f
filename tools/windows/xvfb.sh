#!/usr/bin/env bash
# An X display for the Windows window's tests under wine, started and stopped around them,
# with a wine prefix whose desktop draws on it.
#   xvfb.sh start NUMBER PIDFILE WINEPREFIX     xvfb.sh stop PIDFILE WINEPREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
case $1 in
  start)
    [ -e "/tmp/.X11-unix/X$2" ] && { echo "display :$2 is taken" >&2; exit 1; }
    Xvfb ":$2" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! >"$3"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$2" ] && break; sleep 0.1; done
    [ -e "/tmp/.X11-unix/X$2" ] || { echo "Xvfb :$2 did not start" >&2; exit 1; }
    # The prefix is made without a display; a wine server that started so keeps a desktop
    # that cannot draw. Ended here, the next program's server finds the display.
    DISPLAY=":$2" TXRV_WINEPREFIX=$4 "$here/wine-run" cmd /c exit >/dev/null 2>&1 || true
    WINEPREFIX=$4 wineserver -k 2>/dev/null || true
    ;;
  stop)
    [ -f "$2" ] && kill "$(cat "$2")" 2>/dev/null
    rm -f "$2"
    WINEPREFIX=$3 wineserver -k 2>/dev/null || true
    ;;
esac
