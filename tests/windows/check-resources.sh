#!/usr/bin/env bash
# Reads the icon, the manifest and the version record back from a built Windows executable.
# Usage: check-resources.sh <exe> <version, e.g. 1.0.1.40>
set -euo pipefail
exe=${1:?usage: check-resources.sh <exe> <version>}
version=${2:?usage: check-resources.sh <exe> <version>}
for tool in exiftool wrestool icotool; do
  command -v $tool >/dev/null || { echo "$tool is missing (scripts/build-windows installs it)" >&2; exit 1; }
done
failed=0
expect() { # <what> <expected> <seen>
  if [ "$2" = "$3" ]; then echo "ok   $1: '$3'"; else echo "FAIL $1: '$3', expected '$2'"; failed=1; fi
}

field() { exiftool -s -s -s "-$1" "$exe"; }
expect "numeric file version" "$version" "$(field FileVersionNumber)"
expect "numeric product version" "$version" "$(field ProductVersionNumber)"
expect "language of the strings" "Italian" "$(field LanguageCode)"
expect "code page of the strings" "Windows, Latin1" "$(field CharacterSet)"
expect "FileVersion" "$version" "$(field FileVersion)"
expect "ProductVersion" "1.0.0.0" "$(field ProductVersion)"
expect "FileDescription" "Estrae i numeri primi" "$(field FileDescription)"
expect "InternalName" "Calbirex" "$(field InternalName)"
expect "OriginalFilename" "Calbirex" "$(field OriginalFileName)"
expect "ProductName" "Calbirex.exe" "$(field ProductName)"

# Resource directory entries: Italian (1040), not windres' default of US English.
list=$(wrestool -l "$exe")
expect "MAINICON entry" "--language=1040 [type=group_icon" \
  "$(grep -o -- "--name='MAINICON' --language=[0-9]* \[type=group_icon" <<<"$list" | sed 's/^--name=.MAINICON. //')"
expect "version record entry" "--language=1040 [type=version" \
  "$(grep -o -- "--language=[0-9]* \[type=version" <<<"$list")"

# MAINICON: first the 32 x 32 image of 16 colours, then true-colour ones for scaled screens.
icon=$(mktemp)
trap 'rm -f "$icon"' EXIT
wrestool -x --type=group_icon --name=MAINICON "$exe" > "$icon"
expected_icons="--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16"
index=2
for size in 16 20 24 40 48 64 256; do
  expected_icons+=" --icon --index=$index --width=$size --height=$size --bit-depth=32 --palette-size=0"
  index=$((index + 1))
done
expect "MAINICON images" "$expected_icons" "$(icotool -l "$icon" | tr '\n' ' ' | sed 's/ $//')"

# The manifest, resource 1 of type 24 (RT_MANIFEST): what Windows reads before the program starts.
manifest=$(wrestool -x --raw --type=24 --name=1 "$exe" | tr -d '\r')
has() { # <what> <text the manifest must hold>
  if grep -qF -- "$2" <<<"$manifest"; then echo "ok   manifest: $1"; else echo "FAIL manifest: $1 ('$2' missing)"; failed=1; fi
}
has "per-monitor v2 dpi awareness" "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>"
has "the older per-monitor form" "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"
has "runs as invoker" 'level="asInvoker"'
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
          1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  has "supported OS {$os}" "<supportedOS Id=\"{$os}\"/>"
done
if grep -q "Microsoft.Windows.Common-Controls" <<<"$manifest"; then
  echo "FAIL manifest: depends on common controls 6 (the classic look is kept)"; failed=1
else
  echo "ok   manifest: no common-controls 6 dependency"
fi
exit $failed
