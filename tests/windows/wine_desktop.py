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
A lasting wineserver keeps starts warm; it is ended before Xvfb goes, or the next desktop
could inherit Wine's desktop process, still bound to the old display.
"""

import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402

WINE_ENV = os.path.join(HERE, "wine-env.sh")
BINFMT_ENTRY = "/proc/sys/fs/binfmt_misc/calbirex-qemu-i386"
LOADERS = {"x86_64-w64-mingw32": "/usr/lib/wine/wine64", "i686-w64-mingw32": "/usr/lib/wine/wine"}


def wine_env(command, *args):
    subprocess.run([WINE_ENV, command, *args], check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, timeout=600)


class WineDesktop(dt.Desktop):
    """A Desktop whose start() runs a Windows executable of the given triplet."""

    def __init__(self, triplet, depth=24):
        if triplet not in LOADERS:
            raise ValueError(f"unknown triplet: {triplet}")
        super().__init__(depth)
        self.triplet = triplet
        self.prefix = subprocess.run([WINE_ENV, "prefix"], check=True, capture_output=True, text=True,
                                     timeout=600).stdout.strip()
        self._registered_here = False

    def __enter__(self):
        super().__enter__()
        try:
            if self.triplet.startswith("i686") and not os.path.exists(BINFMT_ENTRY):
                wine_env("binfmt-on")
                self._registered_here = True
            wine_env("start")
        except BaseException:
            self.close()
            raise
        return self

    def close(self):
        self.stop_apps()
        wine_env("stop")  # before Xvfb goes
        super().close()
        if self._registered_here:
            wine_env("binfmt-off")
            self._registered_here = False

    def app_env(self):
        env = super().app_env()
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d")
        return env

    def start(self, exe, *args):
        app = WineApp(self, exe, len(self._apps) + 1, args)
        self._apps.append(app)
        return app


class WineApp(dt.App):
    """One run of a Windows executable on a WineDesktop."""

    def __init__(self, desktop, exe, number, args=()):
        self.desktop = desktop
        self.log_name = f"calbirex-{number}.log"
        self.timeline = ""
        self.started = time.monotonic()
        argv = [LOADERS[desktop.triplet], os.path.abspath(exe), *args]
        self.proc = dt._spawn(argv, desktop._path(self.log_name), desktop._path("work"), desktop.app_env())
        self.pid = self.proc.pid
