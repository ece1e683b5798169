"""End-to-end checks of Calbirex on a Wayland desktop: weston, nested in a private Xvfb
(its x11 backend), with XWayland.

Usage: wayland.py <calbirex binary>
Two passes, each case with its own run of the program:
- the session offers both (DISPLAY and WAYLAND_DISPLAY): the program must run on X11
  (XWayland), and the user checks of the X11 suite hold there;
- pure Wayland (no DISPLAY): the program's own title bars (the title and a close button
  only; dragging moves the window), a verdict, copy and cut in the field, the error box, the
  help box, a maximise request, closing with exit code 0; clicks reaching the main window
  after a box; the splash's app_id. No X window to ask there: the windows are found on the
  screen, from the result panel's white face, with the pointer (which weston draws into the
  picture) moved out of the way first; the controls inside the main window by their names.
In both, the controls are found by their accessible names through AT-SPI (the desktop's
accessibility bus), as a screen reader finds them.
xdotool on the Xvfb display drives weston's output window, which covers that screen.
With CALBIREX_E2E_SHOTS set to a directory, a failed case leaves a screenshot there.
"""

import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktop as dt  # noqa: E402
from desktop import (ESEGUI_NAME, FIELD_NAME, HELP_NAME, MAIN_TITLE, PANEL_NAME, SCREEN_H, SCREEN_W,  # noqa: E402
                     SPLASH_TITLE, DesktopError)
from xlib import XDisplay  # noqa: E402
import suite  # noqa: E402
from suite import BLACK_TEXT, RED_TEXT, has_text, is_blank, press_esegui  # noqa: E402

WAYLAND_SOCKET = "wayland-e2e"

# weston.ini: no on-screen keyboard, no idle blanking or locking, no panel (windows are
# placed on the whole output).
WESTON_INI = """[core]
xwayland=true
idle-time=0

[shell]
panel-position=none
locking=false

[input-method]
path=
"""


