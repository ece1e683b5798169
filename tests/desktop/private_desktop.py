"""A private X desktop: an Xvfb server and openbox, in a temporary directory of their own.

Every suite, the screenshots and the benchmarks run the program on one of these, so that
nothing of the caller's session (display, settings, running programs) takes part. Xvfb
chooses a free display itself (-displayfd) and takes only clients with its own cookie;
openbox runs with its stock configuration (Alt+F4 closes the active window). With wine=True
the prefix's wineserver is ended before the desktop starts (one bound to another display
would draw there) and again before Xvfb goes (Wine's desktop process must not outlive it).

From Python (the end-to-end desktops in tests/e2e/desktop.py build on it):

    with PrivateDesktop(depth=8) as d:
        subprocess.run(["xdpyinfo"], env=d.env())

From a shell, a command on a fresh desktop, torn down when it ends (its exit status is the
command's); the command has the caller's environment with DISPLAY and XAUTHORITY set,
WAYLAND_DISPLAY unset, and CALBIREX_PRIVATE_DESKTOP naming the desktop's folder:

    python3 tests/desktop/private_desktop.py [--depth 24] [--size 1024x768] [--wine]
                                             [--private-home] -- command [args...]

--private-home also points HOME and the XDG folders into the desktop's folder.
Only the Python standard library and libX11 (xlib.py) are used.
"""

import argparse
import ctypes
import os
import secrets
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from xlib import XDisplay  # noqa: E402

WINE_ENV = os.path.join(HERE, "..", "windows", "wine-env.sh")
POLL = 0.02  # seconds between two looks at the screen or the window list


class DesktopError(Exception):
    """Something the desktop or a program on it did not do in time."""


# --- processes ----------------------------------------------------------------------

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Runs in the child before exec: if the driver is killed outright (a CTest
    # timeout sends SIGKILL), the child gets SIGTERM instead of lingering.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _spawn(argv, log_path, cwd, env, **kw):
    """Starts a child with stdout discarded and stderr in log_path; it dies with the driver."""
    with open(log_path, "wb") as log:
        return subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                                cwd=cwd, env=env, preexec_fn=_die_with_parent, **kw)


def _stop(proc, grace=2.0):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(grace)


