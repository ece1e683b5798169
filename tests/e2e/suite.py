"""End-to-end checks of Calbirex: the real program on a private X desktop, driven with
the keyboard and the mouse like a user would, its controls found by their accessible names
as a screen reader finds them (AT-SPI; MSAA under Wine), judged from what reaches the screen,
the clipboard and the desktop's mail handler.

Usage: suite.py <calbirex binary> [author address the program was built with]
Each case starts its own run of the program; the exit status is 1 if any case failed.
"""

import os
import re
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility  # noqa: E402
import boxes  # noqa: E402
import desktop as dt  # noqa: E402
import xlib  # noqa: E402  (tests/desktop, on the path through desktop)
from desktop import (ESEGUI_NAME, FIELD_NAME, HELP_NAME, MAIN_TITLE, SCREEN_H, SCREEN_W,  # noqa: E402
                     SPLASH_TITLE, DesktopError)


class CaseFailed(Exception):
    pass


class Case:
    """Collects the checks of one case; a failed check does not stop the case, an error does."""

    def __init__(self, name):
        self.name = name
        self.failures = []

    def check(self, ok, passed, failed=None):
        print(f"    {'ok  ' if ok else 'FAIL'} {passed if ok else (failed or passed)}", flush=True)
        if not ok:
            self.failures.append(failed or passed)
        return ok

    def step(self, what):
        """Records a step that raises DesktopError when it does not happen (a window that does
        not come up or go away in time), so reaching this line is the observation."""
        print(f"    ok   {what}", flush=True)

    def require(self, ok, passed, failed=None):
        if not self.check(ok, passed, failed):
            raise CaseFailed(failed or passed)


