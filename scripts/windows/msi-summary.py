#!/usr/bin/env python3
"""Makes an MSI file that wixl wrote depend on its inputs alone: wixl puts the time of the run
into the summary stream (created, last saved) and draws a new package code each time.

    msi-summary.py <file.msi> <epoch> <language>

The times become <epoch> (seconds since 1970, SOURCE_DATE_EPOCH), the template's language
becomes <language> (wixl always writes 1033) and the package code becomes a name-based UUID of
the file's bytes with the code blanked: the same package gives the same code, any other content
another one, as Windows Installer wants (it caches packages by that code).

The stream is changed in place, byte for byte at the same length, in the compound file
(Microsoft's "CFB" format): the file keeps its layout, only those bytes change.
"""

import hashlib
import struct
import sys
import uuid

SUMMARY = "\x05SummaryInformation"
PID_TEMPLATE, PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 7, 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64
FREE_SECT, END_OF_CHAIN = 0xFFFFFFFF, 0xFFFFFFFE
# Seconds between 1601-01-01 (FILETIME's start) and 1970-01-01.
FILETIME_EPOCH_OFFSET = 11644473600
# The namespace of the package codes derived here (a fixed random UUID of this project).
PACKAGE_NAMESPACE = uuid.UUID("5f0b7c1e-9d42-4a6e-8c3b-2e71d9a4f6b0")


class CompoundFile:
    """Just enough of a compound file to find where each byte of a stream lies in the file."""

    def __init__(self, data):
        if data[:8] != bytes.fromhex("d0cf11e0a1b11ae1"):
            raise ValueError("not a compound file (MSI)")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (self.mini_cutoff, first_minifat, _, first_difat, difat_count) = struct.unpack_from("<5I", data, 0x38)
        first_dir = struct.unpack_from("<I", data, 0x30)[0]
        fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s != FREE_SECT]
        per_sector = self.sector_size // 4
        sector = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{per_sector}I", data, self.offset(sector))
            fat_sectors += [s for s in entries[:-1] if s != FREE_SECT]
            sector = entries[-1]
        self.fat = []
        for s in fat_sectors:
            self.fat += struct.unpack_from(f"<{per_sector}I", data, self.offset(s))
        self.minifat = []
        for s in self.chain(first_minifat):
            self.minifat += struct.unpack_from(f"<{per_sector}I", data, self.offset(s))
        self.entries = {}
        for s in self.chain(first_dir):
            for i in range(0, self.sector_size, 128):
                entry = data[self.offset(s) + i:self.offset(s) + i + 128]
                name_len, kind = struct.unpack_from("<HB", entry, 64)
                if kind == 0:
                    continue
                name = entry[:max(name_len - 2, 0)].decode("utf-16-le")
                start, size = struct.unpack_from("<IQ", entry, 116)
                self.entries.setdefault(name, (kind, start, size & 0xFFFFFFFF if self.sector_size == 512 else size))
        root = [e for e in self.entries.values() if e[0] == 5]
        self.mini_stream = self.chain(root[0][1]) if root else []

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def chain(self, start):
        sectors = []
        while start not in (END_OF_CHAIN, FREE_SECT):
            if len(sectors) > len(self.fat):
                raise ValueError("a loop in the sector chain")
            sectors.append(start)
            start = self.fat[start]
        return sectors

    def stream_offsets(self, name):
        """The file offset of each byte of the stream, in order."""
        _, start, size = self.entries[name]
        offsets = []
        if size < self.mini_cutoff:
            mini = start
            while mini not in (END_OF_CHAIN, FREE_SECT) and len(offsets) < size:
                at = mini * self.mini_size
                base = self.offset(self.mini_stream[at // self.sector_size]) + at % self.sector_size
                offsets += range(base, base + self.mini_size)
                mini = self.minifat[mini]
        else:
            for s in self.chain(start):
                offsets += range(self.offset(s), self.offset(s) + self.sector_size)
        if len(offsets) < size:
            raise ValueError(f"stream {name!r} is cut short")
        return offsets[:size]


def properties(stream):
    """{property id: (offset of its value in the stream, type)} of the one property set."""
    section = struct.unpack_from("<I", stream, 28 + 16)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    found = {}
    for i in range(count):
        pid, where = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        found[pid] = (section + where + 4, struct.unpack_from("<I", stream, section + where)[0])
    return found


def patch(stream, epoch, language, package_code):
    stream = bytearray(stream)
    props = properties(stream)

    def string_at(pid):
        at, kind = props[pid]
        if kind != VT_LPSTR:
            raise ValueError(f"summary property {pid} is not a string")
        length = struct.unpack_from("<I", stream, at)[0]
        return at + 4, bytes(stream[at + 4:at + 4 + length]).rstrip(b"\0")

    filetime = struct.pack("<Q", (epoch + FILETIME_EPOCH_OFFSET) * 10_000_000)
    for pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM):
        at, kind = props[pid]
        if kind != VT_FILETIME:
            raise ValueError(f"summary property {pid} is not a time")
        stream[at:at + 8] = filetime
    at, template = string_at(PID_TEMPLATE)
    platform, _, old_language = template.partition(b";")
    new_template = platform + b";" + language.encode()
    if len(new_template) != len(template):
        raise ValueError(f"template {template!r}: language {old_language!r} cannot become {language!r} in place")
    stream[at:at + len(new_template)] = new_template
    at, code = string_at(PID_REVNUMBER)
    new_code = ("{" + str(package_code).upper() + "}").encode()
    if len(code) != len(new_code):
        raise ValueError(f"package code {code!r} has an unexpected length")
    stream[at:at + len(new_code)] = new_code
    return bytes(stream)


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, epoch, language = argv[1], int(argv[2]), argv[3]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    offsets = CompoundFile(bytes(data)).stream_offsets(SUMMARY)

    def write(stream):
        for where, byte in zip(offsets, stream):
            data[where] = byte

    stream = bytes(data[i] for i in offsets)
    write(patch(stream, epoch, language, uuid.UUID(int=0)))
    code = uuid.uuid5(PACKAGE_NAMESPACE, hashlib.sha256(data).hexdigest())
    write(patch(stream, epoch, language, code))
    with open(path, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
