#!/usr/bin/env bash
# Start-up and memory benchmark of Calbirex, beside a minimal Qt Widgets program (the
# floor the toolkit sets). Run by hand; it measures and reports, it never fails on a time.
#
#   bench/startup/run.sh [-n RUNS] [--poll-us MICROSECONDS]
#
# On a private X desktop (Xvfb, 1024x768x24, with openbox as window manager), each run
# starts the program under startup_watch, which reads small parts of the screen about
# every millisecond and notes, from the program's exec, when the splash window's pixels
# and the main window's pixels are first there; then it drives a short session (Calbirex:
# wait for the splash to go, type a prime, click "Esegui", Alt+F4; the minimal program:
# wait 0.6 s, Alt+F4) and takes the program's peak resident memory twice: before the
# session's first input (VmHWM), and at its end from wait4 (the figure GNU time's %M prints). One unrecorded session of each program comes first, to warm the
# caches. Builds the programs when they are missing (BUILD_DIR, else build/).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${BUILD_DIR:-$root/build}
runs=${RUNS:-10}
poll_us=1000

while [ $# -gt 0 ]; do
    case $1 in
    -n | --runs) runs=${2:?}; shift 2 ;;
    --poll-us) poll_us=${2:?}; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
fail() { echo "run.sh: $*" >&2; exit 1; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "run.sh: the number of runs is a positive whole number" >&2; exit 2; }
[[ $poll_us =~ ^[0-9]+$ ]] || { echo "run.sh: --poll-us takes a whole number" >&2; exit 2; }

calbirex=$build/app/calbirex
minimal=$build/bench/startup/startup_minimal
watcher=$build/bench/startup/startup_watch
if [ ! -x "$calbirex" ] || [ ! -x "$minimal" ] || [ ! -x "$watcher" ]; then
    BUILD_DIR=$build "$root/scripts/build"
fi
for f in "$calbirex" "$minimal" "$watcher"; do
    [ -x "$f" ] || fail "$f was not built (are the Xlib headers, libx11-dev, installed?)"
done
for tool in Xvfb openbox xauth xdotool xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps)"
done

screen_w=1024 screen_h=768
# The rest runs on a private desktop (tests/desktop/private_desktop.py: Xvfb, this size,
# 24 bits, openbox with its stock rc.xml, in which Alt+F4 closes the active window), with
# HOME and the XDG folders inside it.
if [ -z "${CALBIREX_PRIVATE_DESKTOP:-}" ]; then
    exec python3 -B "$root/tests/desktop/private_desktop.py" --size "${screen_w}x${screen_h}" --depth 24 \
        --private-home -- bash "${BASH_SOURCE[0]}" --runs "$runs" --poll-us "$poll_us"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/calbirex-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
. "$here/../program-env.sh" "$work"

# --- what each window looks like, where it will be -----------------------------------------

# The splash window's inside, 223x233, centred on the screen: a 1-pixel white edge, a
# 3-pixel grey (EFEFEF) border, a dark bevel, then the picture (black corners, the Earth in
# the middle) and, at the bottom, a black strip 24 pixels high with the address in yellow.
sx=$(((screen_w - 223) / 2)) sy=$(((screen_h - 233) / 2))
splash_probes=(
    --expect "splash:$((sx + 5)),$((sy + 204)),213,24:FFFF00:75:150"    # yellow text...
    --expect "splash:$((sx + 5)),$((sy + 204)),213,24:000000:0:3000"    # ...on black
    --expect "splash:$((sx + 1)),$((sy + 1)),221,3:EFEFEF:0:663"         # the grey border, all of it
    --expect "splash:$((sx + 5)),$((sy + 5)),20,20:000000:0:400"         # the picture's black corner
    --expect "splash:$((sx + 100)),$((sy + 100)),23,23:!000000:0:500"    # the Earth, not black
)
# The main window's inside, 314x114, centred on the desktop (one screen here). While the
# splash is up it hides all but the leftmost 45 columns, so the probes stay there: the
# grey face, the white result panel's left end, and the dark text of the top line.
mx=$(((screen_w - 314) / 2)) my=$(((screen_h - 114) / 2))
(( mx + 44 < sx )) || fail "the probes would fall under the splash window"
main_probes=(
    --expect "main:$((mx + 20)),$((my + 80)),24,18:FFFFFF:0:432"       # the panel, all white
    --expect "main:$((mx + 1)),$((my + 30)),14,70:EFEFEF:0:980"        # the face beside it, all grey
    --expect "main:$((mx + 8)),$((my + 10)),36,10:000000:95:20"        # "Esegue..." in dark ink
)
# The minimal program's window: the same size at the same place, grey, with one line of
# dark text at the top left.
minimal_probes=(
    --expect "main:$((mx + 8)),$((my + 8)),100,16:000000:95:20"
    --expect "main:$((mx + 1)),$((my + 30)),300,80:EFEFEF:0:24000"
)

