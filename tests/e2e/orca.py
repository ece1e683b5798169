"""End-to-end case with a real screen reader: GNOME's Orca, in Italian, listens to Calbirex on the
private X desktop, and what it speaks is read from its debug log (each utterance is a line
"SPEECH OUTPUT: '...'"). Speech goes to speech-dispatcher's dummy module: no sound card needed.

Usage: orca.py <calbirex binary>

Orca, speech-dispatcher and the accessibility bus run in the desktop's own home and XDG folders,
on the desktop's own D-Bus session bus (atspi_bus.AccessibilityBus), with settings of their
own. Only one Orca per user may run, and this case never replaces one: it waits (a few minutes at
most) while another Orca of this user runs, then fails saying so; runs of this case on the same
machine take turns through a lock file.
"""

import fcntl
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop as dt  # noqa: E402
import suite  # noqa: E402
from atspi_bus import AccessibilityBus  # noqa: E402
from desktop import DesktopError, MAIN_TITLE  # noqa: E402

LOCK = f"/tmp/calbirex-orca-{os.getuid()}.lock"
OTHER_ORCA_WAIT = 300  # seconds to wait for another Orca of this user to end
SPEECH_WAIT = 30  # seconds Orca may take to speak after a step, on a loaded machine
QUIET = 2.0  # seconds without new speech after which a step's speech counts as complete

VERDICT_97 = "SI...97... è un numero primo !"
VERDICT_4 = "NO...4... non è numero primo !"
VERDICT_2 = "SI...2... è un numero primo !"
VERDICT_1 = "NO...1... non è numero primo !"
ERROR_LINES = ("ERRORE", "In questo campo sono accettati", "solamente valori numerici ed il",
               "valore massimo accettato è", "2.000.000.000")

# "12:34:56.789012 - SPEECH OUTPUT: 'text'{'established': False}", the voice after the text (or a list
# of them, "[{...}]"); a text of several lines goes on on the next lines, indented.
SPEECH = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - SPEECH OUTPUT: '(.*?)' ?\[?\{[^{}\n]*\}\]?$", re.S | re.M)


def other_orcas():
    """The ids of the Orca processes of this user (Orca itself looks for them the same way)."""
    r = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True, timeout=10)
    return r.stdout.split()


