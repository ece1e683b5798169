#!/usr/bin/env bash
# End-to-end tests of the Windows builds: each calbirex.exe under Wine on a private X desktop
# (tests/windows/e2e.py), then its contrast under high-contrast schemes and at 144 and 192 dpi
# (tests/windows/schemes.py), the 32-bit one through qemu-user where the kernel runs no i386 code.
# Usage: tests/windows/run-e2e.sh [triplet...]   (both by default; build them with scripts/build-windows)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/windows/common.sh"
for tool in Xvfb xauth openbox xdotool xclip xdg-email python3; do
  command -v "$tool" >/dev/null || { echo "e2e: '$tool' is missing (scripts/install-deps installs it)" >&2; exit 1; }
done
[ $# -gt 0 ] || set -- "${calbirex_triplets[@]}"
status=0
for triplet; do
  build=$calbirex_windows_build/$triplet
  exe=$build/app/calbirex.exe
  [ -f "$exe" ] || { echo "e2e: no $exe (scripts/build-windows builds it)" >&2; exit 1; }
  # The address the program was built with: the mail link must carry it.
  address=$(sed -n 's/^CALBIREX_AUTHOR_EMAIL:[A-Z]*=//p' "$build/CMakeCache.txt")
  python3 -B "$root/tests/windows/e2e.py" "$triplet" "$exe" "$address" || status=1
  python3 -B "$root/tests/windows/schemes.py" "$triplet" "$exe" || status=1
done
exit $status
