"""A private X desktop to run Calbirex on, and the means to drive and look at it.

Shared by the end-to-end suite (suite.py) and by scripts/screenshots. The desktop is the
private one of tests/desktop/private_desktop.py (Xvfb on a display it chooses itself, with its
own cookie, and openbox, in a temporary directory), and the program runs there with HOME and
the XDG directories pointing inside that directory. The desktop's mail
handler (x-scheme-handler/mailto) is a small script that records the arguments it is
started with, so that a mail link the program opens can be checked without a mail client.

Only the Python standard library is used. The keyboard and the mouse go through xdotool
(XTEST), the clipboard through xclip; windows and pixels are read in-process through
libX11 (xlib.py), quick enough to look at the half-second splash on a busy machine. On an
accessible desktop the controls are found by name through an AT-SPI client (atspi_bus.py,
run by the system's Python with python3-gi).
"""

import os
import re
import struct
import subprocess
import sys
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))

from private_desktop import (POLL, DesktopError, PrivateDesktop, _spawn, _stop,  # noqa: E402,F401
                             install_signal_exit, wait_for)
from atspi_bus import AccessibilityBus  # noqa: E402

SCREEN_W, SCREEN_H = 1024, 768

MAIN_TITLE = "Trova Numeri Primi"
SPLASH_TITLE = "SplashF"

# The main window's controls by their accessible names, as screen readers find them.
FIELD_NAME = "Numero da verificare"
ESEGUI_NAME = "Esegui la verifica"
HELP_NAME = "Informazioni"
PANEL_NAME = "Risultato"
PANEL_BEVELS = 4  # the result panel's two bevels, 2 px each: its text lies this far inside

# Where the form puts them in the main window's client area (x, y, width, height). The suites
# find the controls by name (App.control); these places serve where no accessibility client
# runs (the benchmarks, so as not to measure one) and inside the pure-Wayland suite's window.
ESEGUI_BUTTON = (24, 34, 107, 30)
INPUT_FIELD = (152, 34, 113, 30)
HELP_BUTTON = (280, 32, 23, 73)
PANEL_TEXT_AREA = (20, 78, 241, 22)  # inside the result panel's bevels: (20,78)-(261,100)
LAYOUT = {ESEGUI_NAME: ESEGUI_BUTTON, FIELD_NAME: INPUT_FIELD, HELP_NAME: HELP_BUTTON,
          PANEL_NAME: (16, 74, 249, 30)}


# The cursor theme the programs take their cursors from, at the size they take them: the cursors
# the X server shows are then pictures a test can load itself (xlib.theme_cursor).
CURSOR_THEME, CURSOR_SIZE = "Adwaita", 24

# Options of the sanitizer runtimes, passed on to the program when the caller sets them.
SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


# --- pictures -----------------------------------------------------------------------


