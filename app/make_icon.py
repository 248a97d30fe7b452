#!/usr/bin/env python3
"""Draws ICON1, a small bar graph, and writes it as icon1.ico (32 x 32,
16 colours) and as paxmora.png for the desktop's icon theme."""
import struct
import zlib
from pathlib import Path

# The standard 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREEN, SILVER, GREY, RED, LIME, WHITE = 0, 2, 7, 8, 9, 10, 15
SIZE = 32


def draw():
    """Returns rows of (colour index or None for transparent), top row first."""
    px = [[None] * SIZE for _ in range(SIZE)]

    def fill(x0, y0, x1, y1, c):  # inclusive corners
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = c

    fill(1, 2, 30, 29, GREY)        # shadowed frame
    fill(1, 2, 29, 28, SILVER)
    fill(3, 4, 27, 26, WHITE)       # the graph area
    fill(6, 6, 6, 24, BLACK)        # axis
    fill(6, 24, 26, 24, BLACK)      # zero line
    for y in (10, 17):               # scale lines
        for x in range(7, 27, 2):
            px[y][x] = GREY
    bars = [5, 9, 7, 13, 11, 16]    # heights above the zero line
    for i, h in enumerate(bars):
        x = 8 + 3 * i
        colour = RED if i == len(bars) - 1 else GREEN
        fill(x, 24 - h, x + 1, 23, colour)
    return px


def ico(px):
    rows = list(reversed(px))       # bitmaps are stored bottom-up
    xor = bytearray()
    for row in rows:
        idx = [c if c is not None else 0 for c in row]
        for x in range(0, SIZE, 2):
            xor.append((idx[x] << 4) | idx[x + 1])
    mask = bytearray()
    for row in rows:
        bits = 0
        for x, c in enumerate(row):
            if c is None:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def png(px):
    raw = bytearray()
    for row in px:
        raw.append(0)
        for c in row:
            raw += bytes(PALETTE[c]) + b"\xff" if c is not None else b"\0\0\0\0"

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    ihdr = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    picture = draw()
    (here / "icon1.ico").write_bytes(ico(picture))
    (here / "paxmora.png").write_bytes(png(picture))
