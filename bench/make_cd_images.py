#!/usr/bin/env python3
"""Wraps an ISO image into the CD image formats burning programs keep, for
the benchmarks: raw 2352-byte Mode 1 sectors with a cue sheet (.cue/.bin),
an NRG image of 2048-byte sectors with its footer, raw sectors with an MDS
descriptor (.mds/.mdf) and with a CloneCD sheet (.ccd/.img).

Usage: bench/make_cd_images.py IMAGE.iso FOLDER STEM
"""
import struct
import sys

USER, RAW, LEAD_IN = 2048, 2352, 150
SYNC = b"\x00" + b"\xff" * 10 + b"\x00"


def bcd(value):
    return bytes([value // 10 * 16 + value % 10])


def raw_sectors(iso, out):
    with open(iso, "rb") as src, open(out, "wb") as dst:
        lba = 0
        while True:
            user = src.read(USER)
            if not user:
                return lba
            address = lba + LEAD_IN
            header = bcd(address // 75 // 60) + bcd(address // 75 % 60) + bcd(address % 75) + b"\x01"
            dst.write(SYNC + header + user.ljust(USER, b"\0") + bytes(288))
            lba += 1


def main(iso, folder, stem):
    base = f"{folder}/{stem}"
    sectors = raw_sectors(iso, base + ".bin")
    with open(base + ".cue", "w") as cue:
        cue.write(f'FILE "{stem}.bin" BINARY\n  TRACK 01 MODE1/2352\n    INDEX 01 00:00:00\n')

    for ext in ("mdf", "img"):
        with open(base + ".bin", "rb") as src, open(f"{base}.{ext}", "wb") as dst:
            while chunk := src.read(1 << 20):
                dst.write(chunk)
    blocks_at, footer_at = 0x58 + 24, 0x58 + 24 + 80
    mds = b"MEDIA DESCRIPTOR" + b"\x01\x03" + struct.pack("<HH", 0, 1)
    mds = mds.ljust(0x50, b"\0") + struct.pack("<II", 0x58, 0)
    mds += struct.pack("<iiHBBHHII", -150, sectors, 1, 1, 0, 1, 1, 0, blocks_at)
    block = bytearray(80)
    block[0], block[2], block[4] = 0xAA, 0x14, 1
    block[0x10:0x12] = struct.pack("<H", RAW)
    block[0x30:0x38] = struct.pack("<II", 1, footer_at)
    mds += bytes(block) + struct.pack("<IIII", footer_at + 16, 0, 0, 0) + b"*.mdf\0"
    with open(base + ".mds", "wb") as out:
        out.write(mds)
    with open(base + ".ccd", "w") as ccd:
        ccd.write("[CloneCD]\nVersion=3\n[TRACK 1]\nMODE=1\nINDEX 1=0\n")

    start = LEAD_IN * USER
    with open(base + ".nrg", "wb") as nrg, open(iso, "rb") as src:
        nrg.write(bytes(start))
        while chunk := src.read(1 << 20):
            nrg.write(chunk)
        end = nrg.tell()
        dao = struct.pack(">I", 22 + 42) + bytes(14) + b"\x00\x00\x01\x01"
        dao += bytes(12) + struct.pack(">H", USER) + bytes(4) + struct.pack(">QQQ", 0, start, end)
        nrg.write(b"DAOX" + struct.pack(">I", len(dao)) + dao + b"END!" + bytes(4))
        nrg.write(b"NER5" + struct.pack(">Q", end))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
