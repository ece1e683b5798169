#!/usr/bin/env python3
"""Regenerates Calbirex's pictures in this directory.

  esegui.xpm   -> esegui.bmp     (32x16, 4 bpp, standard 16-colour palette)
  help.xpm     -> help.bmp       (32x16, 4 bpp, standard 16-colour palette)
  calbirex.xpm -> calbirex.png   (32x32 RGBA)
                  calbirex.ico   (one 32x32 image, 4 bpp + AND mask)
                  icons/calbirex-N.png (N = 22, 24, 48, 64, 128, 256; RGBA)
  calbirex-16.xpm -> icons/calbirex-16.png
                  icons/calbirex.svg   (the 32x32 pixel art, scalable)
  xplanet      -> splash.jpg     (163x158 baseline JPEG, YCbCr)

The 16-colour pictures: the XPM files are the sources; BMP, ICO and PNG are written
byte by byte (standard library only) so the palette order and bit depth are exactly ours.
The splash needs xplanet, xplanet-images and ImageMagick (convert); --without-splash
leaves it as it is. Can be run from any directory:

  python3 app/resources/make_pictures.py [--without-splash]
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))


# The standard 16-colour VGA/Windows palette, in palette order.
PALETTE = [
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
]
OLIVE = PALETTE.index(0x808000)
TRANSPARENT = None


def read_xpm(name):
    """Returns (width, height, rows of palette indices or TRANSPARENT)."""
    path = "%s/%s" % (here, name)
    with open(path, encoding="ascii") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for entry in strings[1:1 + ncolours]:
        key, words = entry[:cpp], entry[cpp:].split()
        if "c" not in words:
            sys.exit("%s: colour %r has no 'c' value" % (path, key))
        value = words[words.index("c") + 1]
        if value.lower() == "none":
            colours[key] = TRANSPARENT
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value) and int(value[1:], 16) in PALETTE:
            colours[key] = PALETTE.index(int(value[1:], 16))
        else:
            sys.exit("%s: colour %r = %s is not one of the 16 standard colours"
                     % (path, key, value))
    rows = strings[1 + ncolours:1 + ncolours + height]
    if len(rows) != height:
        sys.exit("%s: expected %d rows, found %d" % (path, height, len(rows)))
    pixels = []
    for y, row in enumerate(rows):
        if len(row) != width * cpp:
            sys.exit("%s: row %d is %d characters, expected %d"
                     % (path, y, len(row), width * cpp))
        keys = [row[i:i + cpp] for i in range(0, len(row), cpp)]
        unknown = sorted(set(keys) - set(colours))
        if unknown:
            sys.exit("%s: row %d uses undefined colour(s) %r" % (path, y, unknown))
        pixels.append([colours[k] for k in keys])
    return width, height, pixels


def palette_bytes():
    return b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, c >> 16, 0)
                    for c in PALETTE)


def packed_4bpp_rows(pixels):
    """Bottom-up rows, two pixels per byte, each row padded to 4 bytes."""
    out = b""
    for row in reversed(pixels):
        data = bytes((row[i] << 4) | (row[i + 1] if i + 1 < len(row) else 0)
                     for i in range(0, len(row), 2))
        out += data + b"\0" * (-len(data) % 4)
    return out


def info_header(width, height, image_size):
    # BITMAPINFOHEADER: 4 bpp, BI_RGB, full 16-entry palette.
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size,
                       0, 0, 0, 0)


def write_glyph_bmp(source, target):
    width, height, pixels = read_xpm(source)
    if (width, height) != (32, 16):
        sys.exit("%s: must be 32x16 (two 16x16 images), is %dx%d" % (source, width, height))
    if any(p is TRANSPARENT for row in pixels for p in row):
        sys.exit("%s: a glyph uses olive for transparency, not None" % source)
    for left in (0, 16):
        if pixels[height - 1][left] != OLIVE:
            sys.exit("%s: bottom-left pixel of the image at column %d must be olive"
                     % (source, left))
    bits = packed_4bpp_rows(pixels)
    offset = 14 + 40 + 16 * 4
    data = (struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
            + info_header(width, height, len(bits)) + palette_bytes() + bits)
    with open("%s/%s" % (here, target), "wb") as f:
        f.write(data)


def write_icon(source, ico_target, png_target):
    width, height, pixels = read_xpm(source)
    if (width, height) != (32, 32):
        sys.exit("%s: the icon must be 32x32, is %dx%d" % (source, width, height))

    # ICO: one image, BITMAPINFOHEADER with doubled height, 4-bit XOR
    # bitmap (transparent pixels black), then the 1-bit AND mask (1 = transparent).
    xor_bits = packed_4bpp_rows([[0 if p is TRANSPARENT else p for p in row]
                                 for row in pixels])
    and_bits = b""
    for row in reversed(pixels):
        mask = 0
        for p in row:
            mask = (mask << 1) | (p is TRANSPARENT)
        data = mask.to_bytes(width // 8, "big")
        and_bits += data + b"\0" * (-len(data) % 4)
    image = (info_header(width, 2 * height, len(xor_bits) + len(and_bits))
             + palette_bytes() + xor_bits + and_bits)
    ico = (struct.pack("<HHH", 0, 1, 1)
           + struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
           + image)
    with open("%s/%s" % (here, ico_target), "wb") as f:
        f.write(ico)

    write_png("%s/%s" % (here, png_target), rgba_rows(pixels))


def rgba_rows(pixels):
    """The icon's pixels as rows of (r, g, b, a), 0-255."""
    return [[(0, 0, 0, 0) if p is TRANSPARENT else tuple(PALETTE[p].to_bytes(3, "big")) + (255,)
             for p in row] for row in pixels]