session() {  # session KIND RESULTS-FILE
    local kind=$1 out=$2 line
    local -a args=(--poll-us "$poll_us" --timeout 15 --exit-timeout 15 --log "$work/$kind.log"
                   --then "$(printf '%q ' "$here/session.sh" "$kind" "$watcher")")
    case $kind in
    calbirex) args+=(--vanish splash "${splash_probes[@]}" "${main_probes[@]}" -- "$calbirex") ;;
    minimal) args+=("${minimal_probes[@]}" -- "$minimal") ;;
    esac
    local rc=0
    line=$(timeout 90 "$watcher" "${args[@]}") || rc=$?
    if [ "$rc" -ne 0 ]; then
        echo "run.sh: a $kind session failed (exit status $rc)${line:+: $line}" >&2
        [ -s "$work/$kind.log" ] && echo "its output: $(tail -n 5 "$work/$kind.log")" >&2
        exit 1
    fi
    line=${line//$'\n'/ }  # the session's start_peak_kib comes on a line of its own
    [ -n "$out" ] && echo "$line" >>"$out"
    printf '  %-9s %s\n' "$kind" "$line" >&2
    sleep 0.3  # let the server and the window manager settle before the next start
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
echo "display $DISPLAY (Xvfb ${screen_w}x${screen_h}x24, openbox), $runs runs, load average $load_before" >&2
echo "warm-up (not counted):" >&2
session calbirex ''
session minimal ''
echo "runs:" >&2
for _ in $(seq "$runs"); do
    session calbirex "$work/calbirex.txt"
    session minimal "$work/minimal.txt"
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# --- the table ----------------------------------------------------------------------

values() {  # values FILE KEY: the KEY= numbers of FILE, sorted
    grep -o "\b$2=[0-9.]*" "$1" | cut -d= -f2 | sort -g || true
}
stats() {  # stats FILE KEY [SCALE]: "median / min / max" of the KEY= numbers, divided by SCALE
    values "$1" "$2" | awk -v s="${3:-1}" '{ v[NR] = $1 / s }
        END { if (NR == 0) { print "n/a"; exit }
              m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "%.1f / %.1f / %.1f\n", m, v[1], v[NR] }'
}
median() { stats "$@" | cut -d' ' -f1; }

row() { printf '%-9s | %-30s | %-30s | %s\n' "$@"; }
echo
row program "splash first paint, ms" "main window first paint, ms" "peak RSS, MiB: start / session"
row "" "median / min / max" "median / min / max" "median"
echo "----------+--------------------------------+--------------------------------+--------------------------------"
c=$work/calbirex.txt m=$work/minimal.txt
row calbirex "$(stats "$c" splash_ms)" "$(stats "$c" main_ms)" \
    "$(median "$c" start_peak_kib 1024) / $(median "$c" maxrss_kib 1024)"
row minimal n/a "$(stats "$m" main_ms)" "$(median "$m" start_peak_kib 1024) / $(median "$m" maxrss_kib 1024)"
echo
echo "runs: $runs of each program; all figures below are median / min / max"
echo "calbirex's splash gone: $(stats "$c" splash_gone_ms) ms after the exec"
echo "peak RSS at start (before any input), MiB: calbirex $(stats "$c" start_peak_kib 1024);" \
    "minimal $(stats "$m" start_peak_kib 1024)"
echo "peak RSS of the whole session, MiB: calbirex $(stats "$c" maxrss_kib 1024); minimal $(stats "$m" maxrss_kib 1024)"
ratio() {  # ratio KEY: calbirex's median of KEY over the minimal program's
    awk -v a="$(median "$c" "$1")" -v b="$(median "$m" "$2")" 'BEGIN { printf "%.3f", a / b }'
}
echo "calbirex / minimal, medians: main window painted $(ratio main_ms main_ms)," \
    "peak RSS at start $(ratio start_peak_kib start_peak_kib), of the session $(ratio maxrss_kib maxrss_kib)"
echo "processor time the program had used at its first paint, ms:" \
    "calbirex splash $(stats "$c" splash_cpu_ms), main window $(stats "$c" main_cpu_ms);" \
    "minimal $(stats "$m" main_cpu_ms)"
echo "screen read every (each run's mean), us:" \
    "calbirex $(stats "$c" poll_mean_us); minimal $(stats "$m" poll_mean_us)"
echo "load average before: $load_before, after: $load_after ($(nproc) cores)"
