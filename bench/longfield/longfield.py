"""Where the time goes with a long text in the field: the Windows builds under Wine, and the
Linux build beside them for comparison. Run by hand; it measures and reports, it never fails
on a time.

    python3 bench/longfield/longfield.py [program ...] [--sizes 10000,30000,100000]
      program: x86_64, i686 (the Windows builds under Wine), linux (build/app/calbirex);
      all three by default

For each size n, one fresh start of the program on the end-to-end suite's private desktop
(Xvfb 1024x768x24 + openbox), then, the way a user would, timed from the key or click to what
the screen shows:
  paste     Ctrl+V of n - 2 zeros and "97" over the selected "1": the field shows the end of the text
  Esegui    the click: the panel shows the verdict (black, 97 is prime), then the field shows
            its text selected again (the program has handed the focus back and selected)
  End       the selection goes (the caret at the end)
  key       "7" typed at the end: the field shows the new last digits
  Esegui    again (977 is prime): the verdict
The program is single-threaded: while it works on one step it paints nothing, so what the
screen shows next is the end of that step.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, os.path.join(ROOT, "tests", "windows"))

import desktop as dt  # noqa: E402
from desktop import ESEGUI_BUTTON, INPUT_FIELD  # noqa: E402
from wine_desktop import WineDesktop  # noqa: E402

PROGRAMS = {
    "x86_64": ("x86_64-w64-mingw32", os.path.join(ROOT, "build-windows", "x86_64-w64-mingw32", "app", "calbirex.exe")),
    "i686": ("i686-w64-mingw32", os.path.join(ROOT, "build-windows", "i686-w64-mingw32", "app", "calbirex.exe")),
    "linux": (None, os.path.join(ROOT, "build", "app", "calbirex")),
}
LIMIT = 600  # seconds any one step may take


def selected(img):
    """The field shows selected text: the selection's (blue) highlight."""
    return img.count(lambda p: p[2] >= 100 and p[2] > p[0] + 60) >= 20


def timed(what, action, condition):
    """Runs action, then waits for condition(); returns the seconds in between."""
    began = time.monotonic()
    action()
    dt.wait_for(condition, LIMIT, what)
    took = time.monotonic() - began
    print(f"    {what}: {took:.2f} s", flush=True)
    return took


def one_size(d, binary, n):
    app = d.start(binary)
    win = app.ready()
    x, y, w, h = INPUT_FIELD
    ox, oy, _, _ = d.geometry(win)
    field_rect = (ox + x + 3, oy + y + 3, w - 6, h - 6)  # inside the field's frame

    def field():
        return d.capture(field_rect).data

    def changed_from(before):
        return lambda: field() != before

    d.set_clipboard("0" * (n - 2) + "97")
    steps = {}
    before = field()
    steps["paste"] = timed("the paste", lambda: d.key("ctrl+v"), changed_from(before))

    def esegui(name):
        panel_before = app.panel(win).data
        began = time.monotonic()
        d.click(*app.client_point(win, ESEGUI_BUTTON))
        dt.wait_for(lambda: (lambda i: i.data != panel_before and i.count(dt.is_black) >= 20)(app.panel(win)),
                    LIMIT, "the verdict")
        steps[name + " verdict"] = time.monotonic() - began
        print(f"    {name}: the verdict {steps[name + ' verdict']:.2f} s", flush=True)
        if name == "Esegui":  # the second time Wine's EDIT shows no highlight at the end of the text
            dt.wait_for(lambda: selected(d.capture(field_rect)), LIMIT, "the field selected")
            steps[name + " selected"] = time.monotonic() - began
            print(f"    {name}: the field selected {steps[name + ' selected']:.2f} s", flush=True)

    esegui("Esegui")
    steps["End"] = timed("the selection going", lambda: d.key("End"), lambda: not selected(d.capture(field_rect)))
    before = field()
    steps["key"] = timed("the typed key", lambda: d.type("7"), changed_from(before))
    esegui("Esegui again")
    app.kill()
    return steps


def main(argv):
    args = argv[1:]
    sizes = [10000, 30000, 100000]
    if "--sizes" in args:
        at = args.index("--sizes")
        sizes = [int(s) for s in args[at + 1].split(",")]
        del args[at:at + 2]
    names = args or list(PROGRAMS)
    for name in names:
        if name not in PROGRAMS or not os.path.isfile(PROGRAMS[name][1]):
            print(f"unknown or unbuilt program {name!r}: {', '.join(PROGRAMS)}", file=sys.stderr)
            return 2
    dt.install_signal_exit()
    print(f"load average before: {' '.join(open('/proc/loadavg').read().split()[:3])} ({os.cpu_count()} cores)")
    for name in names:
        triplet, binary = PROGRAMS[name]
        with (WineDesktop(triplet) if triplet else dt.Desktop()) as d:
            for n in sizes:
                steps = one_size(d, binary, n)
                print(f"{name:<7} {n:>7,} chars: " + ", ".join(f"{k} {v:.2f} s" for k, v in steps.items()),
                      flush=True)
    print(f"load average after: {' '.join(open('/proc/loadavg').read().split()[:3])}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
