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
import queue
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402
from private_desktop import _die_with_parent, wine_env  # noqa: E402

WINE_ENV = os.path.join(HERE, "wine-env.sh")
BINFMT_ENTRY = "/proc/sys/fs/binfmt_misc/calbirex-qemu-i386"
LOADERS = {"x86_64-w64-mingw32": "/usr/lib/wine/wine64", "i686-w64-mingw32": "/usr/lib/wine/wine"}


class WineDesktop(dt.Desktop):
    """A Desktop whose start() runs a Windows executable of the given triplet."""

    SELECT_ALL = ("End", "shift+Home")  # the classic EDIT control has no Ctrl+A
    # Under Wine the splash reaches the X screen later after its timer started, and the program
    # starts in seconds on a busy machine: catching its half second takes more tries.
    SPLASH_ATTEMPTS = 8

    def __init__(self, triplet, depth=24, msaa_locate=None):
        """msaa_locate: the helper (tests/windows/MsaaLocate.cpp, built for this triplet) through
        which the program's controls are found by name; without it, where the form puts them."""
        if triplet not in LOADERS:
            raise ValueError(f"unknown triplet: {triplet}")
        super().__init__(depth, wine=True, accessible=msaa_locate is not None)
        self.triplet = triplet
        self.msaa_locate = msaa_locate
        self.locator = None
        self.prefix = subprocess.run([WINE_ENV, "prefix"], check=True, capture_output=True, text=True,
                                     timeout=600).stdout.strip()
        self._registered_here = False

    def __enter__(self):
        if self.triplet.startswith("i686") and not os.path.exists(BINFMT_ENTRY):
            wine_env("binfmt-on")
            self._registered_here = True
        return super().__enter__()

    def _start_finder(self):
        self.locator = MsaaLocator(self)

    def _stop_finder(self):
        if self.locator is not None:
            self.locator.close()
            self.locator = None

    def finds_controls(self, app):
        return self.locator is not None

    def locate(self, app, win, name):
        """Where the control named `name` is on the screen, as MSAA tells it (accLocation); the
        window is found, as a screen reader's list of windows shows it, by its title."""
        return self.locator.locate(self.xd.title(win), name)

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
        app.click_control(main, dt.ESEGUI_NAME)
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


class MsaaLocator:
    """The MSAA helper (msaa_locate.exe) running under Wine for as long as the desktop, asked one
    control at a time: it answers "x y width height" or "none". Should it end, the next question
    starts it again once."""

    def __init__(self, d):
        self.d = d
        self.proc = None
        self.answers = queue.Queue()
        self._start()

    def _start(self):
        if not os.path.isfile(self.d.msaa_locate):
            raise dt.DesktopError(f"no {self.d.msaa_locate} (scripts/build-windows builds it)")
        with open(self.d._path("msaa-locate.log"), "ab") as log:
            self.proc = subprocess.Popen([LOADERS[self.d.triplet], self.d.msaa_locate], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=log, cwd=self.d._path("work"),
                                         env=self.d.app_env(), text=True, preexec_fn=_die_with_parent)
        self.answers = queue.Queue()  # this run's answers only
        threading.Thread(target=self._read, args=(self.proc.stdout, self.answers), daemon=True).start()

    @staticmethod
    def _read(output, answers):
        for line in output:
            answers.put(line)
        answers.put(None)

    def close(self):
        if self.proc is not None:
            self.proc.stdin.close()  # the helper ends at the end of its input
            dt._stop(self.proc)
            self.proc = None

    def _ask(self, request, timeout):
        """The helper's answer, or None when it ended meanwhile."""
        try:
            self.proc.stdin.write(request)
            self.proc.stdin.flush()
            return self.answers.get(timeout=timeout)
        except BrokenPipeError:
            return None
        except queue.Empty:
            raise dt.DesktopError(f"the MSAA helper gave no answer within {timeout} s") from None

    def locate(self, title, name, timeout=60):
        """(x, y, width, height) on the screen of the control named `name` in the window titled
        `title`, or None while there is no such control."""
        request = f"{title}\t{name}\n"
        answer = self._ask(request, timeout)
        if answer is None:
            print(f"    note: the MSAA helper ended (exit code {self.proc.wait()}): started again", flush=True)
            self.close()
            self._start()
            answer = self._ask(request, timeout)
            if answer is None:
                raise dt.DesktopError("the MSAA helper ended twice: " + self.d.log("msaa-locate.log"))
        words = answer.split()
        return tuple(int(w) for w in words) if len(words) == 4 else None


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
        self.bus = None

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