class Image:
    """An RGB picture: rows of width*3 bytes."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError("picture data does not match its size")
        self.width, self.height, self.data = width, height, bytes(data)

    def crop(self, x, y, w, h):
        if x < 0 or y < 0 or x + w > self.width or y + h > self.height:
            raise ValueError(f"crop {w}x{h}+{x}+{y} outside {self.width}x{self.height}")
        rows = [self.data[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)] for r in range(h)]
        return Image(w, h, b"".join(rows))

    def pixels(self):
        d = self.data
        for i in range(0, len(d), 3):
            yield d[i], d[i + 1], d[i + 2]

    def count(self, predicate):
        return sum(1 for p in self.pixels() if predicate(p))

    def points(self, predicate):
        """(x, y) of every pixel for which predicate holds."""
        w = self.width
        return [(i % w, i // w) for i, p in enumerate(self.pixels()) if predicate(p)]

    def write_png(self, path):
        """Writes a plain 8-bit RGB PNG with no time stamps, so equal pictures give equal files."""

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        stride = self.width * 3
        raw = b"".join(b"\x00" + self.data[r * stride:(r + 1) * stride] for r in range(self.height))
        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9))
               + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


# Colour classes for text and pictures.
def is_dark(p):
    return max(p) < 96


def is_red(p):
    return p[0] >= 160 and p[1] < 90 and p[2] < 90


def is_pure_red(p):
    return p == (255, 0, 0)


def is_black(p):
    return p == (0, 0, 0)


def is_yellow(p):
    return p[0] >= 180 and p[1] >= 180 and p[2] < 100


def is_light(p):
    return min(p) >= 200


def is_ink(p):
    """Anything on a white panel that is not (nearly) white: a trace of text."""
    return min(p) < 200


# --- the desktop --------------------------------------------------------------------


class Desktop(PrivateDesktop):
    """The private desktop with the program's mail handler; use as a context manager.
    accessible: the program's controls are found by their accessible names, as a screen
    reader finds them: here through AT-SPI, on the desktop's accessibility bus, which every
    program started here is on. Otherwise no accessibility client runs (a case may start the
    program on a bus of its own: orca.py) and the controls are taken to be where the form puts
    them (LAYOUT)."""

    SELECT_ALL = ("ctrl+a",)  # the keys that select the whole text of the focused field
    SPLASH_ATTEMPTS = 3  # starts to try when the half-second splash must be caught on screen

    def __init__(self, depth=24, wine=False, accessible=False):
        # The pictures are SCREEN_W x SCREEN_H; a subclass may make the X server larger.
        super().__init__(depth=depth, size=(SCREEN_W, SCREEN_H), wine=wine)
        self.accessible = accessible
        self.bus = None  # the accessibility bus of the programs started here, when accessible
        self.app_xd = None  # where the program's X windows are: the desktop's display here
        self.mail_log = os.path.join(self.dir, "mail-handler.log")
        self.browser_log = os.path.join(self.dir, "browser.log")
        self._apps = []

    # -- start and stop

    def __enter__(self):
        super().__enter__()
        if self.accessible:
            try:
                self._start_finder()
            except BaseException:
                self.close()
                raise
        return self

    def _start_finder(self):
        """Starts what finds the controls by name: the accessibility bus and its client, which
        listens for events only when a case asks it to (AccessibilityBus.listening)."""
        self.bus = AccessibilityBus(self, events=False).__enter__()

    def _stop_finder(self):
        if self.bus is not None:
            self.bus.close()
            self.bus = None

    def _start_xvfb(self):
        super()._start_xvfb()
        self.app_xd = self.xd

    def stop_apps(self):
        """Ends every run of the program started here that is still going."""
        for app in self._apps:
            app.kill()

    def close(self):
        self.stop_apps()
        self._stop_finder()
        super().close()

    def _prepare_home(self):
        super()._prepare_home()
        for d in ("config-dirs", "data/applications", "sanitizer"):
            os.makedirs(self._path(d), exist_ok=True)

        # The mail handler and, should the desktop fall back on a web browser, that one too:
        # each appends one line per start, "<number of arguments>" then each argument in [].
        def recorder(name, log):
            script = self._path(name)
            with open(script, "w") as f:
                f.write("#!/bin/sh\n"
                        "line=\"$#\"\n"
                        "for a in \"$@\"; do line=\"$line [$a]\"; done\n"
                        f"printf '%s\\n' \"$line\" >> '{log}'\n")
            os.chmod(script, 0o755)
            return script

        mail = recorder("mail-handler", self.mail_log)
        self.browser = recorder("browser", self.browser_log)
        with open(self._path("data/applications/calbirex-e2e-mail.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Mail recorder\n"
                    f"Exec={mail} %u\nMimeType=x-scheme-handler/mailto;\nNoDisplay=true\n")
        with open(self._path("config/mimeapps.list"), "w") as f:
            f.write("[Default Applications]\nx-scheme-handler/mailto=calbirex-e2e-mail.desktop\n")

    # -- the program

    def app_env(self):
        """What the program runs with: nothing from the caller's desktop session."""
        env = self._base_env()
        env.update(
            QT_QPA_PLATFORM="xcb",
            XDG_CONFIG_DIRS=self._path("config-dirs"),
            XDG_DATA_DIRS=self._path("data") + ":/usr/local/share:/usr/share",
            BROWSER=self.browser,
            DBUS_SESSION_BUS_ADDRESS="unix:path=" + self._path("run", "no-bus"),
            XCURSOR_THEME=CURSOR_THEME,
            XCURSOR_SIZE=str(CURSOR_SIZE),
        )
        # A sanitizer build writes its reports into files, which sanitizer_reports reads:
        # a report is seen even when the program ends in a way no case looks at.
        for name in SANITIZER_OPTIONS:
            if os.environ.get(name):
                env[name] = os.environ[name] + ":log_path=" + self._path("sanitizer", "report")
        return env

    def sanitizer_reports(self):
        """The sanitizer reports written since the last call (empty for a normal build)."""
        folder = self._path("sanitizer")
        reports = []
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            with open(path, errors="replace") as f:
                reports.append(f"{name}:\n{f.read()}")
            os.remove(path)
        return reports

    def start(self, binary, env=None, bus=None):
        """Starts the program; env: what to add to (or change in) its environment; bus: the
        accessibility bus it is to be on, if not the desktop's."""
        app = App(self, binary, len(self._apps) + 1, env, bus or self.bus)
        self._apps.append(app)
        return app

    def finds_controls(self, app):
        """Whether the program's controls can be found by name: it is on an accessibility bus."""
        return app.bus is not None

    def locate(self, app, win, name):
        """Where the control named `name` of the program's window `win` is on the screen, (x, y,
        width, height), as its accessibility bus says; None while it is not there."""
        found = app.bus.locate(app.pid, name)["extents"]
        return tuple(found) if found else None

    def records(self, log):
        """The starts a recorder saw: one list of arguments per start."""
        try:
            with open(log) as f:
                text = f.read()
        except FileNotFoundError:
            return []
        starts = []
        for line in text.splitlines(keepends=True):
            if not line.endswith("\n"):
                break  # still being written
            count, _, rest = line.rstrip("\n").partition(" ")
            args = re.findall(r"\[(.*?)\](?: |$)", rest)
            starts.append(args if len(args) == int(count) else [f"<unreadable: {line.strip()}>"])
        return starts

    # -- X helpers

    def x(self, argv, check=True, timeout=10, stdin=None):
        """Runs an X client on this display; returns its output."""
        r = subprocess.run(argv, env=self._base_env(), cwd=self._path("work"), capture_output=True,
                           input=stdin, timeout=timeout)
        if check and r.returncode != 0:
            raise DesktopError(f"{' '.join(argv)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")

    def screenshot(self):
        return Image(SCREEN_W, SCREEN_H, self.xd.capture(0, 0, SCREEN_W, SCREEN_H))

    def capture(self, rect):
        x, y, w, h = rect
        return Image(w, h, self.xd.capture(x, y, w, h))

    def painted(self, rect, timeout=3.0, colours=8, gap=POLL):
        """The picture in `rect` once something is drawn there (at least `colours` different
        colours: the bare screen is one) and two looks `gap` seconds apart agree; None if not
        in time."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            img = self.capture(rect)
            if img.data == last and len(set(img.pixels())) >= colours:
                return img
            if time.monotonic() >= deadline:
                return None
            last = img.data
            time.sleep(gap)

    def geometry(self, win):
        """(x, y, width, height) of a window's inside, in screen coordinates."""
        g = self.app_xd.geometry(win)
        if g is None:
            raise DesktopError(f"window {win} is gone")
        return g

    def frame_extents(self, win):
        """(left, right, top, bottom) the window manager adds around the window."""
        ext = self.app_xd.cardinals(win, "_NET_FRAME_EXTENTS")
        return tuple(ext) if ext and len(ext) == 4 else (0, 0, 0, 0)

    def frame_geometry(self, win):
        x, y, w, h = self.geometry(win)
        left, right, top, bottom = self.frame_extents(win)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def wm_state(self, win):
        """The names in the window's _NET_WM_STATE (ABOVE, MODAL, ...)."""
        return [n.replace("_NET_WM_STATE_", "") for n in self.app_xd.atoms(win, "_NET_WM_STATE")]

    def size_limits(self, win):
        """(min width, min height, max width, max height) from WM_NORMAL_HINTS; None where unset."""
        hints = self.app_xd.cardinals(win, "WM_NORMAL_HINTS") or []
        if len(hints) < 9:
            return None
        flags = hints[0]
        mins = tuple(hints[5:7]) if flags & 16 else (None, None)  # PMinSize
        maxs = tuple(hints[7:9]) if flags & 32 else (None, None)  # PMaxSize
        return mins + maxs

    def box_modal(self, app, main, box):
        """Whether a message box keeps the rest of the program from use: (yes or no, how seen)."""
        state = self.wm_state(box)
        return "MODAL" in state, f"its state: {state}"

    def active_window(self):
        active = self.app_xd.cardinals(self.app_xd.root, "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def activate(self, win):
        if self.active_window() != win:
            self.x(["xdotool", "windowactivate", str(win)], check=False)
            wait_for(lambda: self.active_window() == win, 3, f"window {win} becoming active")

    def click(self, x, y):
        self.x(["xdotool", "mousemove", str(x), str(y)])
        wait_for(lambda: f"x:{x} y:{y} " in self.x(["xdotool", "getmouselocation"]), 2, "pointer moving")
        time.sleep(0.08)  # let the widget under the pointer see it arrive before the press
        self.x(["xdotool", "click", "1"])

    def drag(self, x0, y0, x1, y1):
        self.x(["xdotool", "mousemove", str(x0), str(y0)])
        time.sleep(0.08)
        self.x(["xdotool", "mousedown", "1"])
        time.sleep(0.05)
        for t in (0.5, 1.0):
            self.x(["xdotool", "mousemove", str(round(x0 + (x1 - x0) * t)), str(round(y0 + (y1 - y0) * t))])
            time.sleep(0.05)
        self.x(["xdotool", "mouseup", "1"])

    def park_pointer(self):
        """Moves the pointer to a corner where it touches nothing."""
        self.x(["xdotool", "mousemove", str(SCREEN_W - 1), str(SCREEN_H - 1)])

    def key(self, *keys):
        self.x(["xdotool", "key", "--delay", "40", *keys])

    def type(self, text):
        self.x(["xdotool", "type", "--delay", "40", text])

    def selection(self, which="clipboard"):
        """The text of an X selection, or None when nobody holds it."""
        r = subprocess.run(["xclip", "-o", "-selection", which, "-t", "UTF8_STRING"], env=self.app_env(),
                           cwd=self._path("work"), capture_output=True, timeout=5)
        return r.stdout.decode(errors="replace") if r.returncode == 0 else None

    def set_clipboard(self, text):
        """Offers text on the clipboard as another program would: xclip holds it, in the
        background, until someone else takes the clipboard."""
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), env=self._base_env(),
                       cwd=self._path("work"), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=10, check=True)
        if self.wait_selection(text) != text:
            raise DesktopError("xclip did not offer the text on the clipboard")

    def wait_selection(self, expected, which="clipboard", timeout=3.0):
        """Polls a selection until it reads `expected` (the program sets it asynchronously);
        returns what it read last."""
        deadline = time.monotonic() + timeout
        while True:
            seen = self.selection(which)
            if seen == expected or time.monotonic() >= deadline:
                return seen
            time.sleep(0.05)


