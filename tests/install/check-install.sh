#!/usr/bin/env bash
# Installs a finished build into a scratch prefix and checks the result: the
# program, its icon, the desktop entry and the AppStream record are where a
# Linux desktop looks for them, fit together, and pass the freedesktop.org and
# AppStream validators.
# Usage: check-install.sh <build dir> <scratch dir>
# The scratch dir is emptied first and removed at the end.
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 <build dir> <scratch dir>" >&2
  exit 2
fi
build=$1
stage=$2
cmake=${CMAKE:-cmake}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }

for tool in "$cmake" desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || die "'$tool' not found (Debian packages: cmake, desktop-file-utils, appstream)"
done
[[ -f $build/cmake_install.cmake ]] || die "'$build' is not a configured build directory"

rm -rf -- "$stage"
trap 'rm -rf -- "$stage"' EXIT
mkdir -p -- "$stage"
prefix=$stage/prefix

# DESTDIR would put the files somewhere else than the prefix.
DESTDIR= "$cmake" --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1 || {
  cat "$stage/install.log" >&2
  die "cmake --install failed"
}

# The program.
bin=$prefix/bin/calbirex
[[ -f $bin && -x $bin ]] || fail "program not installed as an executable at bin/calbirex"

# The icon in the hicolor theme: a PNG of each size, and the scalable picture.
hicolor=$prefix/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  icon=$hicolor/${size}x$size/apps/calbirex.png
  if [[ ! -f $icon ]]; then
    fail "icon missing: share/icons/hicolor/${size}x$size/apps/calbirex.png"
    continue
  fi
  signature=$(od -An -tx1 -N8 "$icon" | tr -d ' \n')
  width=$(od -An -tu4 --endian=big -j16 -N4 "$icon" | tr -d ' ')
  height=$(od -An -tu4 --endian=big -j20 -N4 "$icon" | tr -d ' ')
  [[ $signature == 89504e470d0a1a0a ]] || fail "${size}x$size icon is not a PNG file"
  [[ $width == "$size" && $height == "$size" ]] || fail "${size}x$size icon is ${width}x$height"
done
svg=$hicolor/scalable/apps/calbirex.svg
if [[ ! -f $svg ]]; then
  fail "icon missing: share/icons/hicolor/scalable/apps/calbirex.svg"
else
  python3 - "$svg" <<'PY' || fail "scalable icon is not an SVG picture with a viewBox"
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
sys.exit(0 if root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") else 1)
PY
fi

# Validator output: errors always fail; warnings fail too, to keep the files clean.
validate() {
  local what=$1; shift
  local out status=0
  out=$("$@" 2>&1) || status=$?
  echo "--- $what: $*"
  [[ -n $out ]] && echo "$out"
  if [[ $status -ne 0 ]]; then
    fail "$what rejected (exit status $status)"
  elif grep -qiE '(^|[ :])(error|warning)[ :]|^[EW]:' <<<"$out"; then
    fail "$what reported problems"
  fi
}

# The desktop entry: the program asks for calbirex.desktop by name.
desktop=$prefix/share/applications/calbirex.desktop
if [[ ! -f $desktop ]]; then
  fail "desktop entry missing: share/applications/calbirex.desktop"
else
  validate "desktop entry" desktop-file-validate "$desktop"
  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  exec_line=$(key Exec)
  exec_name=${exec_line%% *}
  [[ -f $prefix/bin/$exec_name ]] || fail "Exec=$exec_line does not name an installed program"
  icon_name=$(key Icon)
  [[ -f $hicolor/32x32/apps/$icon_name.png && -f $hicolor/scalable/apps/$icon_name.svg ]] ||
    fail "Icon=$icon_name has no installed icon of that name"
  [[ $(key StartupWMClass) == Calbirex ]] ||
    fail "StartupWMClass is '$(key StartupWMClass)', the program's window class is Calbirex"
fi

# The AppStream record: one file, named after its id, launching the entry above.
shopt -s nullglob
records=("$prefix"/share/metainfo/*.metainfo.xml)
shopt -u nullglob
if [[ ${#records[@]} -ne 1 ]]; then
  fail "expected one share/metainfo/*.metainfo.xml, found ${#records[@]}"
else
  record=${records[0]}
  validate "AppStream record" appstreamcli validate --no-net "$record"
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$record" | head -n 1)
  [[ $(basename "$record") == "$id.metainfo.xml" ]] ||
    fail "$(basename "$record") does not match its component id '$id'"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$record")
  [[ -n $launchable && -f $prefix/share/applications/$launchable ]] ||
    fail "launchable '$launchable' is not an installed desktop entry"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed; installed files:" >&2
  (cd "$prefix" && find . -type f | sort) >&2
  exit 1
fi
echo "install layout OK"
