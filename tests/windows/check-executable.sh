#!/usr/bin/env bash
# The shipped executable stays small and self-contained: stripped, at most 512 KiB, and it
# imports only Windows' own DLLs (no libstdc++, libgcc, winpthread or libjpeg DLL beside it).
# Usage: check-executable.sh <exe> <triplet>
set -euo pipefail
exe=${1:?usage: check-executable.sh <exe> <triplet>}
triplet=${2:?usage: check-executable.sh <exe> <triplet>}
limit=$((512 * 1024))
# Windows' own DLLs that a plain Win32 program may import.
system_dlls=(advapi32 comctl32 comdlg32 dwmapi gdi32 imm32 kernel32 msvcrt ole32 oleaut32 shcore
             shell32 shlwapi user32 uxtheme version winmm)

stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
"$triplet-strip" -o "$stripped" "$exe"
size=$(stat -c %s "$stripped")
failed=0
if [ "$size" -le "$limit" ]; then
  echo "ok   stripped size: $size bytes (limit $limit)"
else
  echo "FAIL stripped size: $size bytes, over the limit of $limit"
  failed=1
fi

dlls=$("$triplet-objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "FAIL no imports found in $exe"; exit 1; }
for dll in $dlls; do
  if [[ " ${system_dlls[*]} " == *" $(basename "${dll,,}" .dll) "* ]]; then
    echo "ok   imports $dll"
  else
    echo "FAIL imports $dll, which is not one of Windows' own DLLs"
    failed=1
  fi
done
exit $failed
