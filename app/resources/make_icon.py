#!/usr/bin/env python3
"""Draws the application icon: a gold recordable disc with a printed label.

The picture is drawn on a 48 x 48 grid and written as:
  tamberlo.png                 48 x 48, an indexed-colour PNG with at most 256
                               palette entries, the icon the program shows;
                               transparency (the corners, the centre hole, the
                               soft edge) lives in the palette's alpha table
  icons/NxN/tamberlo.png       the same disc at N = 16, 32, 64, 128 and 256
                               pixels, RGBA, for the desktop's icon theme
  icons/scalable/tamberlo.svg  the same disc as vector shapes
Python standard library only.

Run from this folder: python3 make_icon.py
"""

import math
import os
import struct
import zlib

GRID = 48  # every length below is in units of the 48 x 48 grid
SUPERSAMPLE = 4
CENTRE = GRID / 2
THEME_SIZES = (16, 32, 64, 128, 256)

GOLD = (222, 178, 58)
GOLD_RIM = (150, 110, 24)
LABEL = (250, 246, 230)
LABEL_EDGE = (176, 168, 150)
PRINT_BLUE = (28, 52, 140)
PRINT_RED = (196, 30, 36)
HUB = (214, 216, 222)
HUB_ALPHA = 190

# Radii from the centre outwards: hole, hub, label edge, label, label edge,
# recording surface, rim.
HOLE, HUB_R, LABEL_IN, LABEL_OUT, SURFACE_IN, SURFACE_OUT, RIM = (
    3.5, 7, 8, 16.5, 17.5, 22.5, 23.5)

# The label's print: (top, bottom, half width, colour, broken into words)
# bands, centred across. Two lines of title text over the hole, a red band
# across the lower part of the label and one shorter line under it.
PRINT_BANDS = (
    (-13, -11.5, 6, PRINT_BLUE, False),
    (-10, -8.5, 10, PRINT_BLUE, True),
    (9, 11.5, 14, PRINT_RED, False),
    (12.5, 14, 5, PRINT_BLUE, False),
)
WORD_GAP_EVERY = 5  # a one-unit gap every 5 units, counted from 20 left of the centre


def shine(angle):
    """Brightness of the recording surface: a sheen running across the disc."""
    return 0.82 + 0.28 * math.cos(2 * (angle + math.pi / 4))


def printed(dx, dy):
    """Colour of the label's print at an offset from the centre, or None."""
    for top, bottom, half, colour, words in PRINT_BANDS:
        if top <= dy < bottom and abs(dx) < half:
            return None if words and int(dx + 20) % WORD_GAP_EVERY == 0 else colour
    return None


def sample(x, y):
    """RGBA of one point of the picture, x and y in grid units from the top-left."""
    dx, dy = x - CENTRE, y - CENTRE
    r = math.hypot(dx, dy)
    if r > RIM or r < HOLE:
        return (0, 0, 0, 0)
    if r > SURFACE_OUT:
        return GOLD_RIM + (255,)
    if r > SURFACE_IN:
        s = shine(math.atan2(dy, dx))
        return tuple(min(255, int(c * s)) for c in GOLD) + (255,)
    if r > LABEL_OUT:
        return LABEL_EDGE + (255,)
    if r > LABEL_IN:
        return (printed(dx, dy) or LABEL) + (255,)
    if r > HUB_R:
        return LABEL_EDGE + (255,)
    return HUB + (HUB_ALPHA,)


def pixel(px, py, size):
    """The supersampled average of one pixel, premultiplied for the edges."""
    scale = GRID / size
    # Small icons take more samples per pixel, so thin print lines still count.
    n = max(SUPERSAMPLE, math.ceil(SUPERSAMPLE * scale))
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(n):
        for sx in range(n):
            r, g, b, a = sample((px + (sx + 0.5) / n) * scale, (py + (sy + 0.5) / n) * scale)
            total[0] += r * a
            total[1] += g * a
            total[2] += b * a
            total[3] += a
    if total[3] == 0:
        return (0, 0, 0, 0)
    alpha = total[3] / n ** 2
    return tuple(round(c / total[3]) for c in total[:3]) + (round(alpha),)


def picture(size):
    return [pixel(x, y, size) for y in range(size) for x in range(size)]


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


