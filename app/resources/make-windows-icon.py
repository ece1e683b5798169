#!/usr/bin/env python3
"""Writes calbirex-windows.ico, the Windows program's icon group MAINICON:
first the 32x32 16-colour image of calbirex.ico, byte for byte, then 32-bit images at
16, 20, 24 and 40 pixels and PNG-compressed ones at 48, 64 and 256, for scaled screens.
Windows reads PNG images in icons since Vista (the program's manifest names Windows 7 to 11);
at 48 and 64 pixels they take 539 and 338 bytes where the uncompressed images took 9,640 and
16,936, in an executable that must stay within 512 KiB.

16, 24, 48, 64 and 256 come from icons/calbirex-N.png (see make-pictures.sh); 20 and 40
average the area each new pixel covers in the 32x32 drawing, as 24 and 48 do.
Standard library only. Usage: make-windows-icon.py (from any directory).
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [16, 20, 24, 40, 48, 64, 256]
PNG_FROM = 48  # this size and larger are stored as the PNG files themselves


def read_png(path):
    """(width, height, rows of RGBA tuples) of an 8-bit RGBA, non-interlaced PNG."""
    data = open(path, "rb").read()
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour == 6 and interlace == 0, f"{path}: not 8-bit RGBA"
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[4 * x:4 * x + 4]) for x in range(width)])
        prev = line
    return width, height, rows


def area_average(rows, size):
    """The square picture reduced or enlarged to size x size, each new pixel the average of
    the area it covers (colours weighted by their opacity)."""
    n = len(rows)
    out = []
    for y in range(size):
        y0, y1 = y * n / size, (y + 1) * n / size
        line = []
        for x in range(size):
            x0, x1 = x * n / size, (x + 1) * n / size
            acc = [0.0] * 4
            for sy in range(int(y0), min(n, int(-(-y1 // 1)))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(n, int(-(-x1 // 1)))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    r, g, b, a = rows[sy][sx]
                    acc[0] += r * a * w
                    acc[1] += g * a * w
                    acc[2] += b * a * w
                    acc[3] += a * w
            area = (y1 - y0) * (x1 - x0)
            alpha = acc[3] / area
            line.append(tuple(round(c / acc[3]) for c in acc[:3]) + (round(alpha),) if acc[3] else (0, 0, 0, 0))
        out.append(line)
    return out


def dib(rows):
    """An icon image as a 32-bit DIB: header, bottom-up BGRA rows, then the AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colours + mask


def main():
    old = open(os.path.join(HERE, "calbirex.ico"), "rb").read()
    _, _, count = struct.unpack("<HHH", old[:6])
    assert count == 1, "calbirex.ico should hold the one 32x32 image"
    first_entry = old[6:22]
    _, _, _, _, _, _, first_size, first_offset = struct.unpack("<BBBBHHII", first_entry)
    images = [(first_entry[:8], old[first_offset:first_offset + first_size])]

    _, _, drawing = read_png(os.path.join(HERE, "calbirex.png"))
    for size in SIZES:
        path = os.path.join(HERE, "icons", f"calbirex-{size}.png")
        if size >= PNG_FROM:
            width, height, _ = read_png(path)  # checks it is 8-bit RGBA
            assert width == height == size, f"{path}: {width}x{height}"
            data = open(path, "rb").read()
        else:
            rows = read_png(path)[2] if os.path.exists(path) else area_average(drawing, size)
            assert len(rows) == size
            data = dib(rows)
        images.append((struct.pack("<BBBBHH", size % 256, size % 256, 0, 0, 1, 32), data))

    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for entry, data in images:
        out += entry + struct.pack("<II", len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(os.path.join(HERE, "calbirex-windows.ico"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
