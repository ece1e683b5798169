# shellcheck shell=bash
# The checks of an installed Calbirex, for the files under one prefix (/usr for the Debian
# package, a scratch prefix for `cmake --install`): sourced by tests/install/check-install.sh
# and tests/package/check-package.sh. Each check prints "ok ..." or counts a failure.

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok   $*"; }

# validate <what> <validator> <args...>: errors always fail; warnings fail too, to keep
# the files clean.
validate() {
  local what=$1; shift
  local out status=0
  out=$("$@" 2>&1) || status=$?
  if [[ -n $out ]]; then sed 's/^/     /' <<<"$out"; fi
  if [[ $status -ne 0 ]]; then
    fail "$what rejected by $1 (exit status $status)"
  elif grep -qiE '(^|[ :])(error|warning)[ :]|^[EW]:' <<<"$out"; then
    fail "$what: $1 reported problems"
  else
    ok "$what passes $1"
  fi
}

# check_program <prefix>
check_program() {
  local bin=$1/bin/calbirex
  if [[ -f $bin && -x $bin ]]; then ok "$bin is an executable"; else fail "$bin missing or not executable"; fi
}

# check_desktop_entry <prefix>: the program asks for calbirex.desktop by name. Sets
# icon_name to the entry's Icon (calbirex when there is no entry).
check_desktop_entry() {
  local prefix=$1 desktop=$1/share/applications/calbirex.desktop exec_line
  icon_name=calbirex
  if [[ ! -f $desktop ]]; then
    fail "desktop entry missing: $desktop"
    return
  fi
  validate "$desktop" desktop-file-validate "$desktop"
  key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
  exec_line=$(key Exec)
  [[ ${exec_line%% *} == calbirex && -x $prefix/bin/calbirex ]] ||
    fail "Exec=$exec_line does not start the installed $prefix/bin/calbirex"
  icon_name=$(key Icon)
  [[ $(key StartupWMClass) == Calbirex ]] ||
    fail "StartupWMClass is '$(key StartupWMClass)', the program's window class is Calbirex"
}

# check_appstream_record <prefix> <icon name>: one record of calbirex (other programs'
# records share the folder under /usr), named after its id, launching the desktop entry,
# with the entry's icon.
check_appstream_record() {
  local prefix=$1 icon=$2 records record id launchable stock_icon
  records=()
  for record in "$prefix"/share/metainfo/*calbirex*.metainfo.xml; do [[ -f $record ]] && records+=("$record"); done
  if [[ ${#records[@]} -ne 1 ]]; then
    fail "expected one $prefix/share/metainfo/*calbirex*.metainfo.xml, found ${#records[@]}"
    return
  fi
  record=${records[0]}
  validate "$record" appstreamcli validate --no-net --explain "$record"
  id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$record" | head -n 1)
  [[ $(basename "$record") == "$id.metainfo.xml" ]] || fail "$(basename "$record") does not match its component id '$id'"
  launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$record")
  [[ -n $launchable && $prefix/share/applications/$launchable -ef $prefix/share/applications/calbirex.desktop ]] ||
    fail "the record launches '$launchable', not the installed entry calbirex.desktop"
  stock_icon=$(sed -n 's:.*<icon type="stock">\(.*\)</icon>.*:\1:p' "$record")
  [[ $stock_icon == "$icon" ]] || fail "the record's icon '$stock_icon' differs from the entry's '$icon'"
}

# check_icons <prefix> <icon name>: one PNG per size in the hicolor theme, of that size,
# and the scalable picture.
check_icons() {
  local hicolor=$1/share/icons/hicolor icon=$2 before=$failures size png signature dims svg
  for size in 16 22 24 32 48 64 128 256; do
    png=$hicolor/${size}x$size/apps/$icon.png
    if [[ ! -f $png ]]; then
      fail "icon missing: $png"
      continue
    fi
    signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
    dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    [[ $signature == 89504e470d0a1a0a ]] || fail "$png is not a PNG file"
    [[ $dims == "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] ||
      fail "$png is not ${size}x$size (IHDR width/height bytes: $dims)"
  done
  svg=$hicolor/scalable/apps/$icon.svg
  python3 - "$svg" <<'PY' || fail "scalable icon missing or not an SVG picture with a viewBox: $svg"
import sys
import xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
except (OSError, ET.ParseError):
    sys.exit(1)
sys.exit(0 if root.tag == "{http://www.w3.org/2000/svg}svg" and root.get("viewBox") else 1)
PY
  ((failures > before)) || ok "icons at 16 to 256 px and scalable in $hicolor"
}

# check_layout <prefix>: all of the above.
check_layout() {
  check_program "$1"
  check_desktop_entry "$1"
  check_appstream_record "$1" "$icon_name"
  check_icons "$1" "$icon_name"
}
