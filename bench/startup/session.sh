#!/usr/bin/env bash
# The short session of the start-up benchmark, run by startup_watch (--then) once the
# program's windows are on screen: STARTUP_PID is the program's process id.
#   session.sh calbirex WATCHER   type a prime into the field, click "Esegui", check that
#                                 the verdict appeared, close the window with Alt+F4
#   session.sh minimal WATCHER    wait 0.6 s, close the window with Alt+F4
# Before any input it prints start_peak_kib=N, the program's peak resident memory so far
# (VmHWM): for Calbirex once the splash has gone, for the minimal program after its 0.6 s.
# Every X step is bounded in time; a failed step fails the session.
set -euo pipefail
kind=$1
watcher=$2
pid=${STARTUP_PID:?}

x() { timeout 10 xdotool "$@"; }

window() {  # the program's visible window with this exact title
    local id
    for _ in $(seq 100); do
        id=$(timeout 5 xdotool search --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null \
            | head -n1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.05
    done
    echo "session: no visible window '$1' of process $pid" >&2
    return 1
}

start_peak() {  # the peak resident memory so far, before the session's input
    awk '/^VmHWM:/ {print "start_peak_kib=" $2}' "/proc/$pid/status"
}

client_origin() {  # "X Y" of a window's inside on the screen
    timeout 5 xwininfo -id "$1" \
        | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}

case $kind in
calbirex)
    win=$(window "Trova Numeri Primi")
    start_peak  # the watcher has seen the splash go
    read -r ox oy < <(client_origin "$win")
    x windowactivate --sync "$win"
    x mousemove --window "$win" 208 49 click 1      # into the field
    x key --clearmodifiers ctrl+a
    x type --delay 20 1000003
    x mousemove --window "$win" 77 49 click 1       # Esegui
    # The verdict for a prime is written in black inside the result panel.
    "$watcher" --timeout 5 --expect "verdict:$((ox + 20)),$((oy + 78)),241,22:000000:95:30" >/dev/null
    x windowactivate --sync "$win"
    x key --clearmodifiers alt+F4
    ;;
minimal)
    win=$(window "Finestra minima")
    sleep 0.6
    start_peak
    x windowactivate --sync "$win"
    x key --clearmodifiers alt+F4
    ;;
*)
    echo "session: unknown program kind '$kind'" >&2
    exit 2
    ;;
esac