class Orca:
    """Orca with speech-dispatcher on the desktop's bus; use as a context manager."""

    def __init__(self, d, bus):
        self.d, self.bus = d, bus
        self.log_path = d._path("orca-debug.log")
        self.lock = self.speechd = self.orca = None
        self.read_upto = 0  # how many utterances the steps have taken so far
        self._read, self._text, self._parsed_upto, self._spoken = b"", "", 0, []  # the log as read

    def __enter__(self):
        try:
            self._take_turn()
            env = self._env()
            self._prepare(env)
            self.speechd = dt._spawn(["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S",
                                      self.d._path("run", "speech-dispatcher", "speechd.sock")],
                                     self.d._path("speechd.log"), self.d._path("work"), env)
            self.orca = dt._spawn(["orca", "--debug-file", self.log_path], self.d._path("orca.log"),
                                  self.d._path("work"), env)
            dt.wait_for(self._ready, 60, "Orca starting and speaking through speech-dispatcher")
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        dt._stop(self.orca, grace=5)
        dt._stop(self.speechd)
        self.orca = self.speechd = None
        if self.lock is not None:
            self.lock.close()  # releases the lock
            self.lock = None

    def _take_turn(self):
        """Waits for the lock of this case's runs, then for any other Orca of this user to end."""
        self.lock = open(LOCK, "w")
        deadline = time.monotonic() + OTHER_ORCA_WAIT
        while True:
            try:
                fcntl.flock(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= deadline:
                    raise DesktopError(f"another run of this case held {LOCK} for {OTHER_ORCA_WAIT} s")
                time.sleep(1)
        while others := other_orcas():
            if time.monotonic() >= deadline:
                raise DesktopError(f"another Orca of this user is running (process {', '.join(others)}); "
                                   f"only one may run and this case does not replace it")
            time.sleep(1)

    def _env(self):
        env = self.d._base_env()
        env.update(DBUS_SESSION_BUS_ADDRESS=self.bus.address, LOCPATH=self.d._path("locale"),
                   LANG="it_IT.UTF-8", LANGUAGE="it", LC_ALL="it_IT.UTF-8")
        return env

    def _prepare(self, env):
        """The Italian locale, speech-dispatcher's dummy output, Orca's line-buffered log, and the
        desktop's accessibility settings."""
        os.makedirs(self.d._path("locale"), exist_ok=True)
        subprocess.run(["localedef", "-i", "it_IT", "-f", "UTF-8", self.d._path("locale", "it_IT.UTF-8")],
                       check=True, capture_output=True, timeout=120)
        os.makedirs(self.d._path("config", "speech-dispatcher"), exist_ok=True)
        os.makedirs(self.d._path("run", "speech-dispatcher"), mode=0o700, exist_ok=True)
        with open(self.d._path("config", "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\nAudioOutputMethod "libao"\n'
                    f'LogDir "{self.d._path("speechd-logs")}"\nLogLevel 3\n')
        os.makedirs(self.d._path("data", "orca"), exist_ok=True)
        with open(self.d._path("data", "orca", "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\ndebug.debugFile.reconfigure(line_buffering=True)\n")
        for schema, key in (("org.gnome.desktop.interface", "toolkit-accessibility"),
                            ("org.gnome.desktop.a11y.applications", "screen-reader-enabled")):
            subprocess.run(["gsettings", "set", schema, key, "true"], check=True, capture_output=True, env=env,
                           timeout=30)

    def _ready(self):
        if self.orca.poll() is not None:
            raise DesktopError(f"Orca ended (exit code {self.orca.returncode}): " + self.d.log("orca.log")
                               + self.d.log("speechd.log"))
        return self.utterances() and "speechdispatcherfactory" in self._text

    def utterances(self):
        """What Orca has spoken so far, one text per utterance, its lines without the log's indent.
        The log is read on from where the last read ended, and parsed from its last whole utterance."""
        try:
            with open(self.log_path, "rb") as f:
                f.seek(len(self._read))
                self._read += f.read()
        except FileNotFoundError:
            pass
        whole_lines = self._read.rfind(b"\n") + 1  # a line being written may end in half a letter
        self._text = self._read[:whole_lines].decode(errors="replace")
        for m in SPEECH.finditer(self._text, self._parsed_upto):
            self._spoken.append(re.sub(r"\n\s+", "\n", m.group(1)))
            self._parsed_upto = m.end()
        return self._spoken

    def next_speech(self, until, timeout=SPEECH_WAIT):
        """The utterances spoken from the last step on, once one of them satisfies until(text) and
        Orca has then been quiet for QUIET seconds (or, if none does, after timeout seconds)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            spoken = self.utterances()[self.read_upto:]
            if any(until(u) for u in spoken):
                break
            time.sleep(0.2)
        count, quiet_since = -1, time.monotonic()
        while time.monotonic() - quiet_since < QUIET and time.monotonic() < deadline + QUIET:
            now = len(self.utterances())
            if now != count:
                count, quiet_since = now, time.monotonic()
            time.sleep(0.2)
        spoken = self.utterances()[self.read_upto:]
        self.read_upto += len(spoken)
        return spoken

    def press_orca_key(self, key):
        """The key with Orca's modifier (Insert, in the desktop layout) held."""
        self.d.x(["xdotool", "keydown", "Insert"])
        try:
            time.sleep(0.2)
            self.d.x(["xdotool", "key", key])
            time.sleep(0.2)
        finally:
            self.d.x(["xdotool", "keyup", "Insert"])


def quoted(utterances):
    return "; ".join(repr(u) for u in utterances) or "nothing"


def check_verdict(case, step, spoken, verdict):
    """The verdict is spoken exactly, in one utterance, once."""
    with_verdict = [u for u in spoken if verdict in u]
    case.check(len(with_verdict) == 1, f"{step}: Orca speaks {quoted(spoken)}",
               f"{step}: expected the verdict {verdict!r} spoken once; Orca spoke {quoted(spoken)}")


def case_orca(d, binary, case):
    """What Orca speaks: the verdicts after a click and after the reader's own press of "Esegui", the
    error box's text, nothing for the panel the box emptied, the verdict after Space on "Esegui" once
    the box has gone, the window's title on request."""
    with AccessibilityBus(d) as bus, Orca(d, bus) as orca:
        started = orca.next_speech(lambda u: True)
        print(f"    Orca started: {quoted(started)}", flush=True)
        app = d.start(binary, bus=bus)
        win = app.ready()
        spoken = orca.next_speech(lambda u: "Numero da verificare" in u)
        case.check(any("Numero da verificare" in u for u in spoken) and not any("Risultato" in u for u in spoken),
                   f"at start: {quoted(spoken)}",
                   f"at start Orca should speak the field 'Numero da verificare' and nothing of the empty "
                   f"panel; it spoke {quoted(spoken)}")

        for typed, verdict, colour in (("97", VERDICT_97, suite.BLACK_TEXT), ("4", VERDICT_4, suite.RED_TEXT)):
            d.type(typed)
            orca.next_speech(lambda u: False, timeout=0)  # the typing's echo is not this step's
            suite.press_esegui(d, app, win, case, typed, colour)
            spoken = orca.next_speech(lambda u, v=verdict: v in u)
            check_verdict(case, f"'{typed}' and a click on 'Esegui'", spoken, verdict)

        # The reader's own press (AT-SPI's action), which also keeps Orca's handling of the
        # mouse out of the way of the box's announcement.
        d.type("2")
        orca.next_speech(lambda u: False, timeout=0)
        bus.press("Esegui la verifica")
        spoken = orca.next_speech(lambda u: VERDICT_2 in u)
        check_verdict(case, "'2' and the reader's press of 'Esegui la verifica'", spoken, VERDICT_2)

        d.type("abc")
        orca.next_speech(lambda u: False, timeout=0)
        bus.press("Esegui la verifica")
        box = app.window("Error", timeout=10)
        spoken = orca.next_speech(lambda u: ERROR_LINES[-1] in u)
        told = " ".join(spoken)
        missing = [line for line in ERROR_LINES if line not in told]
        case.check(not missing, f"'abc' and the press: the error box: {quoted(spoken)}",
                   f"the error box: Orca did not speak {missing}; it spoke {quoted(spoken)}")
        dt.wait_for(lambda: d.active_window() == box, 5, "the Error box taking the focus")
        d.key("Return")
        app.wait_gone("Error", timeout=5)
        orca.next_speech(lambda u: "Numero da verificare" in u)

        # A mouse click leaves the focus on "Esegui" once the box has gone, where Space presses it.
        d.type("xyz")
        orca.next_speech(lambda u: False, timeout=0)
        app.click_control(win, dt.ESEGUI_NAME)
        box = app.window("Error", timeout=10)
        orca.next_speech(lambda u: "OK" in u)
        dt.wait_for(lambda: d.active_window() == box, 5, "the Error box taking the focus")
        d.key("Return")
        app.wait_gone("Error", timeout=5)
        spoken = orca.next_speech(lambda u: "Esegui la verifica" in u)
        case.check(not any("Risultato" in u for u in spoken),
                   f"Enter closed the box, the panel emptied, nothing said of it: {quoted(spoken)}",
                   f"after the box Orca spoke of the emptied panel: {quoted(spoken)}")
        d.key("space")
        spoken = orca.next_speech(lambda u: VERDICT_1 in u)
        check_verdict(case, "Space on 'Esegui' after the box (the field holds '1')", spoken, VERDICT_1)

        orca.press_orca_key("KP_Enter")
        spoken = orca.next_speech(lambda u: MAIN_TITLE in u)
        case.check(any(MAIN_TITLE in u for u in spoken), f"Insert+KP_Enter: {quoted(spoken)}",
                   f"Insert+KP_Enter: the title {MAIN_TITLE!r} was not spoken; Orca spoke {quoted(spoken)}")


def main(argv):
    if len(argv) != 2 or not os.access(argv[1], os.X_OK):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    for tool in ("orca", "speech-dispatcher", "gsettings", "localedef", "dbus-daemon", "pgrep", "Xvfb", "openbox",
                 "xdotool"):
        if not shutil.which(tool):
            print(f"orca.py: '{tool}' is missing (scripts/install-deps installs it)", file=sys.stderr)
            return 1
    dt.install_signal_exit()
    return suite.run_cases([("Orca speaks the verdicts", lambda d, c: case_orca(d, binary, c))], dt.Desktop)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
