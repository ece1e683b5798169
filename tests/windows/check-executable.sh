#!/usr/bin/env bash
# The shipped executable stays small, self-contained and hardened: stripped, at most 512 KiB; it
# imports only Windows' own DLLs (no libstdc++, libgcc, winpthread or libjpeg DLL beside it); its
# PE header asks for ASLR (high entropy on x86_64), DEP and terminal-server awareness, and on i686
# says it has no SEH handler, which holds only if no code puts one on the handler chain at fs:[0].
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
header=$("$triplet-objdump" -p "$exe" | sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p')
flags=(DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE)
case $triplet in
  x86_64-*) flags+=(HIGH_ENTROPY_VA) ;;
  i686-*) flags+=(NO_SEH) ;;
esac
for flag in "${flags[@]}"; do
  if grep -qw "$flag" <<<"$header"; then
    echo "ok   PE header: $flag"
  else
    echo "FAIL PE header: no $flag"
    failed=1
  fi
done
if [[ $triplet == i686-* ]]; then
  # An SEH frame is registered by reading or writing the handler chain's head, fs:[0].
  seh=$("$triplet-objdump" -d "$exe" | grep -E '%fs:0x0(,|$)' || true)
  if [ -z "$seh" ]; then
    echo "ok   no code touches the SEH handler chain (fs:[0])"
  else
    echo "FAIL code touches the SEH handler chain (fs:[0]), which NO_SEH forbids:"
    echo "$seh"
    failed=1
  fi
fi
exit $failed
