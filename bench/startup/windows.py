"""Start-up time and peak memory of the Windows builds under Wine, beside the Linux build, in
the same run on the same kind of private desktop (Xvfb 1024x768x24 + openbox, the end-to-end
suite's). Run by hand; it measures and reports, it never fails on a time.

    python3 bench/startup/windows.py [runs]    (5 by default)

Each program gets one start that is not counted (caches, and Wine's lasting wineserver,
started by the desktop, warm), then `runs` counted starts, the programs taking turns. A start
is timed from the spawn of the process (for Wine: of the loader, which becomes the program)
to the first look that finds the main window's left end painted: the result panel's white,
the grey face beside it, dark text in the top line (the splash covers the rest). The screen is
looked at in a loop in Python, a few milliseconds apart: coarser than bench/startup/run.sh.
Then a short session (wait for the splash to go, type 1000003, click "Esegui", see the
verdict), and the process's VmHWM from /proc/<pid>/status, read just before Alt+F4 ends it:
the peak resident memory Linux counts for the process. For the 32-bit program that process is
qemu-i386 running Wine running the program, so its figure includes qemu and its code cache.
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


def main_window_painted(d, app, timeout=60):
    """Seconds from the spawn to the first look that finds the main window's left end painted."""
    win = app.window(MAIN_TITLE, timeout=timeout)
    x, y, _, _ = d.geometry(win)
    panel, face, text = (x + 20, y + 80, 24, 18), (x + 1, y + 30, 14, 44), (x + 8, y + 10, 36, 10)

    def painted():
        return (d.capture(panel).count(lambda p: min(p) >= 245) == 24 * 18
                and d.capture(face).count(lambda p: 200 <= min(p) and max(p) - min(p) < 8) == 14 * 44
                and d.capture(text).count(dt.is_dark) >= 20)

    dt.wait_for(painted, timeout, "the main window's paint")
    return time.monotonic() - app.started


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
    with open(f"/proc/{app.pid}/status") as f:
        peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
    d.key("alt+F4")
    if app.wait_exit(30) != 0:
        raise dt.DesktopError("the program did not end with exit code 0")
    return peak


def one_run(d, start, binary):
    """(ms to the main window's paint, peak memory in MiB) of one start."""
    app = start(binary)
    took = main_window_painted(d, app)
    return took * 1000, session(d, app, app.main_window()) / 1024


def row(name, values):
    ms, mib = [v[0] for v in values], [v[1] for v in values]
    return (f"{name:<22} | {statistics.median(ms):7.0f} / {min(ms):5.0f} / {max(ms):5.0f} | "
            f"{statistics.median(mib):6.1f} / {min(mib):5.1f} / {max(mib):5.1f}")


def main(argv):
    runs = int(argv[1]) if len(argv) > 1 else 5
    for path in [LINUX, *WINDOWS.values()]:
        if not os.path.isfile(path):
            print(f"missing {path}: scripts/build and scripts/build-windows build it", file=sys.stderr)
            return 2
    dt.install_signal_exit()
    load_before = open("/proc/loadavg").read().split()[:3]
    results = {}
    # One desktop per Windows triplet (each with its warm wineserver); the Linux build runs on
    # each as well, taking turns with the Windows program, so both see the same load.
    for triplet, exe in WINDOWS.items():
        with WineDesktop(triplet) as d:
            programs = ((f"calbirex.exe {triplet.split('-')[0]}", d.start, exe),
                        ("calbirex (Linux, Qt)", lambda b: dt.Desktop.start(d, b), LINUX))
            for n in range(runs + 1):
                for name, start, binary in programs:
                    figures = one_run(d, start, binary)
                    if n:  # the first start of each warms the caches
                        results.setdefault(name, []).append(figures)
    load_after = open("/proc/loadavg").read().split()[:3]
    print(f"{'program':<22} | main window painted, ms | peak memory (VmHWM), MiB")
    print(f"{'':<22} | median / min / max      | median / min / max")
    for name, values in results.items():
        print(row(name, values))
    print(f"runs: {runs} of each Windows program, {2 * runs} of the Linux one; load average before "
          f"{' '.join(load_before)}, after {' '.join(load_after)} ({os.cpu_count()} cores)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