def png(size, colour_type, rows, extra_chunks=b""):
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        raw += row
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, colour_type, 0, 0, 0))
            + extra_chunks
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def indexed_png(size, pixels):
    palette = sorted(set(pixels), key=lambda p: (p[3] == 255, p))  # translucent entries first
    index = {colour: i for i, colour in enumerate(palette)}
    rows = [bytes(index[p] for p in pixels[row * size:(row + 1) * size]) for row in range(size)]
    alphas = bytes(p[3] for p in palette)
    alphas = alphas.rstrip(b"\xff")  # entries after the table are opaque
    return png(size, 3, rows,
               chunk(b"PLTE", b"".join(bytes(p[:3]) for p in palette)) + chunk(b"tRNS", alphas))


def rgba_png(size, pixels):
    rows = [b"".join(bytes(p) for p in pixels[row * size:(row + 1) * size]) for row in range(size)]
    return png(size, 6, rows)


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def ring(outer, inner):
    """SVG path data of the band between two circles round the centre."""
    def circle(r):
        return ("M %g %g a %g %g 0 1 0 %g 0 a %g %g 0 1 0 %g 0 Z"
                % (CENTRE - r, CENTRE, r, r, 2 * r, r, r, -2 * r))
    return circle(outer) + " " + circle(inner)


def print_rects():
    """The label's print as rectangles, the word gaps cut out of its lines."""
    rects = []
    for top, bottom, half, colour, words in PRINT_BANDS:
        spans, left = [], -half
        gaps = range(WORD_GAP_EVERY - 20, 20, WORD_GAP_EVERY) if words else ()
        for gap in gaps:
            if gap + 1 <= left or gap >= half:
                continue
            if gap > left:
                spans.append((left, gap))
            left = gap + 1
        spans.append((left, half))
        for left, right in spans:
            rects.append('<rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>'
                         % (CENTRE + left, CENTRE + top, right - left, bottom - top,
                            hex_colour(colour)))
    return rects


def svg():
    # The sheen is brightest towards the top-right and bottom-left of the
    # disc. A gradient along the other diagonal, from the top-left to the
    # bottom-right point of the surface's middle circle, matches it exactly
    # on that circle: offset t there lies at angle pi/4 + acos(2t - 1).
    middle = (SURFACE_IN + SURFACE_OUT) / 2
    near, far = CENTRE - middle / math.sqrt(2), CENTRE + middle / math.sqrt(2)
    stops = "".join(
        '<stop offset="%g" stop-color="%s"/>'
        % (t, hex_colour(tuple(min(255, int(c * shine(math.pi / 4 + math.acos(2 * t - 1))))
                               for c in GOLD)))
        for t in (i / 8 for i in range(9)))
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (GRID, GRID, GRID, GRID),
        '<defs>',
        '<linearGradient id="sheen" gradientUnits="userSpaceOnUse" '
        'x1="%.3f" y1="%.3f" x2="%.3f" y2="%.3f">%s</linearGradient>' % (near, near, far, far, stops),
        '<clipPath id="label"><path clip-rule="evenodd" d="%s"/></clipPath>'
        % ring(LABEL_OUT, LABEL_IN),
        '</defs>',
        '<path fill-rule="evenodd" fill="%s" d="%s"/>' % (hex_colour(GOLD_RIM), ring(RIM, SURFACE_OUT)),
        '<path fill-rule="evenodd" fill="url(#sheen)" d="%s"/>' % ring(SURFACE_OUT, SURFACE_IN),
        '<path fill-rule="evenodd" fill="%s" d="%s"/>' % (hex_colour(LABEL_EDGE), ring(SURFACE_IN, LABEL_OUT)),
        '<path fill-rule="evenodd" fill="%s" d="%s"/>' % (hex_colour(LABEL), ring(LABEL_OUT, LABEL_IN)),
        '<g clip-path="url(#label)">',
        *print_rects(),
        '</g>',
        '<path fill-rule="evenodd" fill="%s" d="%s"/>' % (hex_colour(LABEL_EDGE), ring(LABEL_IN, HUB_R)),
        '<path fill-rule="evenodd" fill="%s" fill-opacity="%.3f" d="%s"/>'
        % (hex_colour(HUB), HUB_ALPHA / 255, ring(HUB_R, HOLE)),
        '</svg>',
    ]
    return "\n".join(lines) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def main():
    write("tamberlo.png", indexed_png(GRID, quantised(picture(GRID))))
    for size in THEME_SIZES:
        write("icons/%dx%d/tamberlo.png" % (size, size), rgba_png(size, picture(size)))
    write("icons/scalable/tamberlo.svg", svg().encode("utf-8"))


if __name__ == "__main__":
    main()
