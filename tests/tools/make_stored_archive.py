#!/usr/bin/env python3
"""Writes a ZIP archive of stored entries without ZIP64 whose end record or local
headers may lie, for the tests of reading an archive's directory.

Usage: make_stored_archive.py PATH ENTRIES [COUNT [SIZE_DELTA [OFFSET_DELTA [BROKEN]]]]

Entry i is named dNNN/fNNNNN.txt (NNN = i // 1000) and holds "entry i\\n". The end
record gives COUNT entries (default and -1: ENTRIES, cut to 16 bits as older writers
did), a directory size SIZE_DELTA bytes off and an offset OFFSET_DELTA bytes off; entry
BROKEN (-1: none) gets a broken local header signature.
"""

import struct
import sys
import zlib


def main(path, entries, count=-1, size_delta=0, offset_delta=0, broken=-1):
    out, central = bytearray(), bytearray()
    for i in range(entries):
        name, data = b"d%03d/f%05d.txt" % (i // 1000, i), b"entry %d\n" % i
        at, crc = len(out), zlib.crc32(data)
        signature = 0x04034B51 if i == broken else 0x04034B50
        out += struct.pack("<IHHHIIIIHH", signature, 10, 0, 0, 0x59216000, crc, len(data),
                           len(data), len(name), 0) + name + data
        central += struct.pack("<IHHHHIIIIHHHHHII", 0x02014B50, 0x031E, 10, 0, 0, 0x59216000,
                               crc, len(data), len(data), len(name), 0, 0, 0, 0,
                               0o100644 << 16, at) + name
    count = entries if count < 0 else count
    out += central + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count & 0xFFFF, count & 0xFFFF,
                                 len(central) + size_delta, len(out) + offset_delta, 0)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1], *map(int, sys.argv[2:]))
