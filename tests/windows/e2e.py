"""End-to-end checks of the Windows build: calbirex.exe under Wine on the private X desktop
of the Linux suite, with the Linux suite's own user checks where they apply, and the ones
only a Windows program has: the hidden owner window that carries the taskbar button, the
fixed dialog frame, a box minimised on its own, the start show command (maximised, minimised).

Usage: e2e.py <triplet> <calbirex.exe> [author address the program was built with]
  triplet: x86_64-w64-mingw32 (runs under wine64) or i686-w64-mingw32 (the 32-bit loader,
  through qemu-user when the kernel runs no i386 code; registered here and removed afterwards)
The 64-bit program's controls are found by their accessible names through MSAA, as a screen
reader finds them, by the helper msaa_locate.exe of the same build (<build>/tests/windows/, beside
<build>/app/). The 32-bit program's are taken where the form puts them: under qemu-user, a 32-bit
program that has answered MSAA from another process has Wine's COM threads, and qemu then crashes
it (SIGSEGV) at its exit every time and, on a loaded machine, within a few questions (seen here in
3 of 3 starts with two busy loops on the two cores). The 64-bit build has the same code and
resources, and win32_msaa reads the 32-bit one through MSAA.
The exit status is 1 if any case failed.
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402
import suite  # noqa: E402
from desktop import MAIN_TITLE, SCREEN_H, SCREEN_W, SPLASH_TITLE  # noqa: E402
from wine_desktop import LOADERS, WineDesktop  # noqa: E402

APP_TITLE = "Calbirex"  # the application's hidden owner window

# _MOTIF_WM_HINTS, as Wine derives them from the window's style.
MWM_FUNC_RESIZE, MWM_FUNC_MOVE, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 2, 4, 8, 16, 32
MWM_DECOR_RESIZEH, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 4, 32, 64


def mwm_hints(d, win):
    """(functions, decorations) of _MOTIF_WM_HINTS, or None when unset."""
    hints = d.xd.cardinals(win, "_MOTIF_WM_HINTS")
    return (hints[1], hints[2]) if hints and len(hints) >= 3 else None


def icon_sizes(d, win):
    """The (width, height) of each picture in _NET_WM_ICON."""
    data, sizes = d.xd.cardinals(win, "_NET_WM_ICON") or [], []
    while len(data) >= 2 and data[0] * data[1] > 0:
        sizes.append((data[0], data[1]))
        data = data[2 + data[0] * data[1]:]
    return sizes


# --- the cases only a Windows program has ----------------------------------------------


def case_owner_window(d, exe, case):
    """The application's hidden owner window titled "Calbirex" is the program's one taskbar
    entry, with the program's icon; the main window belongs to it and stays off the taskbar."""
    app = d.start(exe)
    win = app.ready()
    xd = d.xd
    owners = [w for w in xd.all_windows() if xd.title(w) == APP_TITLE and xd.cardinals(w, "_NET_WM_PID") == [app.pid]]
    case.require(len(owners) == 1, "the program has one window titled 'Calbirex'",
                 f"expected one window titled 'Calbirex', found {len(owners)}")
    owner = owners[0]
    _, _, w, h = d.geometry(owner)
    case.check(w <= 1 and h <= 1, f"it has no size ({w}x{h}): nothing of it is seen",
               f"the owner window measures {w}x{h}, expected no size")
    case.check("SKIP_TASKBAR" not in d.wm_state(owner), "it is the taskbar's entry (not SKIP_TASKBAR)",
               f"the owner window is kept off the taskbar: {d.wm_state(owner)}")
    case.check((32, 32) in icon_sizes(d, owner), f"it carries the program's icon: {icon_sizes(d, owner)}",
               f"the owner window has no 32x32 icon: {icon_sizes(d, owner)}")
    transient = xd.cardinals(win, "WM_TRANSIENT_FOR")
    case.check(transient == [owner], "the main window belongs to it (WM_TRANSIENT_FOR)",
               f"the main window's WM_TRANSIENT_FOR is {transient}, expected [{owner}]")
    case.check("SKIP_TASKBAR" in d.wm_state(win), "the main window has no taskbar entry of its own",
               f"the main window is on the taskbar itself: {d.wm_state(win)}")


