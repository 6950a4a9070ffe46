#!/usr/bin/env python3
"""Draws the four pictures of the main window's picture buttons.

Each is a 16 x 16 Windows bitmap with a 256-entry colour palette. The light
grey of the bottom-left pixel (197, 197, 197) is the background, which the
button draws transparent, so no picture uses that grey anywhere else.

Run from this folder: python3 make_images.py
"""

import struct

BACKGROUND = (197, 197, 197)

# A box seen from above at an angle: top face, its rim, left and right sides.
BOX = [
    "................",
    ".......LL.......",
    ".....LLttLL.....",
    "...LLttttttLL...",
    ".LLttttttttttLL.",
    "LttttttttttttttL",
    "LLLttttttttttLLL",
    "LddLLttttttLLDDL",
    "LddddLLttLLDDDDL",
    "LddddddLLDDDDDDL",
    "LddddddLDDDDDDDL",
    "LddddddLDDDDDDDL",
    ".LLddddLDDDDDLL.",
    "...LLddLDDDLL...",
    ".....LLLLLL.....",
    "................",
]

# An octagonal stop sign with STOP across it in white.
STOP = [
    "................",
    ".....kkkkkk.....",
    "....krrrrrrk....",
    "...krrrrrrrrk...",
    "..krrrrrrrrrrk..",
    ".krrrrrrrrrrrrk.",
    ".krwwwwwwwwwwwk.",
    ".krwrrrwrwrwrwk.",
    ".krwwwrwrwrwwwk.",
    ".krrrwrwrwrwrrk.",
    ".krwwwrwrwwwrrk.",
    "..krrrrrrrrrrk..",
    "...krrrrrrrrk...",
    "....krrrrrrk....",
    ".....kkkkkk.....",
    "................",
]

# A clipboard: grey board, white sheet with lines of text, yellow clip, and
# orange and peach spots along the lower edge of the sheet.
CLIPBOARD = [
    "................",
    "......yyyy......",
    ".bbbbyYYYYybbbb.",
    ".bwwwwwwwwwwwwb.",
    ".bwwllllllllwwb.",
    ".bwwwwwwwwwwwwb.",
    ".bwwllllllwwwwb.",
    ".bwwwwwwwwwwwwb.",
    ".bwwllllllllwwb.",
    ".bwwwwwwwwwwwwb.",
    ".bwwlllllwwwwwb.",
    ".bwwwwwwwwwwwwb.",
    ".bwowpwowpwowpb.",
    ".bbbbbbbbbbbbbb.",
    "................",
    "................",
]


def with_mark(rows, mark):
    """The rows with single pixels replaced: mark maps (row, column) to a key."""
    grid = [list(row) for row in rows]
    for (y, x), key in mark.items():
        grid[y][x] = key
    return ["".join(row) for row in grid]


# A small red, white and blue mark on the top of the save box.
SAVE_MARK = {}
for x in range(6, 10):
    SAVE_MARK[(3, x)] = "W"
    SAVE_MARK[(4, x)] = "B"
    SAVE_MARK[(5, x)] = "R"

PICTURES = {
    "start.bmp": (BOX, {
        "L": (204, 187, 238),  # pale lilac edges
        "t": (226, 226, 226),  # light grey top
        "d": (96, 96, 104),
        "D": (64, 64, 72),
    }),
    "stop.bmp": (STOP, {
        "k": (128, 0, 0),
        "r": (222, 24, 24),
        "w": (255, 255, 255),
    }),
    "save.bmp": (with_mark(BOX, SAVE_MARK), {
        "L": (40, 40, 40),
        "t": (104, 104, 104),  # dark grey top
        "d": (72, 72, 72),
        "D": (52, 52, 52),
        "W": (255, 255, 255),
        "B": (0, 64, 200),
        "R": (220, 0, 0),
    }),
    "copy.bmp": (CLIPBOARD, {
        "y": (214, 170, 0),
        "Y": (255, 228, 64),
        "b": (128, 128, 128),
        "w": (255, 255, 255),
        "l": (168, 168, 168),
        "o": (255, 140, 0),
        "p": (255, 204, 164),
    }),
}


def bmp_8bit(rows, colours):
    """A bottom-up 8-bit BITMAPINFOHEADER bitmap with a 256-entry palette."""
    assert len(rows) == 16 and all(len(row) == 16 for row in rows), rows
    assert rows[15][0] == ".", "the bottom-left pixel carries the background"
    legend = {".": BACKGROUND, **colours}
    assert BACKGROUND not in colours.values(), "only the background may be that grey"
    palette = []
    for row in rows:
        for key in row:
            if legend[key] not in palette:
                palette.append(legend[key])
    palette += [(0, 0, 0)] * (256 - len(palette))
    index = {colour: i for i, colour in reversed(list(enumerate(palette)))}

    pixels = bytearray()
    for row in reversed(rows):  # rows of 16 bytes need no padding
        pixels += bytes(index[legend[key]] for key in row)
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(palette_bytes)
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette_bytes + bytes(pixels)


def main():
    for name, (rows, colours) in PICTURES.items():
        with open(name, "wb") as out:
            out.write(bmp_8bit(rows, colours))


if __name__ == "__main__":
    main()
