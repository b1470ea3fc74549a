#!/usr/bin/env python3
"""Draws the program's icon, a 32 x 32 stopwatch face in 16 colours, and
writes it as tempolix.xpm and, from the same pixels, tempolix.png.

Run it from any folder; both files land next to this script."""

import math
import struct
import zlib
from pathlib import Path

SIZE = 32
# Symbol, colour; ' ' is transparent. Sixteen entries.
PALETTE = [
    (" ", None),
    (".", "#000000"),  # outline, hands
    ("+", "#3A3A3A"),  # dark rim
    ("@", "#6E6E6E"),  # rim
    ("#", "#A8A8A8"),  # light rim
    ("$", "#D8D8D8"),  # crown highlight
    ("%", "#FFFFFF"),  # dial
    ("&", "#FFFD9F"),  # dial shade (the window's yellow)
    ("*", "#C00000"),  # seconds hand
    ("=", "#FF4040"),  # seconds hand tip
    ("-", "#2040A0"),  # minute ticks
    (";", "#6080E0"),  # hour ticks
    (">", "#808000"),  # crown
    (",", "#C0C040"),  # crown light
    ("'", "#E8E8E8"),  # dial edge
    (")", "#404040"),  # hub
]
INDEX = {symbol: i for i, (symbol, _) in enumerate(PALETTE)}


def draw():
    grid = [[" "] * SIZE for _ in range(SIZE)]
    cx, cy = 15.5, 17.5

    def put(x, y, symbol):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            grid[y][x] = symbol

    # Crown and its stem, above the case.
    for y in range(0, 3):
        for x in range(13, 19):
            put(x, y, ">" if y == 0 or x in (13, 18) else ",")
    for y in range(3, 5):
        for x in range(14, 18):
            put(x, y, "@" if x in (14, 17) else "$")
    # Side button at the upper right.
    for i in range(3):
        put(25 + i, 6 + i, "@")
        put(26 + i, 6 + i, "#")

    # Case and dial, as rings.
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x - cx, y - cy)
            if r <= 13.6:
                put(x, y, ".")
            if r <= 12.8:
                put(x, y, "+" if (x - cx) + (y - cy) > 0 else "@")
            if r <= 12.0:
                put(x, y, "#")
            if r <= 11.0:
                put(x, y, "'")
            if r <= 10.3:
                put(x, y, "%" if y < cy + 3 else "&")

    # Sixty-second marks: twelve ticks, the four quarters longer.
    for i in range(12):
        a = math.radians(i * 30)
        long_tick = i % 3 == 0
        for r in ([9.6, 8.6, 7.6] if long_tick else [9.6, 8.8]):
            put(int(round(cx + r * math.sin(a))), int(round(cy - r * math.cos(a))),
                ";" if long_tick else "-")

    def hand(angle_deg, length, symbol, tip=None):
        a = math.radians(angle_deg)
        steps = int(length * 3)
        for s in range(steps + 1):
            r = length * s / steps
            x = int(round(cx + r * math.sin(a)))
            y = int(round(cy - r * math.cos(a)))
            put(x, y, tip if tip and r > length - 1.5 else symbol)

    hand(60, 5.5, ".")            # minutes
    hand(300, 8.5, "*", "=")      # seconds
    for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        put(int(cx) + dx, int(cy) + dy, ")")
    return grid


def write_xpm(grid, path):
    lines = ["/* XPM */", "static const char *tempolix[] = {",
             f'"{SIZE} {SIZE} {len(PALETTE)} 1",']
    for symbol, colour in PALETTE:
        lines.append(f'"{symbol} c {colour or "None"}",')
    rows = ['"' + "".join(row) + '"' for row in grid]
    lines.append(",\n".join(rows))
    lines.append("};")
    path.write_text("\n".join(lines) + "\n")


def write_png(grid, path):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    plte = b"".join(bytes.fromhex(c[1:]) if c else b"\0\0\0" for _, c in PALETTE)
    trns = bytes(0 if c is None else 255 for _, c in PALETTE)
    # Four bits a pixel, two pixels a byte, each row after a filter byte 0.
    raw = b""
    for row in grid:
        raw += b"\0"
        for x in range(0, SIZE, 2):
            raw += bytes([(INDEX[row[x]] << 4) | INDEX[row[x + 1]]])
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", plte)
    png += chunk(b"tRNS", trns)
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    pixels = draw()
    write_xpm(pixels, here / "tempolix.xpm")
    write_png(pixels, here / "tempolix.png")