def caption_look(img):
    """What Wine drew in a caption strip: (pixels of the icon's colours in its left 24 columns,
    width of the row of buttons at its right). The caption is one flat colour; its buttons are
    light grey boxes as wide as the caption is high, an icon has yellow and red in it."""
    left = img.crop(0, 0, 24, img.height)
    colourful = left.count(lambda p: p[0] >= 150 and p[2] < 100)
    row = list(img.crop(img.width // 2, img.height // 2, img.width - img.width // 2, 1).pixels())
    grey = [i for i, p in enumerate(row) if min(p) >= 180 and max(p) - min(p) < 20]
    return colourful, (grey[-1] - grey[0] + 1 if grey else 0)


def case_dialog_frame(d, exe, case):
    """The main window has a fixed dialog frame: the hints Wine gives the window manager allow
    moving and closing only, and the caption Wine draws itself has no icon and only the close box."""
    app = d.start(exe)
    win = app.ready()
    hints = mwm_hints(d, win)
    case.require(hints is not None, "the main window has _MOTIF_WM_HINTS", "the main window has no _MOTIF_WM_HINTS")
    functions, decorations = hints
    case.check(functions == MWM_FUNC_MOVE | MWM_FUNC_CLOSE, "its functions are move and close, nothing else",
               f"its functions are {functions:#x}, expected move and close ({MWM_FUNC_MOVE | MWM_FUNC_CLOSE:#x})")
    case.check(not decorations & (MWM_DECOR_RESIZEH | MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE),
               f"no resize handles, minimise or maximise boxes (decorations {decorations:#x})",
               f"decorations {decorations:#x} include resize handles, a minimise or a maximise box")
    actions = d.xd.atoms(win, "_NET_WM_ALLOWED_ACTIONS")
    offered = [a for a in actions if "MAXIMIZE" in a or "RESIZE" in a]
    case.check(not offered, "the window manager offers no maximise or resize",
               f"the window manager offers {offered}")
    app.kill()

    # With the window manager's decorations off, Wine paints the frame as Windows does.
    key = r"HKCU\Software\Wine\X11 Driver"
    d.wine("reg", "add", key, "/v", "Decorated", "/t", "REG_SZ", "/d", "N", "/f")
    try:
        app = d.start(exe)
        win = app.ready()
    finally:
        d.wine("reg", "delete", key, "/v", "Decorated", "/f")
    x, y, w, h = d.geometry(win)  # the whole window now: frame, caption and client area
    border = (w - 314) // 2
    caption = h - 114 - 2 * border
    case.require(border > 0 and caption > 12, f"Wine draws the frame ({border} px) and caption ({caption} px)",
                 f"the window measures {w}x{h}: no frame and caption drawn by Wine around 314x114")
    img = d.painted((x + border, y + border, w - 2 * border, caption))
    case.require(img is not None, "the caption was painted", "the caption did not settle on screen")
    colourful, buttons = caption_look(img)
    case.check(colourful == 0, "the caption shows no icon",
               f"the caption shows an icon at its left ({colourful} pixels of its colours)")
    case.check(0 < buttons <= caption, f"the caption has one button, the close box ({buttons} px wide)",
               f"the caption's buttons are {buttons} px wide: expected the close box alone, at most {caption} px")


def field_selected(d, case, what):
    d.key("ctrl+c")
    copied = d.wait_selection("1")
    case.check(copied == "1", f"{what}: the field has the focus with its '1' selected",
               f"{what}: Ctrl+C copied {copied!r}, expected the focused field's selected '1'")


def close_started(d, app, win, case):
    d.activate(win)
    d.key("alt+F4")
    code = app.wait_exit(10)
    case.check(code == 0, "Alt+F4 ended it; start /wait gave back exit code 0",
               f"after Alt+F4 start /wait gave back {code} (None: still running after 10 s); {app.log()}")


def case_start_maximised(d, exe, case):
    """`start /max`: the main window takes the maximised place, its frame at the screen's top
    left corner instead of centred. It keeps its size: the window manager does not enlarge a
    window of fixed size, which is also why no maximised state shows on the X side."""
    app = d.start_shell(exe, "/max")
    win = app.ready()
    fx, fy, fw, fh = d.frame_geometry(win)
    case.check(fx <= 0 and fy <= 0, f"the main window's frame is at the top left corner ({fx},{fy})",
               f"the main window's frame is at ({fx},{fy}), expected the maximised place at the top left "
               f"(a normal start centres it at {min(suite.centred(fw, SCREEN_W))},"
               f"{min(suite.centred(fh, SCREEN_H))})")
    field_selected(d, case, "maximised")
    close_started(d, app, win, case)


def case_start_minimised(d, exe, case):
    """`start /min`: the program starts minimised, the main window hidden; no error comes when
    the splash goes meanwhile; restored, it shows the main window with the field focused."""
    app = d.start_shell(exe, "/min")
    xd = d.xd

    def iconic_owner():
        for w in xd.all_windows():
            if xd.title(w) == APP_TITLE and (xd.cardinals(w, "WM_STATE") or [0])[0] == 3:
                return w
        if app.proc.poll() is not None:
            raise dt.DesktopError(f"the program ended (exit code {app.proc.returncode}): {app.log()}")
        return None

    owner = dt.wait_for(iconic_owner, 60, "a minimised window titled 'Calbirex'")
    case.step("the program came up minimised (its 'Calbirex' window iconic)")
    app.wait_gone(SPLASH_TITLE, timeout=10)
    time.sleep(1.5)  # long enough for a box to come up, had the splash's end raised anything
    case.check(not app.windows(MAIN_TITLE), "the splash went; the main window stays hidden",
               "the main window was shown although the start was minimised")
    # The input error box is titled "Error", the default one the application's title.
    boxes = app.windows("Error") + app.windows(APP_TITLE)
    case.check(not boxes, "no box came up when the splash went", "a box came up during the minimised start")
    d.x(["xdotool", "windowactivate", str(owner)], check=False)  # what a click on the taskbar entry does
    win = app.window(MAIN_TITLE, timeout=10)
    case.step("restoring the program showed the main window")
    dt.wait_for(lambda: d.active_window() == win, 5, "the main window becoming active")
    field_selected(d, case, "restored")
    close_started(d, app, win, case)


def case_minimised_box(d, exe, case):
    """A box minimised on its own (openbox offers Minimise on every window) is not lost. It
    belongs to the main window, so openbox minimises the two together and activating the main
    window brings both back, the box active. A window manager may also minimise the box alone
    (openbox does so once the box no longer names its owner): activating and clicking the
    blocked main window brings it back. Either way it answers Esc, and the program works on.
    The box stays where it always was: centred on the screen, not over its owner."""
    app = d.start(exe)
    win = app.ready()
    xd = d.xd
    for alone in (False, True):
        d.activate(win)  # after a box, once the main window is usable again
        app.click_control(win, dt.HELP_NAME)
        box = app.window("Information", timeout=10)
        transient = xd.cardinals(box, "WM_TRANSIENT_FOR")
        case.check(transient == [win], "the box belongs to the main window (WM_TRANSIENT_FOR)",
                   f"the box's WM_TRANSIENT_FOR is {transient}, expected the main window [{win}]")
        place = d.frame_geometry(box)
        fx, fy, fw, fh = place
        case.check(abs(2 * fx + fw - SCREEN_W) <= 2 and abs(2 * fy + fh - SCREEN_H) <= 2,
                   f"it is centred on the screen ({fw}x{fh} at {fx},{fy})",
                   f"the box ({fw}x{fh}) is at {fx},{fy}: not centred on the {SCREEN_W}x{SCREEN_H} screen")
        dt.wait_for(lambda: d.active_window() == box, 5, "the Information box taking the focus")
        if alone:
            d.x(["xprop", "-id", str(box), "-remove", "WM_TRANSIENT_FOR"])
            time.sleep(0.3)  # for openbox to take it as a window of its own

        d.x(["xdotool", "windowminimize", str(box)])
        dt.wait_for(lambda: not xd.viewable(box), 5, "the box being minimised")
        time.sleep(0.5)  # long enough for the program to have seen it
        main_hidden = not xd.viewable(win)
        case.check(main_hidden != alone,
                   "the box was minimised from outside, " + ("alone" if alone else "the main window with it"),
                   f"minimising the box {'also' if main_hidden else 'did not'} minimise the main window")
        d.x(["xdotool", "windowactivate", str(win)], check=False)  # what a taskbar entry or Alt+Tab does
        dt.wait_for(lambda: xd.viewable(win), 5, "the main window on screen")
        time.sleep(1.0)  # for openbox to have put the frame back around it
        app.click_control(win, dt.FIELD_NAME)
        dt.wait_for(lambda: xd.viewable(box) and d.active_window() == box, 10,
                    "the box coming back, active, once the main window was activated and clicked")
        case.check(d.frame_geometry(box) == place, f"activating and clicking the main window brought it back, "
                   f"active, where it was", f"the box came back at {d.frame_geometry(box)}, not at {place}")
        d.key("Escape")
        app.wait_gone("Information", timeout=5)
        case.step("Esc closed it")
    d.activate(win)
    d.type("97")
    suite.press_esegui(d, app, win, case, "97", suite.BLACK_TEXT)


def case_help_keys(d, exe, case, address):
    """The help box's close box (Alt+F4 goes the same way: the window manager's close request)
    answers nothing and opens nothing; Y answers Yes and opens the mail link once."""
    app = d.start(exe)
    win = app.ready()
    mails, browsers = len(d.records(d.mail_log)), len(d.records(d.browser_log))

    def opened():  # starts of the mail handler and of a browser since this case began
        return d.records(d.mail_log)[mails:], d.records(d.browser_log)[browsers:]

    for key in ("alt+F4", "y"):
        d.activate(win)
        app.click_control(win, dt.HELP_NAME)
        box = app.window("Information", timeout=10)
        dt.wait_for(lambda: d.active_window() == box, 5, "the Information box taking the focus")
        d.key(key)
        app.wait_gone("Information", timeout=5)
        case.step(f"{key} closed 'Information'")
        if key == "alt+F4":
            time.sleep(1.0)  # long enough for a mail handler to have been started, had one been
            case.check(opened() == ([], []), "closing the box opened nothing", f"closing it opened {opened()}")
            case.check(app.proc.poll() is None and app.windows(MAIN_TITLE), "the program carries on",
                       "the main window went away with the box")
    link = "mailto:" + address
    dt.wait_for(lambda: opened() != ([], []), 15, "a mail handler start")
    time.sleep(0.3)  # a second start, were there one, would come right after the first
    case.check(opened() == ([[link]], []), f"Y answered Yes: the mail handler was started once with {link!r}",
               f"after Y expected one start of the mail handler with [{link!r}] and no browser, saw {opened()}")


# --- driver ----------------------------------------------------------------------------


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in LOADERS or not os.path.isfile(argv[2]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    triplet, exe = argv[1], os.path.abspath(argv[2])
    address = argv[3] if len(argv) == 4 and argv[3] else "autore@example.org"
    dt.install_signal_exit()
    # The Linux suite's cases, but the one of the 8-bit display: that is Qt's limit, not this program's.
    cases = [
        ("startup and splash", lambda d, c: suite.case_startup(d, exe, c)),
        ("verdicts", lambda d, c: suite.case_verdicts(d, exe, c)),
        ("bad input", lambda d, c: suite.case_bad_input(d, exe, c)),
        ("help and mail link", lambda d, c: suite.case_help(d, exe, c, address)),
        ("help box: close box and Y", lambda d, c: case_help_keys(d, exe, c, address)),
        ("minimised box", lambda d, c: case_minimised_box(d, exe, c)),
        ("closing", lambda d, c: suite.case_closing(d, exe, c)),
        # The time from the click to the verdict grows with the square of the text's length under
        # Wine (x86_64: 1.4 s for 10,002 characters, 64 s for 100,002; i686 through qemu: 39 s
        # for 40,002); 34,002 are still beyond a classic EDIT's usual 30,000 (or 32,767).
        ("long paste", lambda d, c: suite.case_long_paste(d, exe, c, zeros=34000, timeout=150)),
        ("wait cursor", lambda d, c: suite.case_wait_cursor(d, exe, c)),
        ("taskbar owner window", lambda d, c: case_owner_window(d, exe, c)),
        ("dialog frame", lambda d, c: case_dialog_frame(d, exe, c)),
        ("start maximised", lambda d, c: case_start_maximised(d, exe, c)),
        ("start minimised", lambda d, c: case_start_minimised(d, exe, c)),
    ]
    locate = None
    if triplet == "x86_64-w64-mingw32":
        locate = os.path.join(os.path.dirname(os.path.dirname(exe)), "tests", "windows", "msaa_locate.exe")
    print(f"{triplet}: {exe}" + ("" if locate else " (its controls where the form puts them)"), flush=True)
    return suite.run_cases(cases, lambda: WineDesktop(triplet, msaa_locate=locate))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