def centred(size, screen):
    """Top-left coordinates that centre `size` on `screen`, either way of rounding."""
    return {(screen - size) // 2, (screen - size + 1) // 2}


def describe_panel(img):
    return (f"{img.count(dt.is_black)} black, {img.count(dt.is_dark)} dark, "
            f"{img.count(dt.is_pure_red)} pure red, {img.count(dt.is_red)} red, "
            f"{img.count(dt.is_ink)} non-white pixels")


def has_text(img):
    return img.count(dt.is_ink) >= 30


def is_blank(img):
    return img.count(dt.is_ink) == 0


# What a verdict looks like in the panel.
BLACK_TEXT = ("black", lambda img: img.count(dt.is_black) >= 20 and img.count(dt.is_red) == 0)
RED_TEXT = ("red", lambda img: img.count(dt.is_pure_red) >= 20 and img.count(dt.is_dark) == 0)


def press_esegui(d, app, win, case, expected_field, colour):
    """Clicks "Esegui" and checks the verdict's colour, then that the field kept the focus
    with its text selected (Ctrl+C copies exactly that text)."""
    colour_name, looks_right = colour
    area = app.panel_area(win)
    before = app.panel(win, area=area).data
    app.click_control(win, ESEGUI_NAME)
    img, changed = app.wait_panel(win, lambda i: i.data != before and has_text(i), area=area)
    case.check(changed and looks_right(img),
               f"'{expected_field}': {colour_name} text in the panel ({describe_panel(img)})",
               f"'{expected_field}': expected {colour_name} text in the panel, saw {describe_panel(img)}")
    d.key("ctrl+c")
    copied = d.wait_selection(expected_field)
    case.check(copied == expected_field,
               f"'{expected_field}': the field has the focus, its text selected (Ctrl+C copies {copied!r})",
               f"'{expected_field}': expected the focused field's selected text {expected_field!r} on "
               f"the clipboard after Ctrl+C, got {copied!r}")


# --- the cases -----------------------------------------------------------------------


# The splash is up for half a second only; on a busy machine an observation can come too late.
# That says nothing about the program (a splash that goes too early fails the timing check
# below), so a late observation is tried again with a fresh start, a few times at most
# (d.SPLASH_ATTEMPTS: how many the desktop's starts need).


def observe_splash(d, app):
    """Reads the splash's placement and state, and captures the screen once the main window
    is up too. Returns all that, or None if the splash was no longer up by the end."""
    splash = app.window(SPLASH_TITLE, timeout=10)
    seen_at = time.monotonic()
    try:
        geometry = d.geometry(splash)
    except DesktopError:
        return None
    ext = d.frame_extents(splash)
    state = d.wm_state(splash)
    main = app.main_window(timeout=5)
    main_at = time.monotonic()
    shot = d.screenshot() if d.painted(geometry, timeout=1.0, colours=100) else None
    still_up = shot is not None and bool(app.windows(SPLASH_TITLE))
    app.timeline = (f"splash seen {seen_at - app.started:.2f} s, main window {main_at - app.started:.2f} s, "
                    f"splash checked again {time.monotonic() - app.started:.2f} s after the start")
    return (splash, main, shot, geometry, ext, state, seen_at) if still_up else None


def case_startup(d, binary, case):
    """The splash: centred, frameless, on top of the main window, gone after about half a second.
    The main window: fixed 314x114, centred, the field focused with "1" selected."""
    for attempt in range(1, d.SPLASH_ATTEMPTS + 1):
        app = d.start(binary)
        seen = observe_splash(d, app)
        if seen:
            break
        print(f"    note: the splash went before it could be looked at ({app.timeline}); "
              f"attempt {attempt} of {d.SPLASH_ATTEMPTS}", flush=True)
        app.kill()
    case.require(bool(seen), "the splash was looked at and captured together with the main window",
                 f"the splash was never caught together with the main window in {d.SPLASH_ATTEMPTS} starts "
                 f"(last: {app.timeline})")
    splash, main, shot, (sx, sy, sw, sh), ext, state, seen_at = seen

    case.check((sw, sh) == (223, 233), f"splash is {sw}x{sh}", f"splash is {sw}x{sh}, expected 223x233")
    case.check(sx in centred(sw, SCREEN_W) and sy in centred(sh, SCREEN_H),
               f"splash centred on the screen at ({sx},{sy})", f"splash at ({sx},{sy}) is not centred")
    case.check(ext == (0, 0, 0, 0), "splash has no window frame", f"splash has a frame {ext}")
    case.check("ABOVE" in state, "splash is kept above other windows",
               f"splash is not kept above other windows (its state: {state})")

    mx, my, mw, mh = d.geometry(main)
    case.check((mw, mh) == (314, 114), f"main window client area {mw}x{mh}",
               f"main window client area {mw}x{mh}, expected 314x114")
    case.check(mx in centred(mw, SCREEN_W) and my in centred(mh, SCREEN_H),
               f"main window centred at ({mx},{my})", f"main window at ({mx},{my}) is not centred")
    limits = d.size_limits(main)
    case.check(limits == (314, 114, 314, 114), "main window cannot be resized (minimum = maximum = 314x114)",
               f"main window size limits (min w, min h, max w, max h) are {limits}, expected 314x114 both")

    # The splash shows the Earth on black with the address in yellow on black along its bottom.
    pic = shot.crop(sx, sy, sw, sh)
    bottom = pic.crop(4, sh - 4 - 24, sw - 8, 24)
    yellow, black = bottom.count(dt.is_yellow), bottom.count(dt.is_black)
    case.check(yellow >= 100 and black >= bottom.width * bottom.height // 2,
               f"splash bottom line: {yellow} yellow pixels on {black} black ones",
               f"splash bottom line: expected yellow text on black, saw {yellow} yellow, {black} black")
    globe = pic.crop(sw // 4, sh // 4, sw // 2, sh // 3)
    blue = globe.count(lambda p: p[2] > p[0] + 15 and p[2] > 40)
    land = globe.count(lambda p: p[0] > 120 and p[1] > 90 and p[2] < p[0])
    case.check(blue >= 200 and land >= 200,
               f"splash middle shows a picture with sea ({blue} px) and land ({land} px)",
               f"splash middle does not look like the Earth picture: {blue} bluish, {land} land-coloured px")

    # Where the two windows overlap, the splash is what is seen.
    fx, fy, fw, fh = d.frame_geometry(main)
    ox0, oy0 = max(sx, fx), max(sy, fy)
    ox1, oy1 = min(sx + sw, fx + fw), min(sy + sh, fy + fh)
    case.require(ox1 - ox0 > 20 and oy1 - oy0 > 20, f"the windows overlap in {ox1 - ox0}x{oy1 - oy0} px",
                 "the splash and the main window do not overlap, nothing to compare")
    during = shot.crop(ox0 + 4, oy0, ox1 - ox0 - 8, oy1 - oy0)  # 4 px in: the splash's light border

    app.wait_gone(SPLASH_TITLE, timeout=max(0.1, 3.0 - (time.monotonic() - seen_at)))
    gone_at = time.monotonic()

    def light(img):
        return img.count(dt.is_light) / (img.width * img.height)

    # What was under the splash is drawn again once it has gone: look until it is (3 s at most).
    deadline = gone_at + 3.0
    while True:
        after = d.screenshot().crop(ox0 + 4, oy0, ox1 - ox0 - 8, oy1 - oy0)
        if light(after) > 0.6 or time.monotonic() >= deadline:
            break
        time.sleep(dt.POLL)
    light_during, light_after = light(during), light(after)
    case.check(light_during < 0.2 and light_after > 0.6,
               f"overlap shows the splash ({light_during:.0%} light), then the main window "
               f"({light_after:.0%} light)",
               f"overlap: {light_during:.0%} light with the splash up, {light_after:.0%} after; "
               f"expected the dark picture above the light main window")
    up_for, since_start = gone_at - seen_at, gone_at - app.started
    case.check(since_start >= 0.45,
               f"splash gone {up_for:.2f} s after it was first seen ({since_start:.2f} s after start)",
               f"splash gone only {since_start:.2f} s after the start, expected about half a second")

    d.activate(main)
    d.key("ctrl+c")
    copied = d.wait_selection("1")
    case.check(copied == "1", "after the splash the field has the focus with its '1' selected",
               f"after the splash Ctrl+C copied {copied!r}, expected the selected '1' of the focused field")


def icon_sizes(d, win):
    """The (width, height) of each picture in the window's _NET_WM_ICON."""
    data, sizes = d.xd.cardinals(win, "_NET_WM_ICON") or [], []
    while len(data) >= 2 and data[0] * data[1] > 0:
        sizes.append((data[0], data[1]))
        data = data[2 + data[0] * data[1]:]
    return sizes


def case_icon(d, binary, case):
    """The main window carries the program's icon at every size up to 128 pixels (it comes once
    the window has painted and the splash has gone), for the window manager and the taskbars."""
    app = d.start(binary)
    win = app.ready()
    expected = [(s, s) for s in (16, 22, 24, 32, 48, 64, 128)]
    try:
        dt.wait_for(lambda: sorted(icon_sizes(d, win)) == expected, 3, "the icon at every size")
    except dt.DesktopError:
        pass
    sizes = sorted(icon_sizes(d, win))
    case.check(sizes == expected, f"the main window's icon comes at {len(sizes)} sizes, 16 to 128 pixels",
               f"the main window's icon (_NET_WM_ICON) has the sizes {sizes}, expected {expected}")


def case_verdicts(d, binary, case):
    """A prime gives black text, a composite red text; the field keeps the focus, its text selected."""
    app = d.start(binary)
    win = app.ready()
    for typed, colour in (("97", BLACK_TEXT), ("4", RED_TEXT), ("2", BLACK_TEXT), ("1", RED_TEXT)):
        # The field holds the previous text selected: typing replaces it.
        d.type(typed)
        press_esegui(d, app, win, case, typed, colour)


def case_bad_input(d, binary, case):
    """Text that is no 32-bit number: an "Error" box; afterwards "1" in the field and a blank panel."""
    app = d.start(binary)
    win = app.ready()
    d.type("97")
    press_esegui(d, app, win, case, "97", BLACK_TEXT)

    d.type("abc")
    app.click_control(win, ESEGUI_NAME)
    box = app.window("Error", timeout=5)
    case.step("'abc': a window titled 'Error' came up")
    modal, how = d.box_modal(app, win, box)
    case.check(modal, f"the Error box is modal ({how})", f"the Error box is not modal ({how})")
    red, text, buttons = box_look(d, box)
    case.check(red >= 100 and text >= 300 and buttons == 1,
               f"it shows the error icon ({red} red px), text ({text} px) and a single button",
               f"expected the red error icon, text and one button; saw {red} red px, {text} text px, "
               f"{buttons} button captions")
    dt.wait_for(lambda: d.active_window() == box, 3, "the Error box taking the focus")
    d.key("Return")
    app.wait_gone("Error", timeout=3)
    case.step("Enter closed the Error box")
    img, blank = app.wait_panel(win, is_blank)
    case.check(blank, "the panel is blank again", f"the panel still shows something: {describe_panel(img)}")
    # The focus stays on "Esegui": Space presses it, and the field's "1" gets its verdict.
    d.key("space")
    img, shown = app.wait_panel(win, has_text)
    case.check(shown and RED_TEXT[1](img),
               "Space pressed 'Esegui' (it kept the focus) and the field held '1': red verdict",
               f"after Space expected the red verdict for '1', saw {describe_panel(img)}")
    d.key("ctrl+c")
    copied = d.wait_selection("1")
    case.check(copied == "1", "the field reads '1'", f"the field reads {copied!r}, expected '1'")

    # A number beyond 32 bits is refused as well; Esc also closes the box.
    d.type("3000000000")
    app.click_control(win, ESEGUI_NAME)
    box = app.window("Error", timeout=5)
    case.step("'3000000000' (beyond 32 bits): a window titled 'Error' came up")
    dt.wait_for(lambda: d.active_window() == box, 3, "the Error box taking the focus")
    d.key("Escape")
    app.wait_gone("Error", timeout=3)
    case.step("Esc closed it")
    d.activate(win)
    app.click_control(win, FIELD_NAME)
    d.key(*d.SELECT_ALL, "ctrl+c")
    copied = d.wait_selection("1")
    case.check(copied == "1", "the field reads '1' again", f"the field reads {copied!r}, expected '1'")


def box_look(d, box):
    """What a message box shows, from its pixels: (red pixels, dark text pixels above the
    button row, number of button captions). The last band of dark rows is the row of button
    captions; captions far apart along it are different buttons."""
    img = d.painted(d.geometry(box))
    if img is None:
        raise DesktopError("the box did not settle on screen")
    dark = img.points(dt.is_dark)
    rows = sorted({y for _, y in dark})
    if not rows:
        return img.count(dt.is_red), 0, 0
    band_top = rows[-1]
    while band_top - 1 in rows or band_top - 2 in rows:
        band_top -= 1 if band_top - 1 in rows else 2
    columns = sorted({x for x, y in dark if y >= band_top})
    captions = 1 + sum(1 for a, b in zip(columns, columns[1:]) if b - a > 16)
    text = sum(1 for _, y in dark if y < band_top)
    return img.count(dt.is_red), text, captions


def case_help(d, binary, case, address):
    """The help box: Esc and N answer No and open nothing; Enter answers Yes and opens the mail link."""
    app = d.start(binary)
    win = app.ready()
    for key in ("Escape", "n"):
        app.click_control(win, HELP_NAME)
        box = app.window("Information", timeout=5)
        if key == "Escape":
            _, text, buttons = box_look(d, box)
            case.check(text >= 300 and buttons == 2, f"'Information' shows text ({text} px) and two buttons",
                       f"'Information' should show text and two buttons; saw {text} text px, {buttons} "
                       f"button captions")
        dt.wait_for(lambda: d.active_window() == box, 3, "the Information box taking the focus")
        d.key(key)
        app.wait_gone("Information", timeout=3)
        case.step(f"'?' brought up 'Information'; {key} closed it")
    time.sleep(1.0)  # long enough for a mail handler to have been started, had one been
    mails, browsers = d.records(d.mail_log), d.records(d.browser_log)
    case.check(not mails and not browsers, "answering No opened nothing",
               f"answering No opened something: mail handler {mails}, browser {browsers}")

    d.activate(win)
    app.click_control(win, HELP_NAME)
    box = app.window("Information", timeout=5)
    dt.wait_for(lambda: d.active_window() == box, 3, "the Information box taking the focus")
    d.key("Return")
    app.wait_gone("Information", timeout=3)
    try:
        dt.wait_for(lambda: d.records(d.mail_log) or d.records(d.browser_log), 10, "a mail handler start")
    except DesktopError:
        pass
    time.sleep(0.3)  # a second start, were there one, would come right after the first
    mails, browsers = d.records(d.mail_log), d.records(d.browser_log)
    link = "mailto:" + address
    case.check(mails == [[link]] and not browsers,
               f"Enter answered Yes: the mail handler was started once with exactly {link!r}",
               f"after Yes expected one start of the mail handler with [{link!r}], saw mail handler "
               f"{mails}, browser {browsers}")
    case.check(app.proc.poll() is None and app.windows(MAIN_TITLE), "the program carries on afterwards",
               "the program's main window went away after the mail link")


def case_closing(d, binary, case):
    """Closing the main window with Alt+F4, during the splash and afterwards: exit code 0 within a second."""
    for attempt in range(1, d.SPLASH_ATTEMPTS + 1):
        app = d.start(binary)
        main = app.main_window(timeout=10)
        if d.active_window() != main:
            d.activate(main)
        splash_up = bool(app.windows(SPLASH_TITLE))
        if splash_up:
            closed_at = time.monotonic()
            d.key("alt+F4")
            code = app.wait_exit(5)
            took = time.monotonic() - closed_at
            break
        print(f"    note: the splash went before Alt+F4 could be sent; attempt {attempt} of {d.SPLASH_ATTEMPTS}",
              flush=True)
        app.kill()
    case.require(splash_up, "the splash was up when Alt+F4 went to the main window",
                 f"the splash was never still up when Alt+F4 could be sent, in {d.SPLASH_ATTEMPTS} starts")
    case.check(code == 0 and took <= 1.0, f"during the splash: ended with exit code 0 in {took:.2f} s",
               f"during the splash: exit code {code} after {took:.2f} s (expected 0 within 1 s); {app.log()}")

    app = d.start(binary)
    main = app.ready()
    closed_at = time.monotonic()
    d.key("alt+F4")
    code = app.wait_exit(5)
    took = time.monotonic() - closed_at
    case.check(code == 0 and took <= 1.0, f"afterwards: ended with exit code 0 in {took:.2f} s",
               f"afterwards: exit code {code} after {took:.2f} s (expected 0 within 1 s); {app.log()}")


def case_long_paste(d, binary, case, zeros=100000, timeout=20):
    """A paste far beyond a field's usual limit (QLineEdit's 32,767 characters, a classic EDIT's
    30,000) is taken whole: that many zeros (100,000 unless told) and then 97 are 97, a prime.
    Afterwards the program still ends cleanly. `timeout`: seconds each step may take."""
    app = d.start(binary)
    win = app.ready()
    text = "0" * zeros + "97"
    d.set_clipboard(text)
    # Found before the paste, which keeps the program busy for a while.
    area = app.panel_area(win)
    before = app.panel(win, area=area).data
    bx, by, bw, bh = app.control(win, ESEGUI_NAME)
    began = time.monotonic()
    d.key("ctrl+v")  # the field has the focus with its "1" selected: the paste replaces it
    d.click(bx + bw // 2, by + bh // 2)
    img, changed = app.wait_panel(win, lambda i: i.data != before and has_text(i), timeout=timeout, area=area)
    took = time.monotonic() - began
    case.check(changed and BLACK_TEXT[1](img),
               f"pasted {len(text):,} characters: black verdict, the prime 97 ({describe_panel(img)}), "
               f"{took:.2f} s from Ctrl+V to the verdict",
               f"pasted {len(text):,} characters: expected the black verdict for 97, saw {describe_panel(img)} "
               f"(a cut text is all zeros: red)")
    d.key("ctrl+c")
    copied = d.wait_selection(text, timeout=timeout) or ""
    case.check(copied == text, f"the field holds all {len(text):,} characters, selected",
               f"Ctrl+C copied {len(copied)} characters ({copied[:8]!r}...{copied[-8:]!r}), expected the "
               f"{len(text):,} pasted ones")
    d.key("alt+F4")
    code = app.wait_exit(timeout)
    case.check(code == 0, "Alt+F4 ended it with exit code 0", f"Alt+F4: exit code {code}; {app.log()}")


def case_wait_cursor(d, binary, case):
    """While a long check runs (2,147,483,647, a prime: the longest search there is) the X server
    shows the wait cursor over the main window, where the pointer rests on "Esegui"; with the
    verdict the arrow is back. The program takes its cursors from the desktop's theme, so that the
    pictures the server shows are told apart by the theme's own."""
    theme, size = dt.CURSOR_THEME, dt.CURSOR_SIZE
    wait = {frame for name in ("wait", "watch") for frame in xlib.theme_cursor(name, theme, size)}
    arrow = set(xlib.theme_cursor("left_ptr", theme, size))
    case.require(wait and arrow, f"the cursor theme {theme} has its wait cursor ({len(wait)} pictures) and arrow",
                 f"the cursor theme {theme} lacks its wait cursor or its arrow (package adwaita-icon-theme)")

    def frame():
        _, width, height, pixels = d.app_xd.cursor()
        return width, height, pixels

    app = d.start(binary)
    win = app.ready()
    bx, by, bw, bh = app.control(win, ESEGUI_NAME)
    x, y = bx + bw // 2, by + bh // 2
    d.x(["xdotool", "mousemove", str(x), str(y)])
    try:
        dt.wait_for(lambda: frame() in arrow, 3, "the arrow over 'Esegui'")
        case.step("the pointer on 'Esegui' shows the theme's arrow")
    except DesktopError:
        # The 32-bit Wine installed here has no libXcursor: it draws Windows' own cursors, which no
        # theme holds. Its wait cursor is then told by being another than its arrow.
        arrow, wait = {frame()}, None
        case.step("the pointer on 'Esegui' shows a cursor of the program's own (not the theme's): its arrow")

    def shown():
        now = frame()
        return "arrow" if now in arrow else "wait" if wait is None or now in wait else "another"

    d.type("2147483647")  # replaces the selected "1"
    area = app.panel_area(win)  # found now: during the check the program answers no question
    before = app.panel(win, area=area).data
    began = time.monotonic()
    d.click(x, y)
    seen = []  # the cursors shown in turn, until the arrow is back after the wait cursor or the verdict
    looked_at_panel = began
    while time.monotonic() - began < 60:
        now = shown()
        if not seen or seen[-1] != now:
            seen.append(now)
        if now == "arrow" and "wait" in seen:
            break
        if time.monotonic() - looked_at_panel > 0.2:
            looked_at_panel = time.monotonic()
            if now == "arrow" and app.panel(win, area=area).data != before:
                break
        time.sleep(0.002)
    took = time.monotonic() - began
    if seen[:1] == ["arrow"]:  # the search had not begun yet when the click was sent
        seen = seen[1:]
    case.check(seen == ["wait", "arrow"],
               f"the wait cursor showed over the window during the check, then the arrow ({took:.2f} s after "
               f"the click)",
               f"expected the wait cursor during the check and the arrow after it; saw {seen} in {took:.2f} s")
    img, changed = app.wait_panel(win, lambda i: i.data != before and has_text(i), area=area)
    case.check(changed and BLACK_TEXT[1](img), f"the verdict is black ({describe_panel(img)})",
               f"expected the black verdict for 2147483647, saw {describe_panel(img)}")


def case_8bit_display(binary, case):
    """On a display of 8 bits per pixel, where Qt has nothing to paint with, the program says
    so in one line and ends with exit code 1 before showing any window."""
    with dt.Desktop(depth=8) as d:
        info = d.x(["xdpyinfo"])
        case.require("depth of root window:    8 planes" in info, "the display has 8 bits per pixel",
                     "the display was meant to have 8 bits per pixel; xdpyinfo says otherwise")
        app = d.start(binary)
        shown = set()
        deadline = time.monotonic() + 30
        while app.proc.poll() is None and time.monotonic() < deadline:
            shown.update(app.any_windows())
            time.sleep(dt.POLL)
        code = app.wait_exit(1)
        lines = [line for line in app.log().splitlines() if line.strip()]
        case.check(code == 1, "exit code 1", f"exit code {code} (None: still running after 30 s)")
        case.check(len(lines) == 1 and "8 bits per pixel" in lines[0],
                   f"one line on stderr: {lines[0] if lines else None!r}",
                   f"expected one line about the 8-bit display on stderr, saw: {app.log()}")
        case.check(not shown, "no window was shown", f"windows were shown: {sorted(shown)}")
        for report in d.sanitizer_reports():
            case.check(False, "", "sanitizer report:\n" + report)


# --- driver --------------------------------------------------------------------------


def main(argv):
    if len(argv) not in (2, 3) or not os.access(argv[1], os.X_OK):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    address = argv[2] if len(argv) == 3 and argv[2] else "autore@example.org"
    dt.install_signal_exit()
    cases = [
        ("startup and splash", lambda d, c: case_startup(d, binary, c)),
        ("window icon", lambda d, c: case_icon(d, binary, c)),
        ("verdicts", lambda d, c: case_verdicts(d, binary, c)),
        ("verdict event on AT-SPI", lambda d, c: accessibility.case_verdict_event(d, binary, c)),
        ("press actions on AT-SPI", lambda d, c: accessibility.case_press_actions(d, binary, c)),
        ("bad input", lambda d, c: case_bad_input(d, binary, c)),
        ("help and mail link", lambda d, c: case_help(d, binary, c, address)),
        ("minimised box", lambda d, c: boxes.case_minimised_box(d, binary, c)),
        ("closing", lambda d, c: case_closing(d, binary, c)),
        ("long paste", lambda d, c: case_long_paste(d, binary, c)),
        ("wait cursor", lambda d, c: case_wait_cursor(d, binary, c)),
        ("8-bit display", lambda d, c: case_8bit_display(binary, c)),
    ]
    return run_cases(cases, lambda: dt.Desktop(accessible=True))


def run_cases(cases, make_desktop, after_failures=None):
    """Runs (name, function(desktop, case)) pairs on one desktop made by make_desktop();
    returns the exit status: 1 if any case failed. after_failures(desktop), if given, runs
    once at the end when a case failed (to print a log, say). With CALBIREX_E2E_SHOTS set
    to a folder, each failed case leaves a screenshot there."""
    failed = []
    began = time.monotonic()
    with make_desktop() as d:
        print(f"desktop {d.display} in {d.dir}", flush=True)
        for name, run in cases:
            case = Case(name)
            print(f"--- {name}", flush=True)
            try:
                run(d, case)
            except CaseFailed:
                pass
            except (DesktopError, ValueError, OSError) as e:
                case.failures.append(str(e))
                print(f"    FAIL {e}", flush=True)
            except Exception:  # a bug in the suite itself: show it, count it
                case.failures.append("suite error")
                traceback.print_exc()
            finally:
                if case.failures and os.environ.get("CALBIREX_E2E_SHOTS"):
                    d.screenshot().write_png(os.path.join(os.environ["CALBIREX_E2E_SHOTS"],
                                                          re.sub(r"\W+", "-", name) + ".png"))
                d.stop_apps()
            for report in d.sanitizer_reports():
                case.check(False, "", "sanitizer report:\n" + report)
            if case.failures:
                failed.append(name)
                print(f"FAIL {name}: {'; '.join(case.failures)}", flush=True)
            else:
                print(f"PASS {name}", flush=True)
        if failed and after_failures:
            after_failures(d)
    print(f"{len(cases) - len(failed)} of {len(cases)} cases passed in {time.monotonic() - began:.1f} s"
          + (f"; failed: {', '.join(failed)}" if failed else ""), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
