#!/usr/bin/env bash
# Runs a Windows test program that opens windows: under Wine, on a private Xvfb display
# with a window manager, with a wineserver of its own that goes before the display does.
# Usage: run-on-display.sh <triplet> <program.exe> [args...]
# CALBIREX_WINE_DPI=<dpi> runs it on a screen of that dpi (the prefix goes back to 96 afterwards).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
triplet=${1:?usage: run-on-display.sh <triplet> <program.exe>}
shift

display=:$((200 + RANDOM % 300))
while [ -e "/tmp/.X${display#:}-lock" ]; do display=:$((200 + RANDOM % 300)); done
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
dpi=${CALBIREX_WINE_DPI:-}
finish() {
  # Wine's desktop process is bound to this display: it must not outlive it.
  "$here/wine-env.sh" stop || true
  [ -z "$dpi" ] || [ "$dpi" = 96 ] || "$here/wine-env.sh" dpi 96 || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
"$here/wine-env.sh" stop  # a wineserver bound to another display would draw there
[ -z "$dpi" ] || "$here/wine-env.sh" dpi "$dpi"
"$here/wine-env.sh" run "$triplet" "$@"
