#!/usr/bin/env python3
"""Seeds the fuzz corpora from the fixtures: the raw data of every entry of the
archives in tests/data goes to the decoder of its method (with the header byte and
size the decoder target expects), and Deflate streams of the text fixtures made by
zlib go to the inflate target. Info-ZIP's zip, when present, adds an archive
encrypted with the password the archive target tries ("fuzz"). The side-file target
gets each archive's central directory and end record (the layout of a ".zfc" file),
the self-extractor target configuration blocks in front of the archives, program
images, and command lines, and the mask target masks with the archives' entry names.

Usage: fuzz-seeds.py DATA_DIR CORPUS_DIR"""

import hashlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path


def local_entries(data):
    """(method, flags, size, raw data) of each local header found in the bytes."""
    pos = data.find(b"PK\x03\x04")
    while pos >= 0 and pos + 30 <= len(data):
        (_, _, flags, method, _, _, _, csize, usize, nlen, xlen) = struct.unpack_from(
            "<IHHHHHIIIHH", data, pos)
        start = pos + 30 + nlen + xlen
        yield method, flags, usize, data[start:start + csize]
        pos = data.find(b"PK\x03\x04", start + csize)


def central_directory(data):
    """The central directory and end record of the archive (a side file's content)."""
    end = data.rfind(b"PK\x05\x06")
    if end < 0 or end + 22 > len(data):
        return None
    size, offset = struct.unpack_from("<II", data, end + 12)
    if offset + size > end:
        return None
    return data[offset:offset + size] + data[end:]


def entry_names(data):
    """The names of the archive's central headers."""
    names, pos = [], data.find(b"PK\x01\x02")
    while pos >= 0 and pos + 46 <= len(data):
        nlen, xlen, clen = struct.unpack_from("<HHH", data, pos + 28)
        names.append(data[pos + 46:pos + 46 + nlen])
        pos = data.find(b"PK\x01\x02", pos + 46 + nlen + xlen + clen)
    return names


def sfx_block(flags, caption=b"Self Extracting Archive", path=b"", command=b"", info=b"",
              title=b""):
    """A self-extractor's configuration block."""
    head = b"MPU" + bytes([flags, len(caption), len(path), len(command)])
    head += struct.pack("<H", len(info)) + bytes([len(title)])
    body = head + caption + path + command + info + title
    return body + struct.pack("<H", len(body) + 2)


def elf_image(extra=b""):
    """A 64-bit ELF header with one program header and one section header."""
    header = bytearray(64)
    header[0:7] = b"\x7fELF\x02\x01\x01"
    struct.pack_into("<QQ", header, 32, 64, 120)              # phoff, shoff
    struct.pack_into("<HHHHHH", header, 52, 64, 56, 1, 64, 1, 0)
    program = struct.pack("<IIQQQQQQ", 1, 5, 0, 0, 0, 184, 184, 0x1000)
    section = struct.pack("<IIQQQQIIQQ", 0, 1, 0, 0, 184, len(extra), 0, 0, 1, 0)
    return bytes(header) + program + section + extra


def sfx_seeds(corpus, archives):
    blocks = [sfx_block(12), sfx_block(4), sfx_block(0x5B, "Záloha".encode(), b"/tmp/x",
                                                      b"ls >< && echo done", b"info " * 60,
                                                      b"title")]
    for archive in archives[:4]:
        for block in blocks:
            save(corpus, "SfxFuzz", b"\0" + block + archive)
    for block in blocks:
        save(corpus, "SfxFuzz", b"\0" + block)
        save(corpus, "SfxFuzz", b"\1" + block)
    save(corpus, "SfxFuzz", b"\2" + elf_image(b"tail"))
    for args in (b"-y\0-d\0dest", b"--dest=a><b\0-o\0always\0-f\0*.txt;*.bin\0-n",
                 b"-p\0secret\0--list\0--\0-odd", b"--overwrite=never\0--files=a;;b\0-h"):
        save(corpus, "SfxFuzz", b"\3\7ls >< && echo done\0" + args)


def mask_seeds(corpus, archives):
    masks = [b"*", b"*.*", b"*.txt", b"file<0-9>.dat", b"<!a-c>*?.<^x>", b"*a*?*b", b"??*",
             "*č<á-ž>*".encode()]
    names = [b"readme.", b"Notes.TXT", b"file7.dat", "žluťoučký kůň.txt".encode(), b"a\xe9.txt"]
    for archive in archives:
        names += entry_names(archive)[:5]
    for mask in masks:
        for name in names:
            save(corpus, "MaskFuzz", mask + b"\0" + name)


def save(corpus, target, seed):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)


def main():
    data_dir, corpus = Path(sys.argv[1]), Path(sys.argv[2])
    for archive in data_dir.rglob("*.zip"):
        for method, flags, size, raw in local_entries(archive.read_bytes()):
            if method == 8:
                save(corpus, "InflateFuzz", raw)
                save(corpus, "ParallelInflateFuzz", raw)
                continue
            if method == 1:
                choice = 0
            elif 2 <= method <= 5:
                choice = method - 1
            elif method == 6:
                choice = 5 + ((flags >> 1) & 3)
            else:
                continue
            save(corpus, "LegacyDecompressFuzz", bytes([choice]) + struct.pack("<I", size) + raw)
    for text in list(data_dir.rglob("*.lus")) + list(data_dir.rglob("*.py")):
        for level in (1, 6, 9):
            packer = zlib.compressobj(level, zlib.DEFLATED, -15)
            stream = packer.compress(text.read_bytes()) + packer.flush()
            save(corpus, "InflateFuzz", stream)
            save(corpus, "ParallelInflateFuzz", stream)

    archives = [p.read_bytes() for p in sorted(data_dir.rglob("*.zip"))]
    for archive in archives:
        side = central_directory(archive)
        if side:
            save(corpus, "ZfcFuzz", side)
    sfx_seeds(corpus, archives)
    mask_seeds(corpus, archives)
    for text in list(data_dir.rglob("*.lus")) + list(data_dir.rglob("*.py")):
        save(corpus, "WriterRoundTripFuzz", text.read_bytes()[:4096])

    if shutil.which("zip"):
        with tempfile.TemporaryDirectory() as work:
            archive = Path(work) / "encrypted.zip"
            sources = [str(p) for p in sorted(data_dir.rglob("*.lus"))]
            subprocess.run(["zip", "-q", "-j", "-P", "fuzz", str(archive)] + sources, check=True)
            save(corpus, "ArchiveFuzz", archive.read_bytes())


if __name__ == "__main__":
    main()
