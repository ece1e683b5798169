#!/usr/bin/env bash
# Runs the Windows builds under Wine, in a private prefix, quietly.
#
#   wine-env.sh install            installs Wine (64- and 32-bit) and qemu-user when missing
#   wine-env.sh prefix             creates the prefix when missing and prints its path
#   wine-env.sh binfmt-on|off      registers / removes qemu-i386 for i386 programs (root)
#   wine-env.sh start|stop         starts a lasting wineserver / ends it and every program in the prefix
#   wine-env.sh dpi <dpi>          sets the screen's dpi (LogPixels) for the programs started next
#   wine-env.sh run-at-dpi <dpi> <triplet> <exe> [args...]
#                                  runs a program as `test` does on a screen of that dpi, then sets 96 again
#   wine-env.sh run <triplet> <exe> [args...]
#                                  runs a program: x86_64 under wine64, i686 under the
#                                  32-bit loader (through qemu-user where the kernel runs no i386 code);
#                                  the process is the program (its windows carry its pid, a kill ends it)
#   wine-env.sh test <triplet> <exe> [args...]
#                                  runs a program to its end under the prefix's cmd.exe, with the
#                                  program's own exit code (the test runners' way)
#   wine-env.sh session <command...>
#                                  runs a command with everything up (binfmt, prefix, wineserver)
#                                  and takes down afterwards what it brought up
#
# The prefix is WINEPREFIX, or build-windows/wine beside this checkout. It is a WoW64 prefix made
# by the 64-bit loader, so that Wine's own services run natively even when the program does not.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/windows/common.sh"

export WINEPREFIX=${WINEPREFIX:-$calbirex_windows_build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko prompts, no menu entries on the host.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=d;mshtml=d;winemenubuilder.exe=d}
wine64=/usr/lib/wine/wine64
wine32=/usr/lib/wine/wine
wineserver=/usr/lib/wine/wineserver64
binfmt=/proc/sys/fs/binfmt_misc
binfmt_entry=$binfmt/calbirex-qemu-i386

die() { echo "wine-env: $*" >&2; exit 1; }

cmd_install() {
  "$calbirex_install" "${calbirex_wine_packages[@]}"
}

# Can the 32-bit loader start? Not on kernels without IA-32 emulation, unless qemu-i386 is registered.
wine32_starts() { "$wine32" --version >/dev/null 2>&1; }

binfmt_registered() { [ -e "$binfmt_entry" ]; }

cmd_binfmt_on() {
  binfmt_registered && return 0
  [ -x /usr/bin/qemu-i386 ] || die "qemu-user is missing (wine-env.sh install)"
  mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
  # i386 ELF executables (e_ident class 1, e_machine 3) go to qemu-i386.
  printf '%s' ':calbirex-qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386:' \
    > "$binfmt/register"
}

cmd_binfmt_off() {
  if binfmt_registered; then echo -1 > "$binfmt_entry"; fi
}

# Ready: made to the end, with its 32-bit half when 32-bit Wine is installed. (The marker's "-2":
# prefixes made before crashes ended programs at once are made again.)
prefix_ready() {
  [ -f "$WINEPREFIX/.calbirex-ready-2" ] &&
    { [ ! -x "$wine32" ] || [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; }
}

cmd_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Several test programs may start at once: one of them makes the prefix, the others wait.
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if ! prefix_ready; then
    [ -x "$wine64" ] || die "Wine is missing (wine-env.sh install)"
    # wineboot fills the 32-bit half (syswow64) with the 32-bit loader: it must be able to start.
    local registered_here=false
    if [ -x "$wine32" ] && ! binfmt_registered && ! wine32_starts; then
      [ "$(id -u)" -eq 0 ] || die "making the 32-bit half of the prefix needs qemu-i386 registered (root)"
      cmd_binfmt_on
      registered_here=true
    fi
    rm -rf "$WINEPREFIX"
    # No display: wineboot shows no window, and needs none.
    env -u DISPLAY -u WAYLAND_DISPLAY "$wine64" wineboot --init >/dev/null 2>&1
    # A crash ends the program with its exception code at once. Wine's default starts winedbg
    # instead, which under qemu-user crashes itself and leaves the 32-bit program's exit code 0:
    # a crashed 32-bit test passed.
    local view
    for view in 'Software' 'Software\Wow6432Node'; do
      "$wine64" reg add "HKLM\\$view\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug" /v Debugger /d false /f >/dev/null 2>&1
    done
    "$wineserver" -w
    if $registered_here; then cmd_binfmt_off; fi
    [ ! -x "$wine32" ] || [ -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ] ||
      die "wineboot made no 32-bit half in $WINEPREFIX"
    touch "$WINEPREFIX/.calbirex-ready-2"
  fi
  exec 9>&-
  echo "$WINEPREFIX"
}

