"""An accessibility bus on a private desktop, and a small AT-SPI client on it, as a screen reader
has them.

The desktop gets a D-Bus session bus of its own (dbus-daemon), which starts the accessibility
bus on demand (at-spi-bus-launcher and its registry, from at-spi2-core); atspi_listener.py, the
client, registers for the events it reports (unless told not to), then the program starts with
Qt's accessibility switched on and this bus as its session bus. Through the client the suites
find the program's controls by their accessible names and press them.
"""

import contextlib
import json
import os
import queue
import signal
import subprocess
import threading
import time

from private_desktop import DesktopError, _die_with_parent, _spawn, _stop, read_line

HERE = os.path.dirname(os.path.abspath(__file__))
# The listener needs python3-gi, which Debian builds for its own Python only: not for another
# python3 that may come first on the PATH.
SYSTEM_PYTHON = "/usr/bin/python3"

class AccessibilityBus:
    """A session bus on the desktop and an AT-SPI client on it; use as a context manager.
    events: the client listens for the events screen readers hear from the start (see
    atspi_listener.py; otherwise only while listening() says so). There can be only one on a
    desktop: the accessibility bus each starts says its address on the X display's root window,
    where programs look for it first. The bus and whatever it starts run in a process group of
    their own, ended together."""

    def __init__(self, d, events=True):
        self.d = d
        self.address = "unix:path=" + d._path("run", "session-bus")
        self.events_from_start = events
        self.bus = self.listener = None
        self.events = queue.Queue()
        self.seen = []  # every event read so far, for messages

    def __enter__(self):
        try:
            env = self.d._base_env()
            self._start_bus(env)
            env["DBUS_SESSION_BUS_ADDRESS"] = self.address
            with open(self.d._path("atspi-listener.log"), "wb") as log:
                self.listener = subprocess.Popen(
                    [SYSTEM_PYTHON, "-B", os.path.join(HERE, "atspi_listener.py")], stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE, stderr=log, cwd=self.d._path("work"), env=env, text=True,
                    preexec_fn=_die_with_parent)
            threading.Thread(target=self._read, daemon=True).start()
            first = self._next(30)
            if first != "ready":
                raise DesktopError(f"the AT-SPI listener did not start (it said {first!r}): "
                                   + self.d.log("atspi-listener.log") + self.d.log("dbus.log"))
            if self.events_from_start:
                self._listen(True)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.listener is not None:
            self.listener.stdin.close()  # the listener ends when its stdin closes
            _stop(self.listener)
            self.listener = None
        if self.bus is not None:
            if self.bus.poll() is None:
                try:
                    os.killpg(self.bus.pid, signal.SIGTERM)  # the bus and the services it started
                except ProcessLookupError:
                    pass
            _stop(self.bus)
            self.bus = None

    def _start_bus(self, env):
        """Starts dbus-daemon and waits until it says its address, which it does once it listens."""
        rfd, wfd = os.pipe()
        try:
            self.bus = _spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.address,
                               f"--print-address={wfd}"], self.d._path("dbus.log"), self.d._path("work"), env,
                              pass_fds=(wfd,), start_new_session=True)
            os.close(wfd)
            wfd = None
            read_line(rfd, 30, "dbus-daemon did not say its address within 30 s",
                      lambda: "dbus-daemon ended: " + self.d.log("dbus.log"))
        finally:
            os.close(rfd)
            if wfd is not None:
                os.close(wfd)

    def _read(self):
        for line in self.listener.stdout:
            self.events.put(line.rstrip("\n"))
        self.events.put(None)

    def _next(self, timeout):
        try:
            return self.events.get(timeout=timeout)
        except queue.Empty:
            return ""

    def app_env(self):
        """What the program adds to its environment to speak to this bus's screen readers."""
        return dict(DBUS_SESSION_BUS_ADDRESS=self.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

    def _ask(self, command, answer, timeout):
        self.listener.stdin.write(command + "\n")
        self.listener.stdin.flush()
        report = self.wait_event(answer, timeout)
        if report is None:
            raise DesktopError(f"no answer to '{command}' from the AT-SPI client within {timeout} s")
        return report

    def _listen(self, on):
        answer = self._ask("listen" if on else "quiet", lambda e: e["type"] == ("listening" if on else "quiet"), 30)
        if answer["failed"]:
            raise DesktopError(f"the AT-SPI listener could not {'listen' if on else 'stop listening'} "
                               f"for {answer['failed']}")

    @contextlib.contextmanager
    def listening(self):
        """Within: the client listens for the events (start the program inside, to be heard)
        and the ones read are kept in self.seen, which starts empty."""
        self._listen(True)
        self.seen = []
        try:
            yield self
        finally:
            if self.listener is not None and self.listener.poll() is None:
                self._listen(False)

    def find(self, pid, name, timeout=30):
        """Waits until the object named `name` of the program of process `pid` is on the bus and
        on the screen; returns the client's report on it (see locate), or None after timeout
        seconds."""
        deadline = time.monotonic() + timeout
        while True:
            report = self.locate(pid, name, timeout)
            if report["extents"] or time.monotonic() >= deadline:
                return report if report["extents"] else None
            time.sleep(0.1)

    def press(self, name, timeout=30):
        """Performs the action "Press" of the object named `name` through the listener, as a screen
        reader's own click does; returns the listener's report (found, answer, seconds)."""
        return self._ask(f"press {name}", lambda e: e["type"] == "pressed" and e["name"] == name, timeout)

    def locate(self, pid, name, timeout=30):
        """The client's report on the object named `name` of the program of process `pid`: its
        program's name, its role, where it is on the screen ("extents": x, y, width, height, or
        None while there is no such object on the screen) and in its window ("in_window")."""
        return self._ask(f"locate {pid} {name}",
                         lambda e: e["type"] == "located" and e["pid"] == pid and e["name"] == name, timeout)

    def wait_event(self, matches, timeout, since=None):
        """The first event read from now on for which matches(event) holds, or None after timeout
        seconds (the events read meanwhile are in self.seen). since: look first at the events
        already read from self.seen[since] on (a control's place, asked meanwhile, reads them)."""
        if since is not None:
            for event in self.seen[since:]:
                if matches(event):
                    return event
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            line = self._next(left)
            if line is None:
                raise DesktopError("the AT-SPI listener ended: " + self.d.log("atspi-listener.log"))
            if not line:
                break
            event = json.loads(line)
            self.seen.append(event)
            if matches(event):
                return event
        return None
