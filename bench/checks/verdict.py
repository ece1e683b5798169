#!/usr/bin/env python3
"""The time from the click on "Esegui" to the black verdict on screen, for a large prime, in the
real program on a private X desktop (Xvfb + openbox). Run by hand; it measures and reports, it
never fails on a figure.

    python3 bench/checks/verdict.py BINARY [-n RUNS] [--number N]
    python3 bench/checks/verdict.py --wine x86_64-w64-mingw32 EXE [-n RUNS]

One start of the program, then RUNS checks of the number (2,147,483,647 unless told), each after a
check of 4 (a red verdict), so that each black verdict is new. The pointer rests on the button;
the press and release go to the X server in-process (XTEST) and the clock starts once the server
has them (XSync). The panel is then read in-process until its text is black. The figures include
the program's handling of the click, the search, the paint and Xvfb's drawing.
"""

import argparse
import ctypes
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "windows"))

import desktop as dt  # noqa: E402

_xtst = ctypes.CDLL("libXtst.so.6")
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_x11 = ctypes.CDLL("libX11.so.6")
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


def black_verdict(img):
    return img.count(dt.is_black) >= 20


def red_verdict(img):
    return img.count(dt.is_red) >= 20


def check(d, app, win, text, looks_right, timeout):
    """Types text over the field's selection, clicks "Esegui"; seconds until looks_right(panel)."""
    d.type(text)
    x, y = app.client_point(win, dt.ESEGUI_BUTTON)
    d.x(["xdotool", "mousemove", str(x), str(y)])
    time.sleep(0.2)  # the button has seen the pointer arrive, and the screen is still
    before = app.panel(win).data
    dpy = d.xd._dpy
    _xtst.XTestFakeButtonEvent(dpy, 1, 1, 0)
    _xtst.XTestFakeButtonEvent(dpy, 1, 0, 0)
    _x11.XSync(dpy, 0)
    clicked = time.monotonic()
    deadline = clicked + timeout
    while time.monotonic() < deadline:
        img = app.panel(win)
        if img.data != before and looks_right(img):
            return time.monotonic() - clicked
        time.sleep(0.001)
    raise dt.DesktopError(f"no verdict for {text} within {timeout} s")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("-n", "--runs", type=int, default=10)
    parser.add_argument("--number", default="2147483647")
    parser.add_argument("--wine", metavar="TRIPLET", help="run a Windows executable of this triplet under Wine")
    args = parser.parse_args(argv[1:])
    dt.install_signal_exit()
    if args.wine:
        from wine_desktop import WineDesktop
        make = lambda: WineDesktop(args.wine)  # noqa: E731
    else:
        make = dt.Desktop
    times = []
    with make() as d:
        app = d.start(os.path.abspath(args.binary))
        win = app.ready()
        for _ in range(args.runs):
            check(d, app, win, "4", red_verdict, 30)
            times.append(check(d, app, win, args.number, black_verdict, 60))
        app.kill()
    ms = sorted(t * 1000 for t in times)
    print(f"{args.binary}: click to black verdict for {args.number}, {len(ms)} checks")
    print(f"  median {statistics.median(ms):.0f} ms, min {ms[0]:.0f}, max {ms[-1]:.0f}; "
          f"each: {', '.join(f'{t:.0f}' for t in ms)}")
    print(f"  load average: {open('/proc/loadavg').read().split()[:3]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
