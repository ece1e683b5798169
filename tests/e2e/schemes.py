"""Calbirex under the colour schemes people use, and how readable its texts are there.

Usage: schemes.py <calbirex binary> [picture directory]
Runs the real program on a private X desktop once per scheme, gives a verdict of each kind
and an error box, and prints the WCAG contrast ratio of each text against what lies
under it, and of the "?" glyph's outline against its button. With a picture directory, the
screenshots are kept there. Exit code 1 when a text or the outline is less readable than it
must be (see LIMITS).

Each scheme is reached the way a desktop reaches it, through a real Qt platform theme:
GTK's Adwaita-dark and HighContrastInverse (qt6-gtk-platformtheme), Breeze Dark's colours
through Qt's KDE theme (a kdeglobals file), and qt6ct's "darker" scheme.
"""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import desktop as dt  # noqa: E402

HELP_BMP = os.path.join(HERE, "..", "..", "app", "resources", "help.bmp")

# Breeze Dark's colours, as Plasma 5 writes them into kdeglobals.
BREEZE_DARK = """\
[Colors:Button]
BackgroundNormal=49,54,59
BackgroundAlternate=77,77,77
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199
DecorationFocus=61,174,233
DecorationHover=61,174,233

[Colors:Selection]
BackgroundNormal=61,174,233
BackgroundAlternate=29,153,243
ForegroundNormal=239,240,241

[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241

[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=49,54,59
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199
ForegroundLink=41,128,185

[Colors:Window]
BackgroundNormal=49,54,59
BackgroundAlternate=77,77,77
ForegroundNormal=239,240,241
ForegroundInactive=189,195,199

[General]
ColorScheme=BreezeDark
"""

QT6CT = """\
[Appearance]
color_scheme_path={colours}
custom_palette=true
style=Fusion
"""

# White on black, in qt6ct's order of colour roles: WindowText, Button, Light, Midlight,
# Dark, Mid, Text, BrightText, ButtonText, Base, Window, Shadow, Highlight, HighlightedText,
# Link, LinkVisited, AlternateBase, NoRole, ToolTipBase, ToolTipText, PlaceholderText.
HIGH_CONTRAST = ("#ffffffff, #ff000000, #ffffffff, #ffffffff, #ffffffff, #ffffffff, #ffffffff, "
                 "#ffffffff, #ffffffff, #ff000000, #ff000000, #ffffffff, #ff1aebff, #ff000000, "
                 "#ffffff00, #ff00ff00, #ff000000, #ff000000, #ff000000, #ffffffff, #ffc0c0c0")

# name -> what the program's environment gains
SCHEMES = {
    "light": {},
    "adwaita-dark": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"},
    "breeze-dark": {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"},
    "qt6ct-darker": {"QT_QPA_PLATFORMTHEME": "qt6ct"},
    # qt6ct reads one configuration: the high-contrast one has a configuration home of its own.
    "high-contrast": {"QT_QPA_PLATFORMTHEME": "qt6ct", "XDG_CONFIG_HOME": "{dir}/config-hc"},
}

# The least contrast each text must have: the verdict as on the light scheme, the rest 4.5:1;
# the glyph's outline 3:1, as a graphic's.
LIMITS = {"verdict black": 15.0, "verdict red": 3.9, "label": 4.5, "field": 4.5, "button": 4.5, "box": 4.5,
          "? outline": 3.0}

# Where the texts are in the main window's client area (x, y, width, height, 96-dpi pixels).
LABEL = (8, 8, 265, 13)
FIELD_TEXT = (156, 38, 100, 20)
BUTTON_CAPTION = (64, 40, 56, 18)  # right of the glyph


class SchemeDesktop(dt.Desktop):
    """The private desktop, with the configuration files of every scheme and an environment
    for the program that can be changed between runs."""

    def __init__(self):
        super().__init__()
        self.extra_env = {}

    def _prepare_home(self):
        super()._prepare_home()
        with open(self._path("config", "kdeglobals"), "w") as f:
            f.write(BREEZE_DARK)
        for config, colours in (("config", "/usr/share/qt6ct/colors/darker.conf"),
                                ("config-hc", self._path("high-contrast.conf"))):
            os.makedirs(self._path(config, "qt6ct"), exist_ok=True)
            with open(self._path(config, "qt6ct", "qt6ct.conf"), "w") as f:
                f.write(QT6CT.format(colours=colours))
        with open(self._path("high-contrast.conf"), "w") as f:
            f.write("[ColorScheme]\n" + "".join(f"{state}_colors={HIGH_CONTRAST}\n"
                                                for state in ("active", "disabled", "inactive")))

    def app_env(self):
        env = super().app_env()
        env.update({k: v.format(dir=self.dir) for k, v in self.extra_env.items()})
        return env


def luminance(p):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in p)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def text_contrast(img):
    """The contrast of the text in `img` against its background (the commonest colour): the
    contrast that the strongest tenth of the text's pixels reaches, so that a few stray pixels
    do not count, while the cores of the letters, in the text's own colour, do. Pixels within
    1.5:1 of the background count as background (a button's gradient), unless the text itself
    is that faint."""
    counts = {}
    for p in img.pixels():
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    inks = sorted(((contrast(p, background), p, n) for p, n in counts.items() if p != background),
                  reverse=True)
    if inks and inks[0][0] >= 1.5:
        inks = [ink for ink in inks if ink[0] >= 1.5]
    rest = sum(n for _, _, n in inks)
    if rest == 0:
        raise dt.DesktopError("no text found")
    seen = 0
    for ratio, ink, n in inks:
        seen += n
        if seen * 10 >= rest:
            return ratio, background, ink