cmd_start() {
  cmd_prefix >/dev/null
  "$wineserver" -p
  # Start Wine's services now, away from any caller's pipes: started by the first program
  # instead, they would keep its stdout open (and a test runner waiting) while the server lasts.
  env -u DISPLAY -u WAYLAND_DISPLAY "$wine64" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
}

cmd_stop() {
  [ -d "$WINEPREFIX" ] || return 0
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
}

# Wine reads the screen's dpi from LogPixels, in two places, when its server starts.
# Seen once in CI: one `reg add` of the two failed, and later ones worked. Writing the same value
# again is harmless, so a failed write is tried twice more; each failed attempt is shown with
# what reg printed.
cmd_dpi() {
  local dpi=${1:?dpi: value missing}
  cmd_prefix >/dev/null
  local key attempt output
  for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    for attempt in 1 2 3; do
      if output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$wine64" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f \
                    </dev/null 2>&1); then
        break
      fi
      echo "wine-env: setting LogPixels in $key failed (attempt $attempt of 3): ${output:-no output}" >&2
      [ "$attempt" -lt 3 ] || die "could not set LogPixels in $key"
      sleep 2
    done
  done
  cmd_stop
}

# The loader that runs programs of a triplet.
loader() {
  case $1 in
    x86_64-w64-mingw32) echo "$wine64" ;;
    i686-w64-mingw32)
      [ -x "$wine32" ] || die "32-bit Wine is missing (wine-env.sh install)"
      if ! wine32_starts; then
        die "this kernel runs no i386 code: register qemu-i386 first (wine-env.sh binfmt-on, or run under wine-env.sh session)"
      fi
      echo "$wine32" ;;
    *) die "unknown triplet: $1" ;;
  esac
}

cmd_run() {
  local triplet=${1:?run: triplet missing} exe=${2:?run: program missing} wine
  shift 2
  cmd_prefix >/dev/null
  wine=$(loader "$triplet")
  exec "$wine" "$exe" "$@"
}

# Once a program has ended, Wine's server gives its Unix process half a second to go, then sends
# it SIGKILL. The 32-bit program's Unix exit (the exit handlers of Wine and of the X libraries,
# run under qemu-user) can take longer on a busy machine: the loader's status is then 137 after
# the program ended with 0. Started by cmd.exe, the program hands its own exit code back through
# the server, whatever happens to its Unix process afterwards; cmd.exe passes on its output.
cmd_test() {
  local triplet=${1:?test: triplet missing} exe=${2:?test: program missing}
  shift 2
  cmd_prefix >/dev/null
  loader "$triplet" >/dev/null
  exe=$(realpath "$exe")
  exec "$wine64" cmd.exe /c "Z:${exe//\//\\}" "$@"
}

cmd_session() {
  [ $# -gt 0 ] || die "session: command missing"
  local registered_here=false status=0
  if [ -x "$wine32" ] && ! binfmt_registered && ! wine32_starts; then
    [ "$(id -u)" -eq 0 ] || die "registering qemu-i386 needs root"
    cmd_binfmt_on
    registered_here=true
  fi
  cmd_start
  "$@" || status=$?
  cmd_stop
  if $registered_here; then cmd_binfmt_off; fi
  return $status
}

command=${1:-}
[ -n "$command" ] || { sed -n '2,/^set -euo/p' "$0" | sed '$d'; exit 2; }
shift
case $command in
  install) cmd_install ;;
  prefix) cmd_prefix ;;
  binfmt-on) cmd_binfmt_on ;;
  binfmt-off) cmd_binfmt_off ;;
  start) cmd_start ;;
  stop) cmd_stop ;;
  dpi) cmd_dpi "$@" ;;
  run-at-dpi)
    dpi=${1:?run-at-dpi: dpi missing}
    shift
    cmd_dpi "$dpi"
    status=0
    ( cmd_test "$@" ) || status=$?
    cmd_dpi 96
    exit $status ;;
  run) cmd_run "$@" ;;
  test) cmd_test "$@" ;;
  session) cmd_session "$@" ;;
  *) die "unknown command: $command" ;;
esac