class App:
    """One run of the program on a Desktop."""

    def __init__(self, desktop, binary, number, env=None, bus=None):
        self.desktop = desktop
        self.bus = bus
        self.log_name = f"calbirex-{number}.log"
        self.timeline = ""  # what was seen when, for messages
        self.started = time.monotonic()
        self.proc = _spawn([binary], desktop._path(self.log_name), desktop._path("work"),
                           {**desktop.app_env(), **(bus.app_env() if bus else {}), **(env or {})})
        self.pid = self.proc.pid

    def windows(self, title):
        """Visible windows of this program whose title is exactly `title`."""
        return self.desktop.app_xd.find(self.pid, title)

    def any_windows(self):
        """Visible windows of this program, whatever their title."""
        xd = self.desktop.xd
        return [w for w in xd.all_windows() if xd.cardinals(w, "_NET_WM_PID") == [self.pid] and xd.viewable(w)]

    def window(self, title, timeout=10.0):
        """Waits for the visible window titled `title` and returns its id."""

        def found():
            if self.proc.poll() is not None:
                raise DesktopError(f"the program ended (exit code {self.proc.returncode}) "
                                   f"while waiting for '{title}': {self.log()}")
            wins = self.windows(title)
            return wins[0] if wins else None

        return wait_for(found, timeout, f"window '{title}' appearing")

    def wait_gone(self, title, timeout=3.0):
        wait_for(lambda: not self.windows(title), timeout, f"window '{title}' going away")

    def wait_exit(self, timeout):
        """The exit code, or None if the program is still running after timeout seconds."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        _stop(self.proc, grace=1.0)

    def log(self):
        return self.desktop.log(self.log_name).strip() or "(nothing on stderr)"

    # -- the main window

    def main_window(self, timeout=10.0):
        return self.window(MAIN_TITLE, timeout)

    def ready(self):
        """Waits for the main window and for the splash to have closed; returns the main window."""
        win = self.main_window()
        self.wait_gone(SPLASH_TITLE, timeout=5.0)
        self.desktop.activate(win)
        return win

    def client_point(self, win, rect):
        """Screen coordinates of the middle of a client-area rectangle of `win`."""
        x, y, _, _ = self.desktop.geometry(win)
        rx, ry, rw, rh = rect
        return x + rx + rw // 2, y + ry + rh // 2

    def control(self, win, name, timeout=10.0):
        """The screen rectangle (x, y, width, height) of the control of window `win` whose
        accessible name is `name`: as a screen reader finds it, asked until the control is there
        and lies inside the window (a window just shown may not know its place yet); where no
        accessibility client runs (see Desktop), where the form puts it."""
        d = self.desktop
        if not d.finds_controls(self):
            x, y, _, _ = d.geometry(win)
            rx, ry, rw, rh = LAYOUT[name]
            return x + rx, y + ry, rw, rh
        deadline = time.monotonic() + timeout
        while True:
            where = d.locate(self, win, name)
            x, y, w, h = d.geometry(win)
            if where:
                cx, cy, cw, ch = where
                if x <= cx and y <= cy and cx + cw <= x + w and cy + ch <= y + h:
                    return where
            if time.monotonic() >= deadline:
                raise DesktopError(f"no control named '{name}' inside the window at {x},{y} ({w}x{h}) within "
                                   f"{timeout:g} s; last found at {where}")
            time.sleep(0.1)

    def click_control(self, win, name):
        """Clicks the middle of the control named `name`, where it was found."""
        x, y, w, h = self.control(win, name)
        self.desktop.click(x + w // 2, y + h // 2)

    def panel_area(self, win):
        """Where the result panel's text lies on the screen: inside its bevels."""
        x, y, w, h = self.control(win, PANEL_NAME)
        return x + PANEL_BEVELS, y + PANEL_BEVELS, w - 2 * PANEL_BEVELS, h - 2 * PANEL_BEVELS

    def panel(self, win, shot=None, area=None):
        """The text area of the result panel (found, unless `area` says where it is), from `shot`
        or from the screen now."""
        area = area or self.panel_area(win)
        return shot.crop(*area) if shot else self.desktop.capture(area)

    def wait_panel(self, win, condition, timeout=3.0, area=None):
        """Finds the panel (unless `area` says where it is: found before a click, as the program
        may then be busy checking and answer no question), then looks at it until
        condition(panel image) holds; returns the last panel seen and whether the condition held."""
        area = area or self.panel_area(win)
        deadline = time.monotonic() + timeout
        while True:
            img = self.panel(win, area=area)
            if condition(img):
                return img, True
            if time.monotonic() >= deadline:
                return img, False
            time.sleep(POLL)