def scaled(rect, scale):
    return tuple(round(v * scale) for v in rect)


def help_glyph():
    """{(x, y): (r, g, b)} of the opaque pixels of the "?" glyph (the first 16x16 image of
    help.bmp), whose transparent colour is that of its bottom-left pixel."""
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
    return {(x, y): colour(x, y) for y in range(height) for x in range(16) if colour(x, y) != transparent}


def outline_contrast(d, win, scale):
    """(ratio, face, ink): the least contrast of the "?" glyph's black outline, as drawn, against
    its button's face. The glyph is enlarged by the largest whole factor not above the scale; it
    is found on screen by its red question mark (the disc's yellow may be the outline's colour too)."""
    x, y, _, _ = d.geometry(win)
    bx, by, bw, bh = scaled(dt.HELP_BUTTON, scale)
    img = d.capture((x + bx, y + by, bw, bh))
    counts = {}
    for p in img.pixels():
        counts[p] = counts.get(p, 0) + 1
    face = max(counts, key=counts.get)
    factor = max(1, int(scale))
    glyph = help_glyph()
    red = (255, 0, 0)
    mark = [p for p, c in glyph.items() if c == red]
    seen = img.points(lambda p: p == red)
    if not seen:
        raise dt.DesktopError("no red question mark in the help button")
    gx = min(px for px, _ in seen) - factor * min(px for px, _ in mark)
    gy = min(py for _, py in seen) - factor * min(py for _, py in mark)
    ratios = []
    for (px, py), c in glyph.items():
        if c != (0, 0, 0):
            continue
        i = 3 * ((gy + py * factor) * img.width + gx + px * factor)
        ink = tuple(img.data[i:i + 3])
        ratios.append((contrast(ink, face), face, ink))
    return min(ratios)


def measure(d, binary, scale=1, shots=None, name=""):
    """Runs the program once; returns {text: (ratio, background, ink)}."""
    app = d.start(binary)
    win = app.ready()
    x, y, _, _ = d.geometry(win)

    def click_esegui():
        bx, by, bw, bh = scaled(dt.ESEGUI_BUTTON, scale)
        d.click(x + bx + bw // 2, y + by + bh // 2)
        d.park_pointer()

    results = {}
    for what, rect in (("label", LABEL), ("button", BUTTON_CAPTION)):
        # Painted and settled: a program under Wine may still be painting its new window.
        img = d.painted(client_rect(d, win, rect, scale), colours=2, gap=0.2)
        if img is None:
            raise dt.DesktopError(f"the {what} was not painted")
        results[what] = text_contrast(img)
    results["? outline"] = outline_contrast(d, win, scale)
    for typed, what in (("97", "verdict black"), ("4", "verdict red")):
        d.type(typed)
        if what == "verdict black":  # the field holds the typed number, not selected
            results["field"] = text_contrast(d.painted(client_rect(d, win, FIELD_TEXT, scale), gap=0.2))
        click_esegui()
        img = wait_ink(d, win, scale)
        results[what] = text_contrast(img)
        if shots is not None and what == "verdict black":
            d.painted(d.frame_geometry(win), gap=0.2).write_png(os.path.join(shots, f"{name}-main.png"))
    d.type("abc")
    click_esegui()
    box = app.window("Error")
    bx, by, bw, bh = d.geometry(box)
    img = d.painted((bx, by, bw, bh), gap=0.2)
    if shots is not None:
        img.write_png(os.path.join(shots, f"{name}-error.png"))
    # The text lies right of the icon and above the button.
    results["box"] = text_contrast(img.crop(bw // 4, 0, bw - bw // 4, bh // 2))
    app.kill()
    return results


def client_rect(d, win, rect, scale):
    x, y, _, _ = d.geometry(win)
    rx, ry, rw, rh = scaled(rect, scale)
    return (x + rx, y + ry, rw, rh)


def wait_ink(d, win, scale, timeout=5.0):
    """The panel's text area once a verdict is painted there and has settled."""
    img = d.painted(client_rect(d, win, dt.PANEL_TEXT_AREA, scale), timeout=timeout, colours=3, gap=0.2)
    if img is None:
        raise dt.DesktopError("no verdict in the panel")
    return img


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    shots = os.path.abspath(argv[2]) if len(argv) == 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    failed = []
    columns = list(LIMITS)
    print("| scheme | " + " | ".join(columns) + " |")
    print("|---" * (len(columns) + 1) + "|")
    with SchemeDesktop() as d:
        d.park_pointer()
        for name, env in SCHEMES.items():
            d.extra_env = env
            results = measure(d, binary, shots=shots, name=name)
            cells = []
            for column in columns:
                ratio = results[column][0]
                low = ratio < LIMITS[column]
                if low:
                    failed.append(f"{name}: too little contrast for the {column}, {ratio:.1f}:1 (background {results[column][1]}, "
                                  f"ink {results[column][2]})")
                cells.append(f"{ratio:.1f}{' **low**' if low else ''}")
            print(f"| {name} | " + " | ".join(cells) + " |", flush=True)
            window = results["label"][1]
            if (name != "light") != (luminance(window) < 0.2):
                failed.append(f"{name}: the scheme did not take, the window is {window} "
                              "(is its Qt platform theme installed?)")
    for line in failed:
        print("FAIL " + line, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    dt.install_signal_exit()
    sys.exit(main(sys.argv))
