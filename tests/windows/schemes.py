"""The Windows program under high-contrast schemes and on a scaled screen, as Wine shows it.

Usage: schemes.py <triplet> <calbirex.exe> [picture directory]
Runs the program once per setting, on the private desktop of the end-to-end suite: the
classic scheme, a white-on-black and a yellow-on-black high-contrast scheme (system colours
set in Wine's HKCU\\Control Panel\\Colors, as a Windows user's scheme sets them), and the
classic scheme at 192 dpi (LogPixels). Prints the WCAG contrast of each text against what lies
under it (the Linux suite's measures, tests/e2e/schemes.py) and of the "?" glyph's outline
against its button. With a picture directory, the main window and the error box are kept
there. Exit code 1 when a text or the outline is less readable than it must be.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop as dt  # noqa: E402
import schemes  # noqa: E402
from wine_desktop import LOADERS, WineDesktop, wine_env  # noqa: E402

HELP_BMP = os.path.join(HERE, "..", "..", "app", "resources", "help.bmp")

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
    ("classic-192dpi", 192, {}),
]
COLOURS_KEY = r"HKCU\Control Panel\Colors"
LIMITS = dict(schemes.LIMITS, **{"? outline": 3.0})


def outline_pixels():
    """(x, y) of the black pixels of the "?" glyph (the first 16x16 image of help.bmp),
    whose transparent colour is that of its bottom-left pixel."""
    data = open(HELP_BMP, "rb").read()
    offset, = struct.unpack("<I", data[10:14])
    size, width, height, _, bits = struct.unpack("<IiiHH", data[14:30])
    assert bits == 4 and height > 0
    palette = [tuple(data[14 + size + 4 * i:14 + size + 4 * i + 3][::-1]) for i in range(16)]
    stride = (width * 4 + 31) // 32 * 4

    def colour(x, y):
        row = data[offset + (height - 1 - y) * stride:]
        return palette[row[x // 2] >> 4 if x % 2 == 0 else row[x // 2] & 15]

    transparent = colour(0, height - 1)
    return [(x, y) for y in range(height) for x in range(16)
            if colour(x, y) == (0, 0, 0) and colour(x, y) != transparent]


def outline_contrast(d, win, scale):
    """The least contrast of the "?" glyph's outline against its button's face."""
    x, y, _, _ = d.geometry(win)
    bx, by, bw, bh = schemes.scaled(dt.HELP_BUTTON, scale)
    img = d.capture((x + bx, y + by, bw, bh))
    counts = {}
    for p in img.pixels():
        counts[p] = counts.get(p, 0) + 1
    face = max(counts, key=counts.get)
    factor = max(1, int(scale))
    gx, gy = (bw - 16 * factor) // 2, (bh - 16 * factor) // 2  # the glyph is centred
    ratios = []
    for px, py in outline_pixels():
        i = 3 * ((gy + py * factor) * img.width + gx + px * factor)
        ratios.append((schemes.contrast(tuple(img.data[i:i + 3]), face), face, tuple(img.data[i:i + 3])))
    return min(ratios)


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
                app = d.start(exe)
                win = app.ready()
                results["? outline"] = outline_contrast(d, win, scale)
                app.kill()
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
