"""A small AT-SPI client, as a screen reader is one: it registers for the events that tell an
object's accessible description, name, value or text changed or that it was shown, and prints each one as one JSON line
on stdout: the event type, the program it comes from, the source's name and role, the event's
data when it is text, and the source's description read when the event came. It prints the line
"ready" once it is registered, then a line {"type": "found", ...} once an object named after its
argument is on the bus (its program has then also read which events are listened for), and ends
when its stdin closes. A line "press NAME" on stdin performs the action "Press" of the object named
NAME, as a screen reader's own click does, and prints {"type": "pressed", ...}: whether the object
and its action were found, what the call answered, and how long it took.

Run with DBUS_SESSION_BUS_ADDRESS set to a session bus that can start the accessibility bus.
Needs python3-gi and gir1.2-atspi-2.0; the end-to-end suite starts it (suite.py).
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


def on_event(event):
    source = event.source
    if source is None:
        return
    app = read(lambda: source.get_application().get_name())
    data = event.any_data if isinstance(event.any_data, str) else None
    print(json.dumps({"type": event.type, "app": app, "name": read(source.get_name), "role": read(source.get_role_name),
                      "data": data, "description": read(source.get_description)}), flush=True)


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


def look_for(name):
    """Called every 100 ms until the object is found; reports it once."""
    found = find(Atspi.get_desktop(0), name)
    if found is None:
        return True
    print(json.dumps({"type": "found", "app": read(lambda: found.get_application().get_name()), "name": name,
                      "role": read(found.get_role_name), "data": None, "description": read(found.get_description)}),
          flush=True)
    return False


def press(name):
    """Performs the action named "Press" of the first object named `name`; reports the outcome."""
    report = {"type": "pressed", "app": None, "name": name, "role": None, "data": None, "description": None,
              "found": False, "answer": None, "seconds": None}
    target = find(Atspi.get_desktop(0), name)
    if target is not None:
        report["found"] = True
        report["app"] = read(lambda: target.get_application().get_name())
        report["role"] = read(target.get_role_name)
        count = read(target.get_n_actions)
        names = [read(lambda: target.get_action_name(i)) for i in range(count if isinstance(count, int) else 0)]
        if "Press" in names:
            began = time.monotonic()
            report["answer"] = read(lambda: target.do_action(names.index("Press")))
            report["seconds"] = round(time.monotonic() - began, 3)
        else:
            report["answer"] = f"no action 'Press' among {names}"
    print(json.dumps(report), flush=True)


def on_input(loop):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    command, _, argument = line.rstrip("\n").partition(" ")
    if command == "press":
        press(argument)
    return True


def main():
    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    for kind in EVENTS:
        if not listener.register(kind):
            print(f"atspi_listener: cannot register for {kind}", file=sys.stderr)
            return 1
    loop = GLib.MainLoop()
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *_: on_input(loop))
    print("ready", flush=True)
    if len(sys.argv) > 1:
        GLib.timeout_add(100, look_for, sys.argv[1])
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
