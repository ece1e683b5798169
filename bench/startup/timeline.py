"""The Windows start step by step, calbirex.exe beside the same-start floor, under Wine.

    python3 bench/startup/timeline.py [runs] [--arch x86_64|i686] [--raw] [--before EXE]
    (runs: 9 by default, x86_64; --before: a marked calbirex.exe of another commit takes turns too)

Builds both programs with their steps marked (-DCALBIREX_STARTUP_MARKS=ON, see
vcl/win32/Win32StartupMarks.h) into build-windows/<triplet>-marks, then starts them in turns on
the end-to-end suite's private desktop (one start of each not counted), each writing the time
of its steps, in milliseconds since Wine created the process: the program entered, the owner
window created, every window built (the first show begins), a window shown and painted at once
(the splash), the main window shown and painted; and, as bench/startup/windows.py sees it, the main window on
screen (from the spawn). Prints the median and interquartile range of each step for each
program, from the process's creation and from the step before, and how much longer calbirex.exe
took for the step than the floor (--raw: every start's steps as it ends). Run by hand; a marked
build is never shipped.
"""

import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)

import windows as bench  # noqa: E402  (the same desktop, paint check and closing)
from windows import dt, MAIN_TITLE, SPLASH_TITLE, WineDesktop, is_white, painted_at, close, quartiles  # noqa: E402

# The backend's marks name what happens there; in this program the first window shown and painted
# at once is the splash.
STEPS = ["program entered", "owner window created", "windows built", "window shown", "window painted at once",
         "main window shown", "main window painted"]
# Seen from outside, as bench/startup/windows.py times a start: from the spawn of the process.
ON_SCREEN = "on screen, from spawn"


def build(triplet):
    """The marked build of both programs; returns their paths."""
    out = os.path.join(ROOT, "build-windows", f"{triplet}-marks")
    subprocess.run([os.path.join(ROOT, "scripts", "windows", "build-libjpeg"), triplet], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "-S", ROOT, "-B", out,
                    f"-DCMAKE_TOOLCHAIN_FILE={ROOT}/cmake/toolchains/{triplet}.cmake",
                    "-DCMAKE_BUILD_TYPE=Release", "-DCALBIREX_BUILD_TESTS=OFF", "-DCALBIREX_STARTUP_MARKS=ON"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", out, "--parallel", str(os.cpu_count()), "--target", "calbirex",
                    "startup_same_start_win32"], check=True, stdout=subprocess.DEVNULL)
    return {"calbirex.exe": os.path.join(out, "app", "calbirex.exe"),
            "same start": os.path.join(out, "startup_same_start_win32.exe")}


class MarkedDesktop(WineDesktop):
    """The Wine desktop, every program started with CALBIREX_STARTUP_MARKS naming a file."""

    marks = ""

    def app_env(self):
        env = super().app_env()
        env["CALBIREX_STARTUP_MARKS"] = "Z:" + self.marks.replace("/", "\\")
        return env


def read_marks(path):
    steps = {}
    with open(path) as f:
        for line in f:
            micro, step = line.rstrip("\n").split(" ", 1)
            n = 1
            while (f"{step} #{n}" if n > 1 else step) in steps:
                n += 1
            steps[f"{step} #{n}" if n > 1 else step] = int(micro) / 1000  # a step reached again: "#2"...
    return steps


def one_start(d, binary, folder, n):
    d.marks = os.path.join(folder, f"marks-{n}.txt")
    app = d.start(binary)
    took, win = painted_at(d, app, MAIN_TITLE, is_white)
    app.wait_gone(SPLASH_TITLE, timeout=30)
    d.activate(win)
    close(app)
    marks = read_marks(d.marks)
    marks[ON_SCREEN] = took * 1000
    return marks


USAGE = "[runs] [--arch x86_64|i686] [--raw] [--before EXE]"


def main(argv):
    runs, arch, raw, before = 9, "x86_64", False, None
    args = list(argv[1:])
    while args:
        arg = args.pop(0)
        if arg == "--arch" and args:
            arch = args.pop(0)
        elif arg == "--raw":
            raw = True
        elif arg == "--before" and args:
            before = os.path.abspath(args.pop(0))
        elif arg.isdigit() and int(arg) > 0:
            runs = int(arg)
        else:
            raise SystemExit(f"usage: {argv[0]} {USAGE}")
    triplet = f"{arch}-w64-mingw32"
    if triplet not in bench.WINDOWS:
        raise SystemExit("--arch takes x86_64 or i686")
    programs = build(triplet)
    if before:
        programs["before"] = before
    dt.install_signal_exit()
    load_before = open("/proc/loadavg").read().split()[:3]
    results = {name: [] for name in programs}
    with tempfile.TemporaryDirectory() as folder, MarkedDesktop(triplet) as d:
        count = 0
        for n in range(runs + 1):
            names = list(programs)
            for name in names[n % len(names):] + names[:n % len(names)]:
                count += 1
                marks = one_start(d, programs[name], folder, count)
                if n:
                    results[name].append(marks)
                if raw:
                    print(f"{name:<14} {'counted' if n else 'warm-up'}: "
                          + ", ".join(f"{step} {at:.1f}" for step, at in marks.items()),
                          flush=True)
    load_after = open("/proc/loadavg").read().split()[:3]
    names = list(programs)
    print(f"{arch}: median (interquartile range) of {runs} starts each, ms: the time of each step since the process "
          "was created, and since the step before (one start's own difference)")
    print(f"{'step':<22} | " + " | ".join(f"{n + ', at':<20} | {n + ', step':<20}" for n in names)
          + " | more, step")
    for index, step in enumerate(STEPS):
        cells, steps = [], []
        for name in names:
            at = [r[step] for r in results[name] if step in r]
            took = [r[step] - r[STEPS[index - 1]] for r in results[name]
                    if index and step in r and STEPS[index - 1] in r]
            for values in (at, took):
                if values:
                    q1, q2, q3 = quartiles(values)
                    cells.append(f"{q2:6.1f} ({q1:5.1f}-{q3:5.1f})")
                else:
                    cells.append(f"{'':<20}")
            steps.append(statistics.median(took) if took else None)
        more = f"{steps[0] - steps[1]:+6.1f}" if None not in steps[:2] else ""
        print(f"{step:<22} | " + " | ".join(cells) + f" | {more}")
    cells = []
    for name in names:
        q1, q2, q3 = quartiles([r[ON_SCREEN] for r in results[name]])
        cells.append(f"{q2:6.1f} ({q1:5.1f}-{q3:5.1f}) | {'':<20}")
    print(f"{ON_SCREEN:<22} | " + " | ".join(cells) + " |")
    print(f"load average before {' '.join(load_before)}, after {' '.join(load_after)} ({os.cpu_count()} cores)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
