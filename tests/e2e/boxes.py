"""End-to-end case of the X11 suite (suite.py): a modal box that the window manager lets the user
minimise on its own is not lost."""

import desktop as dt
from desktop import FIELD_NAME, HELP_NAME


def case_minimised_box(d, binary, case):
    """A box minimised on its own (openbox offers Minimise on it) is not lost: using the main
    window brings it back, it answers Esc, and the program works on."""
    import suite  # the suite's helpers; imported here, since the suite imports this file
    app = d.start(binary)
    win = app.ready()
    app.click_control(win, HELP_NAME)
    box = app.window("Information", timeout=5)
    transient = d.app_xd.cardinals(box, "WM_TRANSIENT_FOR")
    kinds = d.app_xd.atoms(box, "_NET_WM_WINDOW_TYPE")
    case.check(transient == [win] and kinds[:1] == ["_NET_WM_WINDOW_TYPE_DIALOG"],
               "the box is a dialog transient for the main window",
               f"the box should be a dialog transient for the main window {win}: "
               f"WM_TRANSIENT_FOR {transient}, type {kinds}")
    actions = lambda w: [a.replace("_NET_WM_ACTION_", "") for a in d.app_xd.atoms(w, "_NET_WM_ALLOWED_ACTIONS")]
    print(f"    note: the window manager allows on the box {actions(box)}, on the main window {actions(win)}",
          flush=True)
    dt.wait_for(lambda: d.active_window() == box, 3, "the Information box taking the focus")

    d.x(["xdotool", "windowminimize", str(box)])
    dt.wait_for(lambda: not d.app_xd.viewable(box), 3, "the box being minimised")
    main_hidden = not d.app_xd.viewable(win)
    case.step("the box was minimised from outside"
              + (" (the window manager minimised the main window with it)" if main_hidden else ""))
    if main_hidden:
        d.x(["xdotool", "windowactivate", str(win)], check=False)  # what its taskbar button does
    else:
        app.click_control(win, FIELD_NAME)
    dt.wait_for(lambda: d.app_xd.viewable(box) and d.active_window() == box, 5,
                "the box coming back, active, once the main window was used")
    case.step("using the main window brought the box back, active")
    d.key("Escape")
    app.wait_gone("Information", timeout=3)
    case.step("Esc closed it")
    d.activate(win)
    d.type("97")
    suite.press_esegui(d, app, win, case, "97", suite.BLACK_TEXT)
