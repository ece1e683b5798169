"""Calbirex without a display that answers: one line on stderr, exit code 1, no abort.

Usage: nodisplay.py <calbirex binary>
Cases: nothing set; DISPLAY naming an X server that is not there; WAYLAND_DISPLAY naming a
missing socket and a socket nobody accepts on; an explicit QT_QPA_PLATFORM=xcb without DISPLAY.
"""

import os
import socket
import subprocess
import sys
import tempfile

PREFIX = "calbirex: cannot open a display: "


def free_x_display():
    """A display number with neither a socket file nor an abstract socket: nobody answers there."""
    try:
        with open("/proc/net/unix") as f:
            listening = f.read()
    except OSError:
        listening = ""
    for n in range(190, 400):
        name = f"/tmp/.X11-unix/X{n}"
        if not os.path.exists(name) and name not in listening:
            return f":{n}"
    raise RuntimeError("no free X display number")


def run(binary, env, runtime):
    base = {k: os.environ[k] for k in ("PATH", "LANG") if k in os.environ}
    base.update(HOME=runtime, XDG_RUNTIME_DIR=runtime)
    base.update(env)
    r = subprocess.run([binary], env=base, capture_output=True, timeout=20, stdin=subprocess.DEVNULL)
    return r.returncode, r.stderr.decode(errors="replace")


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    failed = 0
    with tempfile.TemporaryDirectory(prefix="calbirex-nodisplay-") as runtime:
        os.chmod(runtime, 0o700)
        refusing = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        refusing.bind(os.path.join(runtime, "wayland-refuses"))  # bound, never listening
        dead_x = free_x_display()
        cases = [
            ("nothing set", {}, "neither DISPLAY"),
            ("dead X display", {"DISPLAY": dead_x}, f'X display "{dead_x}" (DISPLAY) did not answer'),
            ("missing Wayland socket", {"WAYLAND_DISPLAY": "wayland-missing"},
             "(WAYLAND_DISPLAY) did not answer (No such file or directory)"),
            ("Wayland socket that refuses", {"WAYLAND_DISPLAY": "wayland-refuses"},
             "(WAYLAND_DISPLAY) did not answer (Connection refused)"),
            ("both dead", {"DISPLAY": dead_x, "WAYLAND_DISPLAY": "wayland-refuses"},
             "(DISPLAY) did not answer, and the Wayland display"),
            ("QT_QPA_PLATFORM=xcb without DISPLAY", {"QT_QPA_PLATFORM": "xcb"},
             "QT_QPA_PLATFORM=xcb was asked for, but DISPLAY is not set"),
        ]
        for name, env, expected in cases:
            code, err = run(binary, env, runtime)
            lines = err.splitlines()
            ok = code == 1 and len(lines) == 1 and lines[0].startswith(PREFIX) and expected in lines[0]
            print(f"{'ok  ' if ok else 'FAIL'} {name}: exit code {code}, stderr: {err.strip()!r}", flush=True)
            if not ok:
                print(f"     expected exit code 1 and one line starting {PREFIX!r} containing {expected!r}")
                failed += 1
        refusing.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
