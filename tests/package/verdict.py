"""Starts an installed Calbirex on the end-to-end suite's private X desktop and checks
one verdict: 97 typed and "Esegui" clicked gives black text in the result panel.

Usage: verdict.py <calbirex binary>
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import desktop as dt  # noqa: E402


def main(argv):
    if len(argv) != 2 or not os.access(argv[1], os.X_OK):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    dt.install_signal_exit()
    with dt.Desktop() as d:
        app = d.start(argv[1])
        try:
            win = app.ready()
            d.type("97")
            before = app.panel(win).data
            d.click(*app.client_point(win, dt.ESEGUI_BUTTON))
            img, ok = app.wait_panel(
                win, lambda i: i.data != before and i.count(dt.is_black) >= 20 and i.count(dt.is_red) == 0,
                timeout=5.0)
        except dt.DesktopError as e:
            print(f"FAIL the installed program: {e}; its stderr: {app.log()}")
            return 1
        seen = f"{img.count(dt.is_black)} black and {img.count(dt.is_red)} red pixels in the panel"
        if not ok:
            print(f"FAIL '97': expected the black verdict, saw {seen}")
            return 1
        print(f"ok   '97': black verdict from the installed program ({seen})")
        return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