class WestonDesktop(dt.Desktop):
    """Xvfb with weston on it (no other window manager); the program runs on weston, as a
    Wayland client or, through XWayland, as an X11 one. Weston's output window sits at 0,0
    and fills the Xvfb screen, so screen coordinates are weston's, and XWayland's too."""

    def __init__(self):
        super().__init__(accessible=True)
        self.xwayland = None
        self.wayland_only = False
        self.extra_env = {}  # for the program, on top of the usual
        # A strip below weston's window: the pointer leaves the window and comes back once
        # weston is up, since weston follows the pointer only after it has entered its window.
        self.screen_size = (SCREEN_W, SCREEN_H + 16)

    def _start_wm(self):
        ini = self._path("weston.ini")
        with open(ini, "w") as f:
            f.write(WESTON_INI)
        self.wm = dt._spawn(["weston", "--backend=x11-backend.so", "--use-pixman", f"--width={SCREEN_W}",
                             f"--height={SCREEN_H}", f"--socket={WAYLAND_SOCKET}", f"--config={ini}"],
                            self._path("weston.log"), self._path("work"), self._base_env())

        def xserver():
            if self.wm.poll() is not None:
                raise DesktopError("weston ended: " + self.log("weston.log"))
            found = re.search(r"xserver listening on display (:\d+)", self.log("weston.log"))
            ready = os.path.exists(self._path("run", WAYLAND_SOCKET))
            return found.group(1) if found and ready else None

        self.xwayland = dt.wait_for(xserver, 20, "weston and its XWayland display")
        # XWayland starts at the first X connection; weston gives it no cookie to ask for.
        self.app_xd = dt.wait_for(lambda: self._connect(self.xwayland), 20, "XWayland answering")
        dt.wait_for(lambda: self.app_xd.cardinals(self.app_xd.root, "_NET_SUPPORTING_WM_CHECK"), 15,
                    "weston's X11 window manager")
        self.x(["xdotool", "mousemove", str(SCREEN_W // 2), str(SCREEN_H + 8)])
        time.sleep(0.2)
        self.x(["xdotool", "mousemove", str(SCREEN_W // 2), str(SCREEN_H // 2)])

    @staticmethod
    def _connect(name):
        try:
            return XDisplay(name, "00")
        except OSError:
            return None

    def close(self):
        self.stop_apps()
        if self.app_xd and self.app_xd is not self.xd:
            self.app_xd.close()
        self.app_xd = None
        super().close()

    def app_env(self):
        env = super().app_env()
        del env["QT_QPA_PLATFORM"]  # the program chooses
        env["WAYLAND_DISPLAY"] = WAYLAND_SOCKET
        if self.wayland_only:
            env.pop("DISPLAY", None)
            env.pop("XAUTHORITY", None)
        else:
            env["DISPLAY"] = self.xwayland
            env.pop("XAUTHORITY", None)
        env.update(self.extra_env)
        return env

    def locate(self, app, win, name):
        """Weston's X11 window manager moves a window without telling the program (no synthetic
        ConfigureNotify): Qt's screen positions on AT-SPI stay where the window asked to be
        (seen 6 and 27 px off). The position in the window is right, and X knows where the
        window is. (Qt 6.4 gives wrong sizes with window positions: the size is the screen one.)"""
        found = app.bus.locate(app.pid, name)
        if not found["extents"] or not found["in_window"]:
            return None
        x, y, _, _ = self.geometry(win)
        return x + found["in_window"][0], y + found["in_window"][1], *found["extents"][2:]

    def activate(self, win):
        """Weston's X11 window manager takes no activation requests: click the title bar."""
        if self.active_window() != win:
            x, y, w, _ = self.geometry(win)
            self.click(x + w // 2, y - 12)
            dt.wait_for(lambda: self.active_window() == win, 3, f"window {win} becoming active")


# --- XWayland: the session offers X11 too -------------------------------------------


def xw_startup(d, binary, case):
    """The program picks X11: its windows are X windows on XWayland; where weston puts them."""
    app = d.start(binary)
    splash = app.window(SPLASH_TITLE, timeout=10)
    try:
        sx, sy, sw, sh = d.geometry(splash)
        print(f"    note: weston placed the splash ({sw}x{sh}) at {sx},{sy}; centred would be "
              f"{(SCREEN_W - sw) // 2},{(SCREEN_H - sh) // 2}; its state {d.wm_state(splash)}", flush=True)
    except DesktopError:
        print("    note: the splash went before it could be measured", flush=True)
    case.step("the program runs on X11 (XWayland): its splash is an X window")
    win = app.main_window(timeout=10)
    x, y, w, h = d.geometry(win)
    cx, cy = (SCREEN_W - w) // 2, (SCREEN_H - h) // 2
    case.check((w, h) == (314, 114), f"main window client area {w}x{h}", f"main window {w}x{h}, expected 314x114")
    # weston's X11 window manager honours the requested place only sometimes (and then puts
    # its frame, not the client area, there); it keeps the window on the screen.
    print(f"    note: the main window asked for the centre {cx},{cy}; weston put its client area at {x},{y}",
          flush=True)
    case.check(x >= 0 and y >= 0 and x + w <= SCREEN_W and y + h <= SCREEN_H,
               f"main window wholly on the screen at {x},{y}", f"main window at {x},{y} is not wholly on the screen")
    app.wait_gone(SPLASH_TITLE, timeout=5)
    case.step("the splash went")


def xw_user_checks(d, binary, case):
    """Verdicts, the error box, the help box, closing from the frame."""
    app = d.start(binary)
    win = app.ready()
    for typed, colour in (("97", BLACK_TEXT), ("4", RED_TEXT)):
        d.type(typed)
        press_esegui(d, app, win, case, typed, colour)

    d.type("abc")
    app.click_control(win, ESEGUI_NAME)
    box = app.window("Error", timeout=5)
    bx, by, bw, bh = d.geometry(box)
    print(f"    note: weston placed the Error box ({bw}x{bh}) at {bx},{by}; "
          f"transient for {d.app_xd.cardinals(box, 'WM_TRANSIENT_FOR')} (main window {win})", flush=True)
    # weston may map the X window a moment before it moves it to its place: look again until
    # the box is seen where X says it is, or the time is up.
    deadline = time.monotonic() + 5
    while True:
        red, text, buttons = suite.box_look(d, box)
        if (red >= 100 and text >= 300 and buttons == 1) or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    case.check(red >= 100 and text >= 300 and buttons == 1,
               f"'abc': the Error box with its icon ({red} red px), text and one button",
               f"'abc': expected the error icon, text and one button; saw {red} red px, {text} text px, "
               f"{buttons} buttons")
    dt.wait_for(lambda: d.active_window() == box, 3, "the Error box taking the focus")
    d.key("Return")
    app.wait_gone("Error", timeout=3)
    img, blank = app.wait_panel(win, is_blank)
    case.check(blank, "Enter closed it; the panel is blank", f"the panel still shows {suite.describe_panel(img)}")

    app.click_control(win, HELP_NAME)
    box = app.window("Information", timeout=5)
    dt.wait_for(lambda: d.active_window() == box, 3, "the Information box taking the focus")
    d.key("Escape")
    app.wait_gone("Information", timeout=3)
    case.step("'?' brought up 'Information'; Esc closed it")

    x, y, w, _ = d.geometry(win)
    d.click(x + w - 13, y - 13)  # the close button of weston's frame
    code = app.wait_exit(5)
    case.check(code == 0, "the frame's close button ended the program with exit code 0",
               f"after the close button: exit code {code}; {app.log()}")


# --- pure Wayland -----------------------------------------------------------------------

PANEL_TOP_LEFT = (16, 74)  # the panel's outer edge in the client area: its first white row
# Where Qt's own title bar (which the program replaces) had its maximise button: from the
# client area's top left for the main window, from the top right corner for a box.
QT_MAXIMISE_MAIN = (278, -15)
QT_MAXIMISE_BOX = (-39, 15)


def panel_origin(shot):
    """The main window's client-area origin in `shot`, from the first long white row: the top
    edge of the result panel. None if not there."""
    row_bytes = SCREEN_W * 3
    white = b"\xff\xff\xff" * 230
    for y in range(SCREEN_H):
        at = shot.data.find(white, y * row_bytes, (y + 1) * row_bytes)
        if at >= 0 and at % 3 == 0:
            return at % row_bytes // 3 - PANEL_TOP_LEFT[0], y - PANEL_TOP_LEFT[1]
    return None


class WindowControls:
    """Where the main window's controls are on pure Wayland. The window is found on the screen
    (find_main: a Wayland program is not told where its window is), the controls inside it by
    their names through AT-SPI, which there gives places in the window, its title bar included:
    they are counted from the result panel, whose top-left corner find_main sees."""

    def __init__(self, d, app):
        self.d, self.app = d, app

    def _in_window(self, name):
        found = self.d.bus.find(self.app.pid, name, timeout=10)
        if found is None:
            raise DesktopError(f"no control named '{name}' on the accessibility bus")
        return found["extents"]

    def rect(self, origin, name):
        """(x, y, width, height) on the screen of the control named `name`, the main window's
        client area being at origin."""
        px, py, _, _ = self._in_window(PANEL_NAME)
        x, y, w, h = self._in_window(name)
        return origin[0] + PANEL_TOP_LEFT[0] + x - px, origin[1] + PANEL_TOP_LEFT[1] + y - py, w, h

    def middle(self, origin, name):
        x, y, w, h = self.rect(origin, name)
        return x + w // 2, y + h // 2

    def panel_area(self, origin):
        """Where the result panel's text lies: inside its bevels."""
        x, y, w, h = self.rect(origin, PANEL_NAME)
        b = dt.PANEL_BEVELS
        return x + b, y + b, w - 2 * b, h - 2 * b


def find_main(d):
    """The main window's client-area origin on the screen (see panel_origin); None if not on
    screen. Weston draws its pointer into the picture: resting on the panel's top edge it cut
    that row, a row further down was taken, and the window was taken to be 20 px lower than it
    is, so that clicks meant for the field and "Esegui" fell beside them. So the pointer goes to
    the output's bottom right corner first (where weston draws all but its tip off the output),
    and the place counts once two looks agree."""
    d.park_pointer()
    seen = None
    for _ in range(20):
        time.sleep(0.05)
        now = panel_origin(d.screenshot())
        if now == seen:
            return now
        seen = now
    return seen


def pixel(img, x, y):
    i = 3 * (y * img.width + x)
    return img.data[i:i + 3]


def differs(p, q):
    return sum(abs(a - b) for a, b in zip(p, q)) > 60


def bar_below(shot, x, top):
    """The program's title bar whose top-left corner is at x, top: (x, top, w, h), from the
    run of its background colour down its left edge and along its top row."""
    bg = pixel(shot, x + 2, top + 1)
    h = 1
    while top + h < SCREEN_H and pixel(shot, x + 2, top + h) == bg:
        h += 1
    w = 1
    while x + w < SCREEN_W and pixel(shot, x + w, top) == bg:
        w += 1
    return x, top, w, h


def bar_above(shot, origin):
    """The title bar above the client area at origin (the main window's)."""
    x, y = origin
    top = y - 2
    bg = pixel(shot, x + 2, top)
    while top > 0 and pixel(shot, x + 2, top - 1) == bg:
        top -= 1
    return bar_below(shot, x, top)


def bar_marks(shot, bar):
    """What the bar shows: the column ranges (from its left edge) of the marks drawn on its
    background, runs closer than 12 px counted as one (a word, a title, a button)."""
    x, y, w, h = bar
    bg = pixel(shot, x + 2, y + 1)
    marks, gap = [], 99
    for i in range(w):
        if any(differs(pixel(shot, x + i, y + j), bg) for j in range(1, h - 1)):
            if gap >= 12:
                marks.append([i, i])
            marks[-1][1] = i
            gap = 0
        else:
            gap += 1
    return marks


def check_bar(d, case, bar, what):
    """The bar holds the title at its left and exactly one button, the close button, at its
    right end (Qt's own bar had minimise, maximise and close there)."""
    marks = bar_marks(d.screenshot(), bar)
    w = bar[2]
    title_ok = len(marks) >= 1 and marks[0][0] < 20 and marks[0][1] - marks[0][0] >= 20
    button_ok = len(marks) == 2 and marks[1][1] >= w - 12 and marks[1][1] - marks[1][0] < bar[3]
    case.check(title_ok and button_ok,
               f"{what}: a {w}x{bar[3]} title bar with the title and one button at its right end",
               f"{what}: expected the title and one button on the {w}x{bar[3]} bar; marks at {marks}")
    x, y, _, h = bar
    return x + (marks[-1][0] + marks[-1][1]) // 2, y + h // 2  # the close button's middle


def count_on_screen(d, predicate):
    return d.screenshot().count(predicate)


def changed_outside(before, after, skip):
    """The bounding box (x, y, w, h) of the pixels that changed, outside the rectangle `skip`."""
    sx, sy, sw, sh = skip
    xs, ys = [], []
    row = SCREEN_W * 3
    for y in range(SCREEN_H):
        a, b = before.data[y * row:(y + 1) * row], after.data[y * row:(y + 1) * row]
        if a == b:
            continue
        for x in range(SCREEN_W):
            if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3] and not (sx <= x < sx + sw and sy <= y < sy + sh):
                xs.append(x)
                ys.append(y)
    if not xs:
        raise DesktopError("nothing new on the screen")
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def xwayland_clipboard(d, expected, timeout=3.0):
    """The clipboard's text as an X11 program on the session reads it (weston passes the Wayland
    clipboard on to XWayland's), read until it is `expected` or the time is up; None if empty."""
    env = {**d._base_env(), "DISPLAY": d.xwayland}
    deadline = time.monotonic() + timeout
    while True:
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"], env=env,
                           cwd=d._path("work"), capture_output=True, timeout=5)
        seen = r.stdout.decode(errors="replace") if r.returncode == 0 else None
        if seen == expected or time.monotonic() >= deadline:
            return seen
        time.sleep(0.1)


def is_blue(p):
    return p[2] >= 150 and p[0] < 110 and p[1] < 170


def wl_smoke(d, binary, case):
    """Start, the title bar (one button, no maximise, drag moves), a verdict, copy and cut, the error box,
    the help box and its close button, a maximise request, closing: exit code 0."""
    d.wayland_only = True
    app = d.start(binary)
    origin = dt.wait_for(lambda: app.proc.poll() is None and find_main(d), 15, "the main window on screen")
    case.check(not d.app_xd.find(app.pid, MAIN_TITLE), f"the program runs on Wayland: main window at {origin}",
               "the program has an X window although DISPLAY was not set")
    time.sleep(1.0)  # the splash has gone by now
    origin = find_main(d)
    bar = bar_above(d.screenshot(), origin)
    check_bar(d, case, bar, "main window")
    case.check(bar[2] == 314, "the bar is as wide as the client area", f"the bar is {bar[2]} px wide, not 314")

    d.click(origin[0] + QT_MAXIMISE_MAIN[0], origin[1] + QT_MAXIMISE_MAIN[1])
    time.sleep(1.0)
    case.require(app.proc.poll() is None and find_main(d) == origin
                 and bar_above(d.screenshot(), origin) == bar,
                 "a click where Qt's maximise button was changes nothing",
                 f"after a click where Qt's maximise button was: main window at {find_main(d)}, was {origin}")

    # Dragging the bar moves the window by as much, towards the middle of the screen.
    dx = 90 if origin[0] < SCREEN_W // 2 else -90
    dy = 60 if origin[1] < SCREEN_H // 2 else -60
    grab = origin[0] + 60, bar[1] + bar[3] // 2
    d.drag(*grab, grab[0] + dx, grab[1] + dy)
    d.park_pointer()
    wanted = origin[0] + dx, origin[1] + dy
    try:
        origin = dt.wait_for(lambda: (lambda at: at if at == wanted else None)(find_main(d)), 5, "the window moving")
    except DesktopError:
        pass
    case.require(origin == wanted, f"dragging the bar by {dx},{dy} moved the window to {origin}",
                 f"dragging the bar by {dx},{dy}: the window is at {find_main(d)}, expected {wanted}")
    bar = bar_above(d.screenshot(), origin)

    controls = WindowControls(d, app)

    def point(name):
        return controls.middle(origin, name)

    def wait_panel(condition):
        area = controls.panel_area(origin)
        try:
            return dt.wait_for(lambda: (lambda img: img if condition(img) else None)(d.capture(area)), 5, "the panel")
        except DesktopError:
            return None

    d.click(*point(FIELD_NAME))
    d.key("ctrl+a")
    d.type("97")
    d.click(*point(ESEGUI_NAME))
    img = wait_panel(lambda i: has_text(i) and BLACK_TEXT[1](i))
    case.check(img is not None, "'97': black text in the panel", "'97': no black verdict in the panel")

    # Copy and cut in the field (its text is selected again after the verdict): the program
    # offers the text on the clipboard, and frees those offers when it ends (the sanitizer
    # pass looks).
    d.key("ctrl+c")
    seen = xwayland_clipboard(d, "97")
    case.check(seen == "97", "Ctrl+C put '97' on the clipboard", f"after Ctrl+C the clipboard holds {seen!r}")
    d.key("ctrl+a")
    d.type("4")
    d.key("ctrl+a", "ctrl+x")
    seen = xwayland_clipboard(d, "4")
    case.check(seen == "4", "Ctrl+X put '4' on the clipboard", f"after Ctrl+X the clipboard holds {seen!r}")

    red_before = count_on_screen(d, dt.is_red)
    d.key("ctrl+a")
    d.type("abc")
    d.click(*point(ESEGUI_NAME))
    dt.wait_for(lambda: count_on_screen(d, dt.is_red) >= red_before + 100, 5, "the error box's red icon")
    case.step("'abc': a box with the error icon came up")
    d.key("Return")
    case.check(wait_panel(is_blank) is not None, "Enter closed it; the panel is blank",
               "after Enter on the error box the panel is not blank")

    # The pointer rests on '?' before the picture to compare with, so that only the box is new.
    help_button = point(HELP_NAME)
    d.x(["xdotool", "mousemove", *map(str, help_button)])
    time.sleep(0.3)
    before = d.screenshot()
    blue_before = before.count(is_blue)
    d.click(*help_button)
    dt.wait_for(lambda: count_on_screen(d, is_blue) >= blue_before + 100, 5, "the help box's blue icon")
    case.step("'?' brought up a box with the information icon")
    time.sleep(0.3)
    box = changed_outside(before, d.screenshot(), (bar[0], bar[1], 314, bar[3] + 114))
    print(f"    note: weston placed the help box at {box[:2]} (size {box[2]}x{box[3]} with its title bar); "
          f"the main window's client area is at {origin}", flush=True)
    box_bar = bar_below(d.screenshot(), box[0], box[1])
    close = check_bar(d, case, box_bar, "the help box")
    d.click(box[0] + box[2] + QT_MAXIMISE_BOX[0], box[1] + QT_MAXIMISE_BOX[1])
    time.sleep(1.0)
    case.require(app.proc.poll() is None and count_on_screen(d, is_blue) >= blue_before + 100,
                 "a click where Qt's maximise button was leaves the help box as it was",
                 f"after a click where Qt's maximise button was: the help box went, or the program "
                 f"(exit code {app.proc.returncode}): {app.log()}")
    d.click(*close)
    dt.wait_for(lambda: count_on_screen(d, is_blue) < blue_before + 100, 5, "the help box going away")
    time.sleep(1.0)
    case.check(not d.records(d.mail_log), "its close button closed it, choosing nothing: no mail link opened",
               f"the close button chose Yes: the mail handler got {d.records(d.mail_log)}")

    # weston maximises the active window on Super+Shift+M: the window grows, and lives on.
    d.key("super+shift+m")
    time.sleep(1.5)
    alive = app.proc.poll() is None
    moved = find_main(d)
    case.require(alive, f"a maximise request is harmless: the program runs on, main window now at {moved}",
                 f"the maximise request ended the program (exit code {app.proc.returncode}): {app.log()}")
    bar = bar_above(d.screenshot(), moved) if moved else bar
    print(f"    note: maximised, the title bar is {bar[2]}x{bar[3]} at {bar[:2]}", flush=True)

    d.click(*check_bar(d, case, bar, "the maximised main window"))
    code = app.wait_exit(5)
    case.check(code == 0, "its close button ended the program with exit code 0",
               f"after the close button: exit code {code}; {app.log()}")


# A point on the result panel's top edge, from its top-left corner: a click or double-click on
# the main window leaves the pointer there.
PANEL_EDGE = (104, 1)


def wl_input_after_boxes(d, binary, case):
    """After a box the main window takes the next click, the number typed and the click on
    "Esegui". The walks of a random-input run after which clicks seemed lost on weston: the
    error box comes up while the window, dragged before, is typed at and double-clicked; the
    help box, with clicks and keys outside it and on the blocked window. Each click on the
    window during a box leaves the pointer on the result panel's edge, and after each box the
    window is looked for again on the screen, as a user's eye (or the random run) would."""
    d.wayland_only = True
    app = d.start(binary)
    origin = dt.wait_for(lambda: app.proc.poll() is None and find_main(d), 15, "the main window on screen")
    time.sleep(1.0)  # the splash has gone by now
    origin = find_main(d)
    bar = bar_above(d.screenshot(), origin)
    dx = 90 if origin[0] < SCREEN_W // 2 else -90
    dy = 60 if origin[1] < SCREEN_H // 2 else -60
    d.drag(origin[0] + 60, bar[1] + bar[3] // 2, origin[0] + 60 + dx, bar[1] + bar[3] // 2 + dy)
    wanted = origin[0] + dx, origin[1] + dy
    origin = dt.wait_for(lambda: (lambda at: at if at == wanted else None)(find_main(d)), 5, "the window moving")

    controls = WindowControls(d, app)

    def at(name):
        """The middle of the control named `name`, or PANEL_EDGE."""
        if name == PANEL_EDGE:
            x, y, _, _ = controls.rect(origin, PANEL_NAME)
            return x + PANEL_EDGE[0], y + PANEL_EDGE[1]
        return controls.middle(origin, name)

    def double_click(name):
        d.x(["xdotool", "mousemove", *map(str, at(name)), "click", "--repeat", "2", "--delay", "80", "1"])

    def check(number, colour):
        """A click into the field, Ctrl+A, BackSpace, the number, a click on Esegui: its verdict?"""
        d.click(*at(FIELD_NAME))
        d.key("ctrl+a", "BackSpace")
        d.type(number)
        d.click(*at(ESEGUI_NAME))
        area = controls.panel_area(origin)
        try:
            dt.wait_for(lambda: colour[1](d.capture(area)), 5, f"the verdict for '{number}'")
            return True
        except DesktopError:
            return False

    d.click(*at(PANEL_NAME))
    double_click(FIELD_NAME)
    case.require(check("$3", BLACK_TEXT), "after clicks and double-clicks, '$3' got its black verdict",
                 "after clicks and double-clicks in the window, no verdict for '$3'")

    red_before = count_on_screen(d, dt.is_red)
    d.key("ctrl+a")
    d.type(" 3  ")
    d.click(*at(ESEGUI_NAME))
    d.type("10")  # while the error box comes up
    double_click(PANEL_EDGE)
    dt.wait_for(lambda: count_on_screen(d, dt.is_red) >= red_before + 100, 5, "the error box's red icon")
    d.key("Escape")
    dt.wait_for(lambda: count_on_screen(d, dt.is_red) < red_before + 100, 5, "the error box going away")
    origin = dt.wait_for(lambda: find_main(d), 5, "the main window on screen")
    case.check(check("3002", RED_TEXT),
               f"after the error box that came up under double-clicks, '3002' got its red verdict (window at {origin})",
               f"after the error box, the click into the field, '3002' and the click on Esegui gave no verdict "
               f"(window taken to be at {origin})")

    blue_before = count_on_screen(d, is_blue)
    d.click(*at(HELP_NAME))
    dt.wait_for(lambda: count_on_screen(d, is_blue) >= blue_before + 100, 5, "the help box's blue icon")
    d.click(SCREEN_W - 30, 30)  # the desktop
    d.type("5")
    d.click(*at(PANEL_NAME))  # the main window, which the box blocks
    d.type("7")
    d.click(*at(PANEL_EDGE))
    d.key("Escape")
    dt.wait_for(lambda: count_on_screen(d, is_blue) < blue_before + 100, 5, "the help box going away")
    origin = dt.wait_for(lambda: find_main(d), 5, "the main window on screen")
    case.check(check("97", BLACK_TEXT),
               f"after the help box and clicks and keys outside it, '97' got its black verdict (window at {origin})",
               f"after the help box, the click into the field, '97' and the click on Esegui gave no verdict "
               f"(window taken to be at {origin})")
    case.check(not d.records(d.mail_log), "the help box chose nothing: no mail link opened",
               f"the mail handler got {d.records(d.mail_log)}")


def wl_app_id(d, binary, case):
    """The splash is up before the main window, so it cannot be transient for it: it carries
    the program's app_id, as the main window does, so that docks take it for the program."""

    def toplevels(app):
        """{title: app_id} of the program's windows, from its Wayland requests (WAYLAND_DEBUG)."""
        with open(d._path(app.log_name), errors="replace") as f:
            requests = f.read()
        found = {}
        for toplevel, request, value in re.findall(
                r'-> (xdg_toplevel@\d+)\.(set_title|set_app_id)\("([^"]*)"\)', requests):
            found.setdefault(toplevel, {})[request] = value
        return {t.get("set_title"): t.get("set_app_id") for t in found.values()}

    d.wayland_only = True
    d.extra_env = {"WAYLAND_DEBUG": "1"}
    try:
        app = d.start(binary)
        # The log, not the screen: a window of the case before may still be fading out.
        dt.wait_for(lambda: app.proc.poll() is None and MAIN_TITLE in toplevels(app), 15,
                    "the main window's requests")
        app.kill()
    finally:
        d.extra_env = {}
    seen = toplevels(app)
    print(f"    note: the program's windows (title: app_id): {seen}", flush=True)
    for title in (SPLASH_TITLE, MAIN_TITLE):
        case.check(seen.get(title) == "calbirex", f"'{title}' has the app_id 'calbirex'",
                   f"'{title}' has the app_id {seen.get(title)!r}, not 'calbirex'")


def main(argv):
    if len(argv) != 2 or not os.access(argv[1], os.X_OK):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    dt.install_signal_exit()
    cases = [
        ("XWayland: start-up picks X11", lambda d, c: xw_startup(d, binary, c)),
        ("XWayland: user checks", lambda d, c: xw_user_checks(d, binary, c)),
        ("pure Wayland: smoke", lambda d, c: wl_smoke(d, binary, c)),
        ("pure Wayland: input after a box", lambda d, c: wl_input_after_boxes(d, binary, c)),
        ("pure Wayland: the splash's app_id", lambda d, c: wl_app_id(d, binary, c)),
    ]
    return suite.run_cases(cases, WestonDesktop,
                           after_failures=lambda d: print("weston's log:\n" + d.log("weston.log"), flush=True))

if __name__ == "__main__":
    sys.exit(main(sys.argv))
