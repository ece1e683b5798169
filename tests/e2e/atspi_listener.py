"""A small AT-SPI client, as a screen reader is one. It takes commands on stdin, one a line, and
answers each on stdout with one JSON line; it prints the line "ready" once it is on the bus, and
ends when its stdin closes.

- "listen" registers for the events that tell an object's accessible description, name, value or
  text changed or that it was shown, and answers {"type": "listening"}. From then on each such
  event is printed as it comes: the event type, the program it comes from (name and process id),
  the source's name and role, the event's data when it is text, and the source's description read
  when the event came. A program reads which events are listened for when it starts: listen
  before starting the program to be heard. "quiet" registers for none again ({"type": "quiet"}).
  Either answer names the events it failed for ("failed").
- "press NAME" performs the action "Press" of the first object named NAME, as a screen reader's
  own click does, and answers {"type": "pressed", ...}: whether the object and its action were
  found, what the call answered, and how long it took.
- "locate PID NAME" answers {"type": "located", ...}: where the object named NAME in the program
  of process PID is on the screen ("extents": x, y, width, height; null while there is none) and
  in its window ("in_window", from the window's top-left corner), with its program's name and its
  role, as a screen reader finds a control to point at.

Run with DBUS_SESSION_BUS_ADDRESS set to a session bus that can start the accessibility bus.
Needs python3-gi and gir1.2-atspi-2.0; the end-to-end suites start it (atspi_bus.py).
"""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

EVENTS = ("object:property-change:accessible-description", "object:property-change:accessible-name",
          "object:property-change:accessible-value", "object:text-changed", "object:state-changed:showing")


def read(what):
    try:
        return what()
    except GLib.Error as e:
        return f"<unreadable: {e.message}>"


def report(kind, **facts):
    line = {"type": kind, "app": None, "pid": None, "name": None, "role": None, "data": None, "description": None}
    line.update(facts)
    print(json.dumps(line), flush=True)


def on_event(event):
    source = event.source
    if source is None:
        return
    app = read(source.get_application)
    data = event.any_data if isinstance(event.any_data, str) else None
    report(event.type, app=read(app.get_name) if isinstance(app, Atspi.Accessible) else None,
           pid=read(app.get_process_id) if isinstance(app, Atspi.Accessible) else None,
           name=read(source.get_name), role=read(source.get_role_name), data=data,
           description=read(source.get_description))


def find(node, name, depth=0):
    """The first object named `name` under node (depth first), or None."""
    if read(node.get_name) == name:
        return node
    if depth >= 12:
        return None
    count = read(node.get_child_count)
    for i in range(count if isinstance(count, int) else 0):
        child = read(lambda: node.get_child_at_index(i))
        found = find(child, name, depth + 1) if isinstance(child, Atspi.Accessible) else None
        if found is not None:
            return found
    return None


def application(pid):
    """The program of process `pid` on the accessibility bus, or None."""
    desktop = Atspi.get_desktop(0)
    count = read(desktop.get_child_count)
    for i in range(count if isinstance(count, int) else 0):
        app = read(lambda: desktop.get_child_at_index(i))
        if isinstance(app, Atspi.Accessible) and read(app.get_process_id) == pid:
            return app
    return None


def locate(pid, name):
    """Reports the screen extents of the object named `name` in the program of process `pid`."""
    app = application(pid)
    target = find(app, name) if app is not None else None
    if target is None:
        report("located", pid=pid, name=name, extents=None, in_window=None)
        return
    def extents(coords):
        box = read(lambda: target.get_extents(coords))
        placed = isinstance(box, Atspi.Rect) and box.width > 0 and box.height > 0
        return [box.x, box.y, box.width, box.height] if placed else None

    report("located", app=read(app.get_name), pid=pid, name=name, role=read(target.get_role_name),
           extents=extents(Atspi.CoordType.SCREEN), in_window=extents(Atspi.CoordType.WINDOW))


def press(name):
    """Performs the action named "Press" of the first object named `name`; reports the outcome."""
    outcome = {"found": False, "answer": None, "seconds": None}
    target = find(Atspi.get_desktop(0), name)
    facts = {}
    if target is not None:
        outcome["found"] = True
        facts = {"app": read(lambda: target.get_application().get_name()), "role": read(target.get_role_name)}
        count = read(target.get_n_actions)
        names = [read(lambda: target.get_action_name(i)) for i in range(count if isinstance(count, int) else 0)]
        if "Press" in names:
            began = time.monotonic()
            outcome["answer"] = read(lambda: target.do_action(names.index("Press")))
            outcome["seconds"] = round(time.monotonic() - began, 3)
        else:
            outcome["answer"] = f"no action 'Press' among {names}"
    report("pressed", name=name, **facts, **outcome)


def listen(listener, on):
    """Registers for the events (or for none again); the answer names those that failed."""
    failed = [kind for kind in EVENTS if not (listener.register(kind) if on else listener.deregister(kind))]
    report("listening" if on else "quiet", failed=failed)


def on_input(loop, listener):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command, _, argument = line.rstrip("\n").partition(" ")
    if command == "press":
        press(argument)
    elif command == "locate":
        pid, _, name = argument.partition(" ")
        locate(int(pid), name)
    elif command in ("listen", "quiet"):
        listen(listener, command == "listen")
    else:
        print(f"atspi_listener: unknown command {command!r}", file=sys.stderr)
    return True


def main():
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    loop = GLib.MainLoop()
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: on_input(loop, listener))
    print("ready", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
