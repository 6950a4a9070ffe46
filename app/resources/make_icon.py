#!/usr/bin/env python3
"""Draws the application icon: a gold recordable disc with a printed label.

The result is tamberlo.png, 48 x 48 pixels, an indexed-colour PNG with at most
256 palette entries; transparency (the corners, the centre hole, the soft
edge) lives in the palette's alpha table. Python standard library only.

Run from this folder: python3 make_icon.py
"""

import math
import struct
import zlib

SIZE = 48
SUPERSAMPLE = 4
CENTRE = SIZE / 2

GOLD = (222, 178, 58)
GOLD_RIM = (150, 110, 24)
LABEL = (250, 246, 230)
LABEL_EDGE = (176, 168, 150)
PRINT_BLUE = (28, 52, 140)
PRINT_RED = (196, 30, 36)
HUB = (214, 216, 222)


def printed(dx, dy):
    """Colour of the label's print at an offset from the centre, or None."""
    # Two lines of title text over the hole, one shorter line under it, and a
    # red band across the lower part of the label.
    if -13 <= dy < -11.5 and abs(dx) < 6:
        return PRINT_BLUE
    if -10 <= dy < -8.5 and abs(dx) < 10:
        # Gaps between the "words".
        return None if int(dx + 20) % 5 == 0 else PRINT_BLUE
    if 9 <= dy < 11.5 and abs(dx) < 14:
        return PRINT_RED
    if 12.5 <= dy < 14 and abs(dx) < 5:
        return PRINT_BLUE
    return None


def sample(x, y):
    """RGBA of one point of the picture, x and y in pixels from the top-left."""
    dx, dy = x - CENTRE, y - CENTRE
    r = math.hypot(dx, dy)
    if r > 23.5 or r < 3.5:
        return (0, 0, 0, 0)
    if r > 22.5:
        return GOLD_RIM + (255,)
    if r > 17.5:
        # The recording surface: a light sheen running across the disc.
        angle = math.atan2(dy, dx)
        shine = 0.82 + 0.28 * math.cos(2 * (angle + math.pi / 4))
        return tuple(min(255, int(c * shine)) for c in GOLD) + (255,)
    if r > 16.5:
        return LABEL_EDGE + (255,)
    if r > 8:
        return (printed(dx, dy) or LABEL) + (255,)
    if r > 7:
        return LABEL_EDGE + (255,)
    return HUB + (190,)


def pixel(px, py):
    """The supersampled average of one pixel, premultiplied for the edges."""
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(SUPERSAMPLE):
        for sx in range(SUPERSAMPLE):
            r, g, b, a = sample(px + (sx + 0.5) / SUPERSAMPLE, py + (sy + 0.5) / SUPERSAMPLE)
            total[0] += r * a
            total[1] += g * a
            total[2] += b * a
            total[3] += a
    if total[3] == 0:
        return (0, 0, 0, 0)
    alpha = total[3] / SUPERSAMPLE ** 2
    return tuple(round(c / total[3]) for c in total[:3]) + (round(alpha),)


def quantised(pixels):
    """Pixels with colour precision dropped until at most 256 distinct remain."""
    for shift in range(0, 8):
        step = 1 << shift
        reduced = [
            (0, 0, 0, 0) if p[3] == 0 else
            tuple(min(255, (c // step) * step + step // 2 if step > 1 else c) for c in p[:3])
            + (min(255, (p[3] // (step * 2)) * step * 2 + step) if step > 1 else p[3],)
            for p in pixels
        ]
        if len(set(reduced)) <= 256:
            return reduced
    raise ValueError("picture has too many colours")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def indexed_png(pixels):
    palette = sorted(set(pixels), key=lambda p: (p[3] == 255, p))  # translucent entries first
    index = {colour: i for i, colour in enumerate(palette)}
    raw = bytearray()
    for row in range(SIZE):
        raw.append(0)  # no filter
        raw += bytes(index[p] for p in pixels[row * SIZE:(row + 1) * SIZE])
    alphas = bytes(p[3] for p in palette)
    alphas = alphas.rstrip(b"\xff")  # entries after the table are opaque
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(p[:3]) for p in palette))
            + chunk(b"tRNS", alphas)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    pixels = quantised([pixel(x, y) for y in range(SIZE) for x in range(SIZE)])
    with open("tamberlo.png", "wb") as out:
        out.write(indexed_png(pixels))


if __name__ == "__main__":
    main()
