"""The end-to-end desktop (tests/e2e/desktop.py) with the Windows build under Wine.

The same Xvfb + openbox desktop and the same user checks; only the start of the program
differs: the .exe runs under wine64 (x86_64) or the 32-bit loader (i686, through qemu-user
where the kernel runs no i386 code), in the private prefix of wine-env.sh, with the desktop's
environment (display, HOME, XDG folders, mail handler) plus Wine's quiet settings.

    with WineDesktop("i686-w64-mingw32") as d:
        app = d.start("build-windows/i686-w64-mingw32/app/calbirex.exe")
        win = app.main_window()

The loader execs into the program, so the process started here is the Windows program:
its windows carry its pid (_NET_WM_PID), its exit code is the program's, and killing it ends it.
A lasting wineserver keeps starts warm; the private desktop ends it before Xvfb goes, or the
next desktop could inherit Wine's desktop process, still bound to the old display.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402
from private_desktop import wine_env  # noqa: E402

WINE_ENV = os.path.join(HERE, "wine-env.sh")
BINFMT_ENTRY = "/proc/sys/fs/binfmt_misc/calbirex-qemu-i386"
LOADERS = {"x86_64-w64-mingw32": "/usr/lib/wine/wine64", "i686-w64-mingw32": "/usr/lib/wine/wine"}


class WineDesktop(dt.Desktop):
    """A Desktop whose start() runs a Windows executable of the given triplet."""

    SELECT_ALL = ("End", "shift+Home")  # the classic EDIT control has no Ctrl+A
    # Under Wine the splash reaches the X screen later after its timer started, and the program
    # starts in seconds on a busy machine: catching its half second takes more tries.
    SPLASH_ATTEMPTS = 8

    def __init__(self, triplet, depth=24):
        if triplet not in LOADERS:
            raise ValueError(f"unknown triplet: {triplet}")
        super().__init__(depth, wine=True)
        self.triplet = triplet
        self.prefix = subprocess.run([WINE_ENV, "prefix"], check=True, capture_output=True, text=True,
                                     timeout=600).stdout.strip()
        self._registered_here = False

    def __enter__(self):
        if self.triplet.startswith("i686") and not os.path.exists(BINFMT_ENTRY):
            wine_env("binfmt-on")
            self._registered_here = True
        return super().__enter__()

    def close(self):
        super().close()
        if self._registered_here:
            wine_env("binfmt-off")
            self._registered_here = False

    def app_env(self):
        env = super().app_env()
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d")
        return env

    def box_modal(self, app, main, box):
        """Wine tells the window manager nothing of modality: a click on "Esegui" while the box
        is open must do nothing (with "abc" in the field it would bring a second box)."""
        title = self.xd.title(box)
        self.click(*app.client_point(main, dt.ESEGUI_BUTTON))
        time.sleep(1.0)
        boxes = app.windows(title)
        return boxes == [box], f"a click on 'Esegui' meanwhile left {len(boxes)} '{title}' box(es)"

    def start(self, exe, *args):
        app = WineApp(self, len(self._apps) + 1, [os.path.abspath(exe), *args])
        self._apps.append(app)
        return app

    def start_shell(self, exe, *options):
        """Starts exe through Wine's `start` with the given options (/max, /min), waiting for
        it: the process started here is start.exe, whose exit code is the program's. It is the
        64-bit start.exe for both programs: once a program has ended, Wine's server gives its Unix
        process half a second to go before SIGKILL, and a 32-bit start.exe's Unix exit, under
        qemu-user on a busy machine, can take longer than that."""
        app = ShellStartedApp(self, len(self._apps) + 1, ["start", "/wait", *options, "/unix", os.path.abspath(exe)],
                              LOADERS["x86_64-w64-mingw32"])
        self._apps.append(app)
        return app

    def wine(self, *args):
        """Runs a Wine program of the prefix (reg, ...) to its end; returns its output."""
        r = subprocess.run([LOADERS["x86_64-w64-mingw32"], *args], env=self.app_env(), cwd=self._path("work"),
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        if r.returncode != 0:
            raise dt.DesktopError(f"wine {' '.join(args)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")


class WineApp(dt.App):
    """One run of a Windows executable on a WineDesktop."""

    def __init__(self, desktop, number, wine_args, loader=None):
        self.desktop = desktop
        self.log_name = f"calbirex-{number}.log"
        self.timeline = ""
        self.started = time.monotonic()
        argv = [loader or LOADERS[desktop.triplet], *wine_args]
        self.proc = dt._spawn(argv, desktop._path(self.log_name), desktop._path("work"), desktop.app_env())
        self.pid = self.proc.pid

    def peak_memory_kib(self):
        """VmHWM of the program's process: the peak resident memory Linux counts for it (for
        the 32-bit program that process is qemu-i386 running Wine running the program)."""
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise dt.DesktopError(f"no VmHWM in /proc/{self.pid}/status")


class ShellStartedApp(WineApp):
    """A run of the program through `start /wait <options> /unix <exe>`. Its windows belong to
    another process than the one started here; on this private desktop the titles are enough."""

    def windows(self, title):
        xd = self.desktop.app_xd
        return [w for w in xd.all_windows() if xd.title(w) == title and xd.viewable(w)]
