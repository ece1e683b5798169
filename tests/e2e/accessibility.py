"""End-to-end case of the X11 suite (suite.py): a new verdict reaches AT-SPI, the accessibility
bus screen readers listen on, as an event from the result panel.

The desktop gets a D-Bus session bus of its own (dbus-daemon), which starts the accessibility
bus on demand (at-spi-bus-launcher and its registry, from at-spi2-core); atspi_listener.py, a
small AT-SPI client, registers for the events first, then the program starts with Qt's
accessibility switched on, as a screen reader would have it.
"""

import json
import os
import queue
import select
import signal
import subprocess
import threading
import time

import desktop as dt
from private_desktop import _die_with_parent  # noqa: E402  (on the path once desktop is imported)

HERE = os.path.dirname(os.path.abspath(__file__))
# The listener needs python3-gi, which Debian builds for its own Python only: not for another
# python3 that may come first on the PATH.
SYSTEM_PYTHON = "/usr/bin/python3"
PANEL_NAME = "Risultato"


class AccessibilityBus:
    """A session bus on the desktop and an AT-SPI listener on it; use as a context manager.
    The bus and whatever it starts run in a process group of their own, ended together."""

    def __init__(self, d):
        self.d = d
        self.address = "unix:path=" + d._path("run", "session-bus")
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
                    [SYSTEM_PYTHON, "-B", os.path.join(HERE, "atspi_listener.py"), PANEL_NAME], stdin=subprocess.PIPE,
                    stdout=subprocess.PIPE, stderr=log, cwd=self.d._path("work"), env=env, text=True,
                    preexec_fn=_die_with_parent)
            threading.Thread(target=self._read, daemon=True).start()
            first = self._next(30)
            if first != "ready":
                raise dt.DesktopError(f"the AT-SPI listener did not start (it said {first!r}): "
                                      + self.d.log("atspi-listener.log") + self.d.log("dbus.log"))
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.listener is not None:
            self.listener.stdin.close()  # the listener ends when its stdin closes
            dt._stop(self.listener)
            self.listener = None
        if self.bus is not None:
            if self.bus.poll() is None:
                try:
                    os.killpg(self.bus.pid, signal.SIGTERM)  # the bus and the services it started
                except ProcessLookupError:
                    pass
            dt._stop(self.bus)
            self.bus = None

    def _start_bus(self, env):
        """Starts dbus-daemon and waits until it says its address, which it does once it listens."""
        rfd, wfd = os.pipe()
        try:
            self.bus = dt._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.address,
                                  f"--print-address={wfd}"], self.d._path("dbus.log"), self.d._path("work"), env,
                                 pass_fds=(wfd,), start_new_session=True)
            os.close(wfd)
            wfd = None
            said = b""
            deadline = time.monotonic() + 30
            while not said.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([rfd], [], [], left)[0]:
                    raise dt.DesktopError("dbus-daemon did not say its address within 30 s")
                part = os.read(rfd, 256)
                if not part:
                    raise dt.DesktopError("dbus-daemon ended: " + self.d.log("dbus.log"))
                said += part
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

    def press(self, name, timeout=30):
        """Performs the action "Press" of the object named `name` through the listener, as a screen
        reader's own click does; returns the listener's report (found, answer, seconds)."""
        self.listener.stdin.write(f"press {name}\n")
        self.listener.stdin.flush()
        report = self.wait_event(lambda e: e["type"] == "pressed" and e["name"] == name, timeout)
        if report is None:
            raise dt.DesktopError(f"no answer to the press of '{name}' within {timeout} s")
        return report

    def wait_event(self, matches, timeout):
        """The first event read from now on for which matches(event) holds, or None after timeout
        seconds (the events read meanwhile are in self.seen)."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            line = self._next(left)
            if line is None:
                raise dt.DesktopError("the AT-SPI listener ended: " + self.d.log("atspi-listener.log"))
            if not line:
                break
            event = json.loads(line)
            self.seen.append(event)
            if matches(event):
                return event
        return None


def case_verdict_event(d, binary, case):
    """Each new verdict comes to an AT-SPI client as a change of the description of the object named
    "Risultato", and as that object, a notification, shown again (what has Orca speak it), once; the
    panel the error box empties is not shown again."""
    import suite  # the suite's helpers; imported here, since the suite imports this file
    with AccessibilityBus(d) as bus:
        app = d.start(binary, env=bus.app_env())
        win = app.ready()
        # Once the panel is on the bus, the program has also read which events are listened for.
        found = bus.wait_event(lambda e: e["type"] == "found", timeout=30)
        case.require(found is not None, f"the program ({found and found['app']}) is on the accessibility bus, "
                     f"its panel '{PANEL_NAME}' a {found and found['role']}",
                     f"no object named '{PANEL_NAME}' appeared on the accessibility bus: {app.log()}")

        def shown(event):
            return (event["type"] == "object:state-changed:showing" and event["app"] == found["app"]
                    and event["name"] == PANEL_NAME)

        def check(typed, verdict, since, press):
            press()
            event = bus.wait_event(lambda e: e["app"] == found["app"] and e["name"] == PANEL_NAME
                                   and verdict in (e["data"], e["description"]) and not shown(e), timeout=30)
            how = "as its data" if event and event["data"] == verdict else "as the panel's description"
            case.check(event is not None,
                       f"'{typed}': {event and event['type']} from '{PANEL_NAME}' brings {verdict!r} {how}",
                       f"'{typed}': no AT-SPI event from '{PANEL_NAME}' with {verdict!r}; "
                       f"events seen: {bus.seen[since:] or 'none'}")
            # Events may come late (the window's first show, say): this step's show is the one that
            # carries its verdict.
            def this_show(e):
                return shown(e) and e["description"] == verdict

            if not any(this_show(e) for e in bus.seen[since:]):
                bus.wait_event(this_show, timeout=30)
            shows = [e for e in bus.seen[since:] if this_show(e)]
            case.check(len(shows) == 1 and shows[0]["role"] == "notification",
                       f"'{typed}': '{PANEL_NAME}' shown once, a {shows and shows[0]['role']} saying {verdict!r}",
                       f"'{typed}': expected '{PANEL_NAME}' shown once as a notification with {verdict!r}; "
                       f"shown: {[e for e in bus.seen[since:] if shown(e)] or 'never'}")

        for typed, verdict, colour in (("97", "SI...97... è un numero primo !", suite.BLACK_TEXT),
                                       ("4", "NO...4... non è numero primo !", suite.RED_TEXT)):
            d.type(typed)
            check(typed, verdict, len(bus.seen), lambda: suite.press_esegui(d, app, win, case, typed, colour))

        # The box empties the panel: the events up to the next verdict show it once, for that verdict.
        since = len(bus.seen)
        d.type("abc")
        d.click(*app.client_point(win, suite.ESEGUI_BUTTON))
        box = app.window("Error", timeout=10)
        dt.wait_for(lambda: d.active_window() == box, 5, "the Error box taking the focus")
        d.key("Return")
        app.wait_gone("Error", timeout=5)
        app.wait_panel(win, suite.is_blank)
        check("abc', the box, then '1", "NO...1... non è numero primo !", since,  # the box put "1" back
              lambda: d.click(*app.client_point(win, suite.ESEGUI_BUTTON)))
        # Nothing announced an empty panel: at the window's first show it was no notification yet.
        empty = [e for e in bus.seen if shown(e) and e["role"] == "notification" and not e["description"]]
        case.check(not empty, "no empty notification was shown (at start or after the box)",
                   f"an empty '{PANEL_NAME}' was shown as a notification: {empty}")


def case_press_actions(d, binary, case):
    """A screen reader's own click (AT-SPI's action "Press") runs the check on "Esegui la verifica"
    and opens the information box on "Informazioni"; the call answers at once, also while the box
    it opened is up. The field keeps the focus after the check, as after a mouse click."""
    import suite
    with AccessibilityBus(d) as bus:
        app = d.start(binary, env=bus.app_env())
        win = app.ready()
        case.require(bus.wait_event(lambda e: e["type"] == "found", timeout=30) is not None,
                     f"the panel '{PANEL_NAME}' is on the accessibility bus",
                     f"no object named '{PANEL_NAME}' appeared on the accessibility bus: {app.log()}")
        d.type("97")
        before = app.panel(win).data
        pressed = bus.press("Esegui la verifica")
        case.check(pressed["found"] and pressed["answer"] is True,
                   f"'Esegui la verifica' ({pressed['role']}) answered its press with {pressed['answer']}",
                   f"pressing 'Esegui la verifica' through AT-SPI: {pressed}")
        img, changed = app.wait_panel(win, lambda i: i.data != before and suite.has_text(i))
        case.check(changed and suite.BLACK_TEXT[1](img), "the press ran the check: the black verdict for 97",
                   f"after the press expected the black verdict for 97, saw {suite.describe_panel(img)}")
        # The button never took the focus: the field kept it, and its text as it was (not selected,
        # as after a mouse click, whose focus on the button the field takes back).
        d.key(*d.SELECT_ALL, "ctrl+c")
        copied = d.wait_selection("97")
        case.check(copied == "97", "the field kept the focus, with '97'",
                   f"after the press Ctrl+A, Ctrl+C copied {copied!r}, expected the focused field's '97'")

        pressed = bus.press("Informazioni")
        case.check(pressed["found"] and pressed["answer"] is True and pressed["seconds"] < 5,
                   f"'Informazioni' answered its press with {pressed['answer']} in {pressed['seconds']} s",
                   f"pressing 'Informazioni' through AT-SPI: {pressed} (the answer must not wait for the box)")
        box = app.window("Information", timeout=10)
        case.step("the press opened the 'Information' box")
        dt.wait_for(lambda: d.active_window() == box, 3, "the Information box taking the focus")
        d.key("Escape")
        app.wait_gone("Information", timeout=3)
        case.step("Esc closed it")
