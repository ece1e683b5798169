#!/usr/bin/env bash
# End-to-end tests: runs the real program on a private X desktop (Xvfb + openbox) and
# drives it with xdotool. Usage: tests/e2e/run.sh <calbirex binary> [author address]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in Xvfb xauth openbox xdotool xclip xdg-open python3; do
  command -v "$tool" >/dev/null || { echo "e2e: '$tool' is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
exec python3 -B "$here/suite.py" "$@"
