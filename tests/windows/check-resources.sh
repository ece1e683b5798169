#!/usr/bin/env bash
# Reads the icon and the version record back from a built Windows executable.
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

# MAINICON: one 32 x 32 image of 16 colours.
icon=$(mktemp)
trap 'rm -f "$icon"' EXIT
wrestool -x --type=group_icon --name=MAINICON "$exe" > "$icon"
expect "MAINICON images" "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16" \
  "$(icotool -l "$icon" | tr '\n' ' ' | sed 's/ $//')"
exit $failed