def write_png(path, rows):
    """8-bit RGBA, no ancillary chunks, so the output never changes."""
    width, height = len(rows[0]), len(rows)
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, payload):
        return (struct.pack(">I", len(payload)) + kind + payload
                + struct.pack(">I", zlib.crc32(kind + payload)))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


def resample(rows, size):
    """The picture at size x size: whole multiples repeat each pixel (pixel art stays sharp);
    other sizes average the area each new pixel covers, with alpha-weighted colour."""
    n = len(rows)
    if size % n == 0:
        k = size // n
        return [[p for p in row for _ in range(k)] for row in rows for _ in range(k)]
    scale = n / size

    def spans(i):
        lo, hi = i * scale, (i + 1) * scale
        return [(j, min(hi, j + 1) - max(lo, j)) for j in range(int(lo), min(n, int(-(-hi // 1))))
                if min(hi, j + 1) > max(lo, j)]

    out = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy, wy in spans(y):
                for sx, wx in spans(x):
                    r, g, b, a = rows[sy][sx]
                    w = wx * wy * a / 255
                    acc[0] += r * w
                    acc[1] += g * w
                    acc[2] += b * w
                    acc[3] += wx * wy
            alpha = sum(wx * wy * rows[sy][sx][3] / 255 for sy, wy in spans(y) for sx, wx in spans(x))
            area = acc[3]
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / alpha) for c in acc[:3]) + (round(255 * alpha / area),))
        out.append(row)
    return out


def write_svg(path, pixels):
    """The 32x32 pixel art as a scalable picture: one square per run of equal pixels in a row,
    drawn without smoothing, so it stays pixel art at any size."""
    rects = []
    for y, row in enumerate(pixels):
        x = 0
        while x < len(row):
            end = x
            while end < len(row) and row[end] == row[x]:
                end += 1
            if row[x] is not TRANSPARENT:
                rects.append('  <rect x="%d" y="%d" width="%d" height="1" fill="#%06X"/>'
                             % (x, y, end - x, PALETTE[row[x]]))
            x = end
    with open(path, "w", encoding="ascii") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
                'viewBox="0 0 32 32" shape-rendering="crispEdges">\n'
                '  <title>Calbirex</title>\n' + "\n".join(rects) + "\n</svg>\n")


def write_icon_sizes(source, small, folder, sizes):
    """Every size from the 32x32 drawing, but 16x16 from its own drawing."""
    _, _, pixels = read_xpm(source)
    rows = rgba_rows(pixels)
    width, height, small_pixels = read_xpm(small)
    if (width, height) != (16, 16):
        sys.exit("%s: must be 16x16, is %dx%d" % (small, width, height))
    for size in sizes:
        picture = rgba_rows(small_pixels) if size == 16 else resample(rows, size)
        write_png("%s/%s/calbirex-%d.png" % (here, folder, size), picture)
    write_svg("%s/%s/calbirex.svg" % (here, folder), pixels)


# Splash picture: the Earth from space, rendered by xplanet from its public-domain day map,
# at a fixed date and viewpoint so it is reproducible. 2000-03-21 15:00 UTC: the Sun stands
# over the Atlantic, so Europe and Africa are lit and the terminator crosses Asia on the right.
EARTH_MAP = "/usr/share/xplanet/images/earth.jpg"


def write_splash(target):
    if not os.access(EARTH_MAP, os.R_OK):
        sys.exit("missing %s (Debian package xplanet-images)" % EARTH_MAP)
    with tempfile.TemporaryDirectory() as work:
        conf = os.path.join(work, "xplanet.conf")
        with open(conf, "w") as f:
            f.write("[earth]\nmap=%s\nshade=30\n" % EARTH_MAP)
        earth = os.path.join(work, "earth.png")
        subprocess.run(["xplanet", "-config", conf, "-num_times", "1", "-output", earth,
                        "-geometry", "163x158", "-body", "earth", "-date", "20000321.150000",
                        "-latitude", "20", "-longitude", "5", "-radius", "45", "-starfreq", "0"],
                       check=True)
        subprocess.run(["convert", earth, "-strip", "-type", "TrueColor", "-interlace", "none",
                        "-sampling-factor", "2x2,1x1,1x1", "-quality", "85",
                        "%s/%s" % (here, target)], check=True)


def main(args):
    if args not in ([], ["--without-splash"]):
        sys.exit("usage: make_pictures.py [--without-splash]")
    write_glyph_bmp("esegui.xpm", "esegui.bmp")
    write_glyph_bmp("help.xpm", "help.bmp")
    write_icon("calbirex.xpm", "calbirex.ico", "calbirex.png")
    write_icon_sizes("calbirex.xpm", "calbirex-16.xpm", "icons", (16, 22, 24, 48, 64, 128, 256))
    if not args:
        write_splash("splash.jpg")


if __name__ == "__main__":
    main(sys.argv[1:])
