"""Start-up time and peak memory of the Windows builds under Wine, beside two floors built by
the same Windows build, and the Linux build, in the same run on the same kind of private desktop
(Xvfb 1024x768x24 + openbox, the end-to-end suite's). Run by hand; it measures and reports, it
never fails on a time.

    python3 bench/startup/windows.py [runs] [--arch x86_64|i686 [--build-dir DIR]] [--no-linux]
                                     [--framed-splash]
    (runs: 5 by default; the builds of scripts/build-windows, or DIR for that triplet)

The floors: "same start" (bench/startup/same-start-win32.cpp), a plain Win32 program that puts
the same windows on screen in the same order (owner window, splash painted from the same JPEG,
main window with its five controls); "one window" (bench/startup/minimal-win32.cpp), the least
a Win32 program does to show a window with text. With --framed-splash a third floor takes its
turns too: the same start with a splash the window manager frames and keeps above, as the
program's is (Wine leaves the plain floor's captionless popup unmanaged); the ratio of the two
same-start floors is what that costs alone. The Linux build is left out when build/app/calbirex
is missing.

Each program gets one start that is not counted (caches, and Wine's lasting wineserver, started
by the desktop, warm), then `runs` counted starts; the three Windows programs take turns, the
order turning by one each round, so that each sees the same load and follows each of the others
as often (the Linux build's starts come after them). A start is timed from the spawn of the
process (for Wine: of the loader, which becomes the program) to the first look that finds the
main window's left end painted: the result panel's white, the grey face beside it, dark text in
the top line (the splash covers the rest); for the one-window floor, the same places of its
window: its grey face and its label's dark text. The screen is looked at in a loop in Python, a
few milliseconds apart: coarser than bench/startup/run.sh.
Then a short session for calbirex.exe (wait for the splash to go, type 1000003, click "Esegui",
see the verdict; the floors are closed at once), and the process's VmHWM from /proc/<pid>/status,
read just before Alt+F4 ends it: the peak resident memory Linux counts for the process. For the
32-bit program that process is qemu-i386 running Wine running the program, so its figure
includes qemu and its code cache.

Printed: for each program the median, the interquartile range and the extremes; for calbirex.exe
against each floor the ratio of the medians and the spread of the ratios of the starts of the
same round (median, interquartile range); the load average before and after.
"""

import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "windows"))

import desktop as dt  # noqa: E402
from desktop import ESEGUI_BUTTON, MAIN_TITLE, SPLASH_TITLE  # noqa: E402
from wine_desktop import WineDesktop  # noqa: E402

LINUX = os.path.join(ROOT, "build", "app", "calbirex")
WINDOWS = {t: os.path.join(ROOT, "build-windows", t, "app", "calbirex.exe")
           for t in ("x86_64-w64-mingw32", "i686-w64-mingw32")}
MINIMAL = {t: os.path.join(ROOT, "build-windows", t, "startup_minimal_win32.exe") for t in WINDOWS}
SAME_START = {t: os.path.join(ROOT, "build-windows", t, "startup_same_start_win32.exe") for t in WINDOWS}
MINIMAL_TITLE = "Finestra minima"


def is_white(p):
    return min(p) >= 250  # Wine's face is (245, 245, 245)


def is_face(p):
    return 200 <= min(p) and max(p) - min(p) < 8


def painted_at(d, app, title, lower_left, timeout=60):
    """Seconds from the spawn to the first look that finds the left end of the window titled
    title painted: its grey face, dark text in the top line, and lower_left(pixel) true for
    every pixel of the rectangle below (the main window's result panel is white, the minimal
    window there is all face)."""
    win = app.window(title, timeout=timeout)
    x, y, _, _ = d.geometry(win)
    lower, face, text = (x + 20, y + 80, 24, 18), (x + 1, y + 30, 14, 44), (x + 8, y + 10, 36, 10)

    def painted():
        return (d.capture(lower).count(lower_left) == 24 * 18
                and d.capture(face).count(is_face) == 14 * 44
                and d.capture(text).count(dt.is_dark) >= 20)

    dt.wait_for(painted, timeout, f"the paint of '{title}'")
    return time.monotonic() - app.started, win


