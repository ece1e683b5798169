"""End-to-end cases of the X11 suite (suite.py): a new verdict reaches AT-SPI, the accessibility
bus screen readers listen on, as an event from the result panel; a screen reader's own click
presses the buttons.

They run on the desktop's accessibility bus (atspi_bus.py), whose client listens for the events
from before the program starts, as a screen reader would have it.
"""

import desktop as dt
from desktop import PANEL_NAME


def case_verdict_event(d, binary, case):
    """Each new verdict comes to an AT-SPI client as a change of the description of the object named
    "Risultato", and as that object, a notification, shown again (what has Orca speak it), once; the
    panel the error box empties is not shown again."""
    import suite  # the suite's helpers; imported here, since the suite imports this file
    with d.bus.listening() as bus:
        app = d.start(binary)
        win = app.ready()
        # Once the panel is on the bus, the program has also read which events are listened for.
        found = bus.find(app.pid, PANEL_NAME, timeout=30)
        case.require(found is not None, f"the program ({found and found['app']}) is on the accessibility bus, "
                     f"its panel '{PANEL_NAME}' a {found and found['role']}",
                     f"no object named '{PANEL_NAME}' appeared on the accessibility bus: {app.log()}")

        def shown(event):
            return (event["type"] == "object:state-changed:showing" and event["pid"] == app.pid
                    and event["name"] == PANEL_NAME)

        def check(typed, verdict, since, press):
            press()
            event = bus.wait_event(lambda e: e["pid"] == app.pid and e["name"] == PANEL_NAME
                                   and verdict in (e["data"], e["description"]) and not shown(e), timeout=30,
                                   since=since)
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
        app.click_control(win, dt.ESEGUI_NAME)
        box = app.window("Error", timeout=10)
        dt.wait_for(lambda: d.active_window() == box, 5, "the Error box taking the focus")
        d.key("Return")
        app.wait_gone("Error", timeout=5)
        app.wait_panel(win, suite.is_blank)
        check("abc', the box, then '1", "NO...1... non è numero primo !", since,  # the box put "1" back
              lambda: app.click_control(win, dt.ESEGUI_NAME))
        # Nothing announced an empty panel: at the window's first show it was no notification yet.
        empty = [e for e in bus.seen if shown(e) and e["role"] == "notification" and not e["description"]]
        case.check(not empty, "no empty notification was shown (at start or after the box)",
                   f"an empty '{PANEL_NAME}' was shown as a notification: {empty}")


def case_press_actions(d, binary, case):
    """A screen reader's own click (AT-SPI's action "Press") runs the check on "Esegui la verifica"
    and opens the information box on "Informazioni"; the call answers at once, also while the box
    it opened is up. The field keeps the focus after the check, as after a mouse click."""
    import suite
    bus = d.bus
    app = d.start(binary)
    win = app.ready()
    case.require(bus.find(app.pid, PANEL_NAME, timeout=30) is not None,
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
