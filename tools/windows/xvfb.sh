#!/usr/bin/env bash
# An X display for the Windows window's tests under wine: started and stopped around them.
#   xvfb.sh start NUMBER PIDFILE     xvfb.sh stop PIDFILE
set -euo pipefail
case $1 in
  start)
    [ -e "/tmp/.X11-unix/X$2" ] && { echo "display :$2 is taken" >&2; exit 1; }
    Xvfb ":$2" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    echo $! >"$3"
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$2" ] && exit 0; sleep 0.1; done
    echo "Xvfb :$2 did not start" >&2
    exit 1
    ;;
  stop)
    [ -f "$2" ] && kill "$(cat "$2")" 2>/dev/null
    rm -f "$2"
    ;;
esac
