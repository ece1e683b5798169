#!/usr/bin/env bash
# Memory over many checks: drives N checks in a row in one run of Calbirex (type a number,
# click "Esegui") and prints the program's resident memory (VmRSS) before the first check
# and after each thousand. Run by hand; it measures and reports, it never fails on a figure.
#
#   bench/checks/run.sh [-n CHECKS] [--heaptrack FILE]
#
# On a private X desktop (Xvfb 1024x768x24, openbox). The numbers are four digits long and
# typed over the field's selected text, as a user does one check after another. In each
# thousand every number is even (a red verdict) but the last, a prime (the one black verdict),
# typed once the panel is red: its black verdict must reach the screen before the memory is
# read, so every check has been answered. --heaptrack FILE runs
# the program under heaptrack and leaves its profile in FILE (heaptrack_print FILE reads it).
# Builds the program when it is missing (BUILD_DIR, else build/).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
checks=6000
heaptrack_out=

while [ $# -gt 0 ]; do
    case $1 in
    -n | --checks) checks=${2:?}; shift 2 ;;
    --heaptrack) heaptrack_out=${2:?}; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
fail() { echo "run.sh: $*" >&2; exit 1; }
[[ $checks =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: the number of checks is a positive whole number" >&2; exit 2; }

calbirex=$build/app/calbirex
watcher=$build/bench/startup/startup_watch
if [ ! -x "$calbirex" ] || [ ! -x "$watcher" ]; then
    BUILD_DIR=$build "$root/scripts/build"
fi
for f in "$calbirex" "$watcher"; do
    [ -x "$f" ] || fail "$f was not built"
done
tools=(Xvfb openbox xauth xdotool xwininfo)
[ -n "$heaptrack_out" ] && tools+=(heaptrack)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps)"
done
[ -z "$heaptrack_out" ] || heaptrack_out=$(realpath -m "$heaptrack_out")

if [ -z "${CALBIREX_PRIVATE_DESKTOP:-}" ]; then
    exec python3 -B "$root/tests/desktop/private_desktop.py" --size 1024x768 --depth 24 \
        --private-home -- bash "${BASH_SOURCE[0]}" --checks "$checks" ${heaptrack_out:+--heaptrack "$heaptrack_out"}
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/calbirex-checks.XXXXXX")
app=
cleanup() {
    if [ -n "$app" ]; then
        kill "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true  # its status from the signal is not the benchmark's
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
. "$here/../program-env.sh" "$work"

x() { timeout 120 xdotool "$@"; }

if [ -n "$heaptrack_out" ]; then
    heaptrack -o "${heaptrack_out%.zst}" "$calbirex" >"$work/calbirex.log" 2>&1 &
else
    "$calbirex" >"$work/calbirex.log" 2>&1 &
fi
app=$!

win=
for _ in $(seq 300); do
    win=$(timeout 5 xdotool search --onlyvisible --name '^Trova Numeri Primi$' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && break
    sleep 0.05
done
[ -n "$win" ] || fail "the main window did not come up: $(tail -n 5 "$work/calbirex.log")"
pid=$(xdotool getwindowpid "$win")
sleep 1  # the splash goes after half a second
read -r ox oy < <(timeout 5 xwininfo -id "$win" \
    | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
x windowactivate --sync "$win"
x mousemove --window "$win" 208 49 click 1   # into the field
x key --clearmodifiers ctrl+a
x mousemove --window "$win" 77 49            # rests on "Esegui" from now on

rss() { awk '/^VmRSS:/ {print $2}' "/proc/$pid/status"; }
echo "checks=0 rss_kib=$(rss)"
done_checks=0
while [ "$done_checks" -lt "$checks" ]; do
    chunk=$((checks - done_checks < 1000 ? checks - done_checks : 1000))
    for ((i = 1; i < chunk; i++)); do
        printf 'type --delay 2 %s\nclick 1\n' $((1000 + 2 * ((done_checks + i) * 7919 % 4500)))
    done >"$work/chunk.xdo"
    timeout 600 xdotool "$work/chunk.xdo"
    # Every number but the thousand's last is even, a red verdict; the last is a prime, the one
    # black verdict: once it is on screen, every check before it has been answered.
    panel="$((ox + 20)),$((oy + 78)),241,22"
    if ((chunk > 1)); then
        "$watcher" --timeout 120 --expect "verdict:$panel:FF0000:95:30" >/dev/null \
            || fail "no red verdict in the checks after $done_checks"
    fi
    x type --delay 2 7919
    x click 1
    "$watcher" --timeout 120 --expect "verdict:$panel:000000:95:30" >/dev/null \
        || fail "no black verdict after $((done_checks + chunk)) checks"
    done_checks=$((done_checks + chunk))
    echo "checks=$done_checks rss_kib=$(rss)"
done