def install_signal_exit():
    """Turns SIGTERM/SIGHUP/SIGINT into SystemExit so that finally-blocks clean up, and asks
    for SIGTERM should the process that started this one go away (the entry script may run
    Python through a wrapper that a timeout kills instead of Python itself)."""

    def handler(signum, _frame):
        raise SystemExit(128 + signum)

    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, handler)
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_for(predicate, timeout, what):
    """Calls predicate until it returns something true, or raises after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise DesktopError(f"{what}: not within {timeout:g} s")
        time.sleep(POLL)


def read_line(fd, timeout, late, ended):
    """The first line a child writes to the pipe fd, within timeout seconds; raises DesktopError
    with the text late when it is late, with ended() when the child closed the pipe first."""
    said = b""
    deadline = time.monotonic() + timeout
    while not said.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise DesktopError(late)
        part = os.read(fd, 256)
        if not part:
            raise DesktopError(ended())
        said += part
    return said


def wine_env(command, *args):
    subprocess.run([WINE_ENV, command, *args], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   timeout=600)


# --- the desktop --------------------------------------------------------------------


class PrivateDesktop:
    """Xvfb + openbox in a temporary directory; use as a context manager. Subclasses may
    add to _prepare_home and replace _start_wm (the Wayland suite starts weston instead)."""

    def __init__(self, depth=24, size=(1024, 768), wine=False):
        self.dir = tempfile.mkdtemp(prefix="calbirex-desktop-")
        self.depth = depth  # bits per pixel of Xvfb's screen
        self.screen_size = size
        self.uses_wine = wine  # not "wine": WineDesktop has a wine() method
        self.xvfb = self.wm = None
        self.display = None
        self.cookie = None
        self.xd = None  # an in-process connection to the display

    # -- start and stop

    def __enter__(self):
        try:
            self._prepare_home()
            self._start_xvfb()
            self._start_wm()
            if self.uses_wine:
                wine_env("stop")
                wine_env("start")
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.uses_wine and self.xvfb is not None:
            try:
                wine_env("stop")  # before Xvfb goes
            except (OSError, subprocess.SubprocessError) as e:
                print(f"private_desktop: ending the wineserver failed: {e}", file=sys.stderr)
        _stop(self.wm)
        if self.xd:
            self.xd.close()
            self.xd = None
        _stop(self.xvfb)
        self.wm = self.xvfb = None
        if os.path.isdir(self.dir):
            shutil.rmtree(self.dir, ignore_errors=True)

    def _path(self, *parts):
        return os.path.join(self.dir, *parts)

    def _prepare_home(self):
        for d in ("home", "config", "cache", "data", "run", "work"):
            os.makedirs(self._path(d), exist_ok=True)
        os.chmod(self._path("run"), 0o700)

    def _base_env(self):
        """A clean environment: the display, a home and XDG folders inside the desktop's folder."""
        env = {k: os.environ[k] for k in ("PATH", "LANG", "LC_ALL", "TZ") if k in os.environ}
        env.update(self.home_env())
        env.setdefault("LANG", "C.UTF-8")
        if self.display:
            env.update(self.display_env())
        return env

    def home_env(self):
        return dict(HOME=self._path("home"), XDG_CONFIG_HOME=self._path("config"),
                    XDG_CACHE_HOME=self._path("cache"), XDG_DATA_HOME=self._path("data"),
                    XDG_RUNTIME_DIR=self._path("run"))

    def display_env(self):
        return dict(DISPLAY=self.display, XAUTHORITY=self._path("xauthority"))

    def _start_xvfb(self):
        self.cookie = secrets.token_hex(16)
        auth = self._path("xauthority")
        # The server takes every cookie in its file, whatever display an entry names;
        # the clients need the entry for the display Xvfb picks, added below. -noreset: the
        # server must not start over when its last client leaves, cutting off whoever connects then.
        self._xauth(auth, ":0")
        rfd, wfd = os.pipe()
        try:
            self.xvfb = _spawn(["Xvfb", "-displayfd", str(wfd), "-auth", auth, "-nolisten", "tcp", "-noreset",
                                "-screen", "0", "{}x{}x{}".format(*self.screen_size, self.depth)],
                               self._path("xvfb.log"), self._path("work"), self._base_env(), pass_fds=(wfd,))
            os.close(wfd)
            wfd = None
            number = read_line(rfd, 15, "Xvfb did not report its display within 15 s",
                               lambda: "Xvfb ended before reporting its display: " + self.log("xvfb.log"))
        finally:
            os.close(rfd)
            if wfd is not None:
                os.close(wfd)
        self.display = ":" + number.decode().strip()
        self._xauth(auth, self.display)
        self.xd = XDisplay(self.display, self.cookie)

    def _xauth(self, auth, display):
        r = subprocess.run(["xauth", "-q", "-f", auth, "add", display, "MIT-MAGIC-COOKIE-1", self.cookie],
                           capture_output=True, env=self._base_env(), timeout=10)
        if r.returncode != 0:
            raise DesktopError("xauth failed: " + r.stderr.decode(errors="replace"))

    def _start_wm(self):
        env = self._base_env()
        env["XDG_CONFIG_DIRS"] = "/etc/xdg"  # openbox's stock rc.xml: Alt+F4 closes
        self.wm = _spawn(["openbox", "--sm-disable"], self._path("openbox.log"), self._path("work"), env)

        def ready():
            if self.wm.poll() is not None:
                raise DesktopError("openbox ended: " + self.log("openbox.log"))
            return self.xd.cardinals(self.xd.root, "_NET_SUPPORTING_WM_CHECK")

        wait_for(ready, 15, "openbox taking the display")

    def log(self, name):
        try:
            with open(self._path(name), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return ""


# --- a command on a fresh desktop ---------------------------------------------------


def main(argv):
    parser = argparse.ArgumentParser(description="Runs a command on a fresh private X desktop (Xvfb + openbox).")
    parser.add_argument("--depth", type=int, default=24, help="bits per pixel of the screen (default 24)")
    parser.add_argument("--size", default="1024x768", help="the screen's size, WIDTHxHEIGHT (default 1024x768)")
    parser.add_argument("--wine", action="store_true",
                        help="end the Wine prefix's wineserver before the desktop starts and before it goes")
    parser.add_argument("--private-home", action="store_true",
                        help="HOME and the XDG folders inside the desktop's folder")
    parser.add_argument("command", nargs=argparse.REMAINDER, help="-- command [args...]")
    args = parser.parse_args(argv)
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if not command:
        parser.error("no command given")
    try:
        size = tuple(int(v) for v in args.size.split("x"))
        if len(size) != 2:
            raise ValueError
    except ValueError:
        parser.error(f"--size takes WIDTHxHEIGHT, not {args.size}")

    install_signal_exit()
    try:
        with PrivateDesktop(depth=args.depth, size=size, wine=args.wine) as d:
            env = dict(os.environ)
            env.pop("WAYLAND_DISPLAY", None)
            env.update(d.display_env(), CALBIREX_PRIVATE_DESKTOP=d.dir)
            if args.private_home:
                env.update(d.home_env())
            proc = subprocess.Popen(command, env=env, preexec_fn=_die_with_parent)
            try:
                return proc.wait()
            finally:
                _stop(proc)  # when this ends early (a signal): the command before the desktop
    except (DesktopError, OSError) as e:
        print(f"private_desktop: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
