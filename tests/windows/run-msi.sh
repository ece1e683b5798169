#!/usr/bin/env bash
# The Windows Installer packages of both builds under Wine (tests/windows/msi.py): made by
# scripts/package-windows, installed, run, upgraded over an older version and removed.
# The older version is the same program with a lower version, in its version record too.
# Then the same packages signed, as a release with a certificate makes them (check-signing.sh).
# Usage: tests/windows/run-msi.sh [extra cmake -D options...]   (as scripts/package-windows)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/windows/common.sh"
mapfile -t packages < <("$root/scripts/package-windows" "$@")
[ ${#packages[@]} -eq ${#calbirex_triplets[@]} ] || { echo "msi: scripts/package-windows made ${#packages[@]} packages" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/calbirex-msi-test.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
status=0
for i in "${!calbirex_triplets[@]}"; do
  triplet=${calbirex_triplets[$i]} msi=${packages[$i]}
  # The program as packaged (stripped), and an older one: its version record says a lower version.
  msiextract -C "$work/$triplet" "$msi" >/dev/null
  exe=$(find "$work/$triplet" -name calbirex.exe)
  version=$(msiinfo export "$msi" Property | sed -n 's/^ProductVersion\t//p' | tr -d '\r')
  older=$(python3 - "$exe" "$work/$triplet-older.exe" "$version" <<'PY'
import sys
exe, out, version = sys.argv[1:]
numbers = [int(n) for n in version.split(".")]
# One lower in the first three numbers, the ones Windows Installer compares.
i = max(i for i in range(3) if numbers[i] > 0)
numbers[i] -= 1
older = ".".join(map(str, numbers))
data = open(exe, "rb").read()
old, new = version.encode("utf-16-le"), older.encode("utf-16-le")
if old not in data or len(old) != len(new):
    sys.exit(f"cannot give {exe} the version {older}")
open(out, "wb").write(data.replace(old, new))
print(older)
PY
)
  "$root/scripts/windows/make-msi" "$triplet" "$work/$triplet-older.exe" "$work/$triplet-older.msi" "$older"
  python3 -B "$root/tests/windows/msi.py" "$triplet" "$msi" "$work/$triplet-older.msi" "$exe" \
    "$root/app/resources/calbirex-windows.ico" || status=1
done
"$root/tests/windows/check-signing.sh" "$@" || status=1
exit $status
