#!/usr/bin/env bash
# End-to-end tests: runs the real program on a private X desktop (Xvfb + openbox) and
# drives it with xdotool. Usage: tests/e2e/run.sh <calbirex binary> [author address]
# With --wayland first: the same program on weston, through XWayland and as a Wayland client.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=suite.py tools=(Xvfb xauth openbox xdotool xclip xdg-open python3)
if [ "${1:-}" = --wayland ]; then
  shift
  script=wayland.py tools=(Xvfb xauth weston Xwayland xdotool xclip python3)
fi
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "e2e: '$tool' is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
exec python3 -B "$here/$script" "$@"