def peak_kib(app):
    with open(f"/proc/{app.pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))


def close(app):
    """Alt+F4 to the active window, which must end the program with exit code 0. A second
    first: openbox kills (SIGKILL) a program whose answer to its ping is late, and on a loaded
    machine the answer can be late just after the session's input."""
    time.sleep(1.0)
    app.desktop.key("alt+F4")
    code = app.wait_exit(30)
    if code != 0:
        raise dt.DesktopError(f"the program did not end with exit code 0 but {code}")


def session(d, app, win):
    """Types a prime, clicks "Esegui", waits for the verdict; then the peak memory, and Alt+F4."""
    app.wait_gone(SPLASH_TITLE, timeout=30)
    d.activate(win)
    d.type("1000003")
    before = app.panel(win).data
    d.click(*app.client_point(win, ESEGUI_BUTTON))
    _, shown = app.wait_panel(win, lambda i: i.data != before and i.count(dt.is_black) >= 20, timeout=30)
    if not shown:
        raise dt.DesktopError("no verdict")
    peak = peak_kib(app)
    close(app)
    return peak


def one_run(d, start, binary):
    """(ms to the main window's paint, peak memory in MiB) of one start of Calbirex."""
    app = start(binary)
    took, _ = painted_at(d, app, MAIN_TITLE, is_white)
    return took * 1000, session(d, app, app.main_window()) / 1024


def one_minimal_run(d, start, binary):
    """The same figures for the one-window floor, closed as soon as it is painted."""
    app = start(binary)
    took, win = painted_at(d, app, MINIMAL_TITLE, is_face)
    peak = peak_kib(app)
    d.activate(win)
    close(app)
    return took * 1000, peak / 1024


def one_same_start_run(d, start, binary):
    """The same figures for the same-start floor, closed once painted (its splash goes on its own)."""
    app = start(binary)
    took, win = painted_at(d, app, MAIN_TITLE, is_white)
    peak = peak_kib(app)
    app.wait_gone(SPLASH_TITLE, timeout=30)
    d.activate(win)
    close(app)
    return took * 1000, peak / 1024


def quartiles(values):
    """(first quartile, median, third quartile)."""
    if len(values) < 2:
        return values[0], values[0], values[0]
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return q1, q2, q3


def row(name, values):
    ms, mib = [v[0] for v in values], [v[1] for v in values]
    q1, q2, q3 = quartiles(ms)
    return (f"{name:<24} | {q2:6.0f} | {q1:5.0f}-{q3:<5.0f} | {min(ms):5.0f}-{max(ms):<5.0f} | "
            f"{statistics.median(mib):6.1f} / {min(mib):5.1f} / {max(mib):5.1f}")


def ratio_line(program, floor, label):
    """The ratio of the medians, and the spread of the ratios of the starts of the same round."""
    ms = [v[0] for v in program]
    floor_ms = [v[0] for v in floor]
    pairs = [a / b for a, b in zip(ms, floor_ms)]
    q1, q2, q3 = quartiles(pairs)
    return (f"{label}: {statistics.median(ms) / statistics.median(floor_ms):.2f} "
            f"(ratios of the starts of one round: median {q2:.2f}, interquartile {q1:.2f}-{q3:.2f}, "
            f"{min(pairs):.2f}-{max(pairs):.2f})")


USAGE = "[runs] [--arch x86_64|i686 [--build-dir DIR]] [--no-linux] [--framed-splash]"


def parse(argv):
    runs, arches, linux, build_dir, framed = 5, ["x86_64", "i686"], True, None, False
    args = list(argv[1:])
    while args:
        arg = args.pop(0)
        if arg == "--arch" and args:
            arches = [args.pop(0)]
        elif arg == "--build-dir" and args:
            build_dir = os.path.abspath(args.pop(0))
        elif arg == "--no-linux":
            linux = False
        elif arg == "--framed-splash":
            framed = True
        elif arg.isdigit() and int(arg) > 0:
            runs = int(arg)
        else:
            raise SystemExit(f"usage: {argv[0]} {USAGE}")
    if any(a not in ("x86_64", "i686") for a in arches):
        raise SystemExit("--arch takes x86_64 or i686")
    if build_dir and len(arches) != 1:
        raise SystemExit("--build-dir goes with one --arch")
    return runs, arches, linux, build_dir, framed


def main(argv):
    runs, arches, linux, build_dir, framed = parse(argv)
    triplets = [t for t in WINDOWS if t.split("-")[0] in arches]
    if build_dir:  # another build of that triplet (the CTest test of the floors)
        WINDOWS[triplets[0]] = os.path.join(build_dir, "app", "calbirex.exe")
        SAME_START[triplets[0]] = os.path.join(build_dir, "startup_same_start_win32.exe")
        MINIMAL[triplets[0]] = os.path.join(build_dir, "startup_minimal_win32.exe")
    for path in [p for t in triplets for p in (WINDOWS[t], SAME_START[t], MINIMAL[t])]:
        if not os.path.isfile(path):
            print(f"missing {path}: scripts/build-windows builds it", file=sys.stderr)
            return 2
    if linux and not os.path.isfile(LINUX):
        print(f"{LINUX} is missing (scripts/build builds it): the Linux build is left out", file=sys.stderr)
        linux = False
    dt.install_signal_exit()
    load_before = open("/proc/loadavg").read().split()[:3]
    results = {}
    # One desktop per Windows triplet (each with its warm wineserver); the floors run on it too,
    # taking turns with the Windows program, so that all see the same load. The Linux build
    # runs on the first desktop once those turns are over: a Wine program started right after
    # it took about 0.25 s longer to paint (measured), so that taking turns with it would count
    # against whichever program follows it.
    for index, triplet in enumerate(triplets):
        arch = triplet.split("-")[0]
        with WineDesktop(triplet) as d:
            turns = [(f"calbirex.exe {arch}", one_run, WINDOWS[triplet]),
                     (f"same start {arch}", one_same_start_run, SAME_START[triplet]),
                     (f"one window {arch}", one_minimal_run, MINIMAL[triplet])]
            if framed:
                turns.append((f"framed splash {arch}", one_same_start_run, SAME_START[triplet]))
            for n in range(runs + 1):
                for name, run, binary in turns[n % len(turns):] + turns[:n % len(turns)]:
                    start = (lambda b: d.start(b, "framed-splash")) if name.startswith("framed") else d.start
                    figures = run(d, start, binary)
                    if n:  # the first start of each warms the caches
                        results.setdefault(name, []).append(figures)
            if linux and index == 0:
                for n in range(runs + 1):
                    figures = one_run(d, lambda b: dt.Desktop.start(d, b), LINUX)
                    if n:
                        results.setdefault("calbirex (Linux, Qt)", []).append(figures)
    load_after = open("/proc/loadavg").read().split()[:3]
    print(f"{'program':<24} | main window painted, ms      | peak memory (VmHWM), MiB")
    print(f"{'':<24} | median | quartiles   | min-max     | median / min / max")
    for name, values in results.items():
        print(row(name, values))
    for triplet in triplets:
        arch = triplet.split("-")[0]
        program = results[f"calbirex.exe {arch}"]
        print(ratio_line(program, results[f"same start {arch}"], f"calbirex.exe {arch} / same start"))
        print(ratio_line(program, results[f"one window {arch}"], f"calbirex.exe {arch} / one window"))
        if framed:
            framed_floor = results[f"framed splash {arch}"]
            print(ratio_line(program, framed_floor, f"calbirex.exe {arch} / same start, framed splash"))
            print(ratio_line(framed_floor, results[f"same start {arch}"], f"same start, framed splash / same start"))
    linux_runs = f", {runs} of the Linux one" if linux else ""
    print(f"runs: {runs} of each Windows program{linux_runs}; load average before "
          f"{' '.join(load_before)}, after {' '.join(load_after)} ({os.cpu_count()} cores)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
