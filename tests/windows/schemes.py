"""The Windows program under high-contrast schemes and on a scaled screen, as Wine shows it.

Usage: schemes.py <triplet> <calbirex.exe> [picture directory]
Runs the program once per setting, on the private desktop of the end-to-end suite: the
classic scheme, a white-on-black and a yellow-on-black high-contrast scheme (system colours
set in Wine's HKCU\\Control Panel\\Colors, as a Windows user's scheme sets them), and the
classic scheme at 144 and 192 dpi (LogPixels). Prints the WCAG contrast of each text against what lies
under it (the Linux suite's measures, tests/e2e/schemes.py) and of the "?" glyph's outline
against its button. With a picture directory, the main window and the error box are kept
there. Exit code 1 when a text or the outline is less readable than it must be.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402
import schemes  # noqa: E402
from wine_desktop import LOADERS, WineDesktop, wine_env  # noqa: E402

# Windows' high-contrast schemes: every system colour the program, its controls and its boxes use.
WHITE_ON_BLACK = {
    "Background": "0 0 0", "Window": "0 0 0", "WindowText": "255 255 255", "WindowFrame": "255 255 255",
    "ButtonFace": "0 0 0", "ButtonText": "255 255 255", "ButtonHilight": "255 255 255",
    "ButtonLight": "255 255 255", "ButtonShadow": "128 128 128", "ButtonDkShadow": "255 255 255",
    "GrayText": "0 255 0", "Hilight": "26 235 255", "HilightText": "0 0 0",
    "Menu": "0 0 0", "MenuText": "255 255 255", "InfoWindow": "0 0 0", "InfoText": "255 255 255",
    "ActiveTitle": "0 0 0", "TitleText": "255 255 255", "InactiveTitle": "0 0 0",
    "InactiveTitleText": "0 255 0",
}
YELLOW_ON_BLACK = dict(WHITE_ON_BLACK, WindowText="255 255 0", ButtonText="255 255 0", MenuText="255 255 0",
                       InfoText="255 255 0", TitleText="255 255 0", Hilight="0 128 0", HilightText="255 255 255")
SETTINGS = [  # name, dpi, colours
    ("classic", 96, {}),
    ("white-on-black", 96, WHITE_ON_BLACK),
    ("yellow-on-black", 96, YELLOW_ON_BLACK),
    ("classic-144dpi", 144, {}),
    ("classic-192dpi", 192, {}),
]
COLOURS_KEY = r"HKCU\Control Panel\Colors"
LIMITS = schemes.LIMITS


def set_colours(d, colours):
    """The scheme for the programs started next (Wine reads the colours when its server
    starts): these colours, or with none Wine's own classic ones."""
    if d.has_colours:
        d.wine("reg", "delete", COLOURS_KEY, "/va", "/f")
    d.has_colours = bool(colours)
    if colours:
        path = d.path_in_work("colours.reg")
        with open(path, "w", encoding="utf-16") as f:
            f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n")
            f.writelines(f'"{name}"="{value}"\r\n' for name, value in colours.items())
        d.wine("reg", "import", "colours.reg")


class SchemeWineDesktop(WineDesktop):
    has_colours = True  # whatever the prefix holds goes first

    def path_in_work(self, name):
        return self._path("work", name)

    def start(self, exe, *args):
        # Each setting restarts Wine's server: on a busy machine a start may take well over 10 s.
        app = super().start(exe, *args)
        plain = app.main_window
        app.main_window = lambda timeout=120.0: plain(timeout)
        return app


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in LOADERS or not os.path.isfile(argv[2]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    triplet, exe = argv[1], os.path.abspath(argv[2])
    shots = os.path.abspath(argv[3]) if len(argv) == 4 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    failed = []
    columns = list(LIMITS)
    print(f"{triplet}: {exe}")
    print("| setting | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 1) + "|", flush=True)
    with SchemeWineDesktop(triplet) as d:
        d.park_pointer()
        # The prefix's own colours come back at the end: the tests and benchmarks that share the
        # prefix afterwards expect its scheme, not Wine's classic one.
        d.wine("reg", "export", COLOURS_KEY, "colours-before.reg", "/y")
        try:
            for name, dpi, colours in SETTINGS:
                set_colours(d, colours)
                wine_env("dpi", str(dpi))  # also ends the server, so the colours take
                wine_env("start")
                scale = dpi / 96
                results = schemes.measure(d, exe, scale=scale, shots=shots, name=name)
                cells = []
                for column in columns:
                    ratio, background, ink = results[column]
                    low = ratio < LIMITS[column]
                    if low:
                        failed.append(f"{name}: too little contrast for the {column}, {ratio:.1f}:1 "
                                      f"(background {background}, ink {ink})")
                    cells.append(f"{ratio:.1f}{' **low**' if low else ''}")
                print(f"| {name} | " + " | ".join(cells) + " |", flush=True)
                face = results["? outline"][1]
                if bool(colours) != (schemes.luminance(face) < 0.2):
                    failed.append(f"{name}: the scheme did not take, the button face is {face}")
        finally:
            set_colours(d, {})
            d.wine("reg", "import", "colours-before.reg")
            wine_env("dpi", "96")
    for line in failed:
        print("FAIL " + line, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    dt.install_signal_exit()
    sys.exit(main(sys.argv))
