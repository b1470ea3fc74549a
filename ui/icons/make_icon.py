#!/usr/bin/env python3
"""Draws the program's icon, a stopwatch face.

The window's own icon is a 32 x 32 picture in 16 colours, written as
tempolix.xpm and, from the same pixels, tempolix.png. For the desktop the
same design is drawn as shapes: tempolix.svg, and smooth pictures of
16 to 256 pixels (tempolix-<size>.png), rendered here from those shapes so
that no drawing program is needed. Windows takes all of them in one icon
file, tempolix.ico, the 32 x 32 one being the window's own picture.

Run it from any folder; the files land next to this script."""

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


# --- the same design as shapes, on a 32-unit square -----------------------------

CX, CY = 16.0, 18.0
DESKTOP_SIZES = (16, 24, 48, 64, 128, 256)


def shapes():
    """The design from back to front: (kind, colour, geometry). Kinds: 'rect'
    (x, y, w, h), 'circle' (cx, cy, r), 'lower' (cx, cy, r, y: the part of the
    circle below y), 'line' (x1, y1, x2, y2, width, round ends)."""
    out = [
        ("rect", "#808000", (13, 0, 6, 3)),          # crown
        ("rect", "#C0C040", (14, 1, 4, 2)),          # crown light
        ("rect", "#6E6E6E", (14, 3, 4, 2.5)),        # stem
        ("rect", "#D8D8D8", (15, 3, 2, 2.5)),        # stem highlight
        ("line", "#6E6E6E", (25.2, 6.2, 28.2, 9.2, 2.2)),  # side button
        ("circle", "#000000", (CX, CY, 14.1)),       # outline
        ("circle", "#6E6E6E", (CX, CY, 13.3)),       # rim
        ("lower", "#3A3A3A", (CX, CY, 13.3, CY)),    # rim in shade
        ("circle", "#A8A8A8", (CX, CY, 12.5)),       # light rim
        ("circle", "#E8E8E8", (CX, CY, 11.5)),       # dial edge
        ("circle", "#FFFFFF", (CX, CY, 10.8)),       # dial
        ("lower", "#FFFD9F", (CX, CY, 10.8, CY + 3)),  # dial shade, the window's yellow
    ]
    for i in range(12):
        a = math.radians(i * 30)
        long_tick = i % 3 == 0
        inner = 7.4 if long_tick else 8.5
        out.append(("line", "#6080E0" if long_tick else "#2040A0",
                    (CX + inner * math.sin(a), CY - inner * math.cos(a),
                     CX + 10.0 * math.sin(a), CY - 10.0 * math.cos(a), 1.3 if long_tick else 1.0)))

    def hand(angle, start, end, colour, width):
        a = math.radians(angle)
        out.append(("line", colour, (CX + start * math.sin(a), CY - start * math.cos(a),
                                     CX + end * math.sin(a), CY - end * math.cos(a), width)))
    hand(60, 0, 6.0, "#000000", 1.4)                 # minutes
    hand(300, 0, 7.4, "#C00000", 1.0)                # seconds
    hand(300, 7.4, 9.0, "#FF4040", 1.0)              # its tip
    out.append(("circle", "#404040", (CX, CY, 1.3)))  # hub
    return out


def _inside(kind, geometry, x, y):
    if kind == "rect":
        left, top, w, h = geometry
        return left <= x < left + w and top <= y < top + h
    if kind == "circle":
        cx, cy, r = geometry
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "lower":
        cx, cy, r, below = geometry
        return y >= below and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    x1, y1, x2, y2, width = geometry
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    return (x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2 <= (width / 2) ** 2


def _bounds(kind, geometry):
    if kind == "rect":
        left, top, w, h = geometry
        return left, top, left + w, top + h
    if kind in ("circle", "lower"):
        cx, cy, r = geometry[:3]
        return cx - r, cy - r, cx + r, cy + r
    x1, y1, x2, y2, width = geometry
    return min(x1, x2) - width, min(y1, y2) - width, max(x1, x2) + width, max(y1, y2) + width


def render(size, samples=4):
    """RGBA rows of the design at ``size`` pixels, each pixel the mean of
    samples x samples points."""
    design = [(kind, tuple(int(colour[i:i + 2], 16) for i in (1, 3, 5)), geometry, _bounds(kind, geometry))
              for kind, colour, geometry in shapes()]
    unit = 32.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(samples):
                y = (py + (sy + 0.5) / samples) * unit
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * unit
                    colour = None
                    for kind, rgb, geometry, (l, t, r, b) in reversed(design):
                        if l <= x <= r and t <= y <= b and _inside(kind, geometry, x, y):
                            colour = rgb
                            break
                    if colour:
                        covered += 1
                        for i in range(3):
                            total[i] += colour[i]
            if covered:
                row.append(tuple(round(c / covered) for c in total) + (round(255 * covered / samples ** 2),))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def write_rgba_png(rows, path):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    size = len(rows)
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def grid_rows(grid):
    """RGBA rows of the 16-colour picture."""
    colours = {symbol: colour for symbol, colour in PALETTE}
    return [[(0, 0, 0, 0) if colours[symbol] is None
             else tuple(bytes.fromhex(colours[symbol][1:])) + (255,) for symbol in row] for row in grid]


def write_ico(pictures, path):
    """A Windows icon of RGBA pictures, smallest first. Up to 64 pixels as
    bitmaps (32-bit colour with alpha, upside down, an AND mask after them),
    which every reader of icons takes; larger ones as PNG, as Windows keeps
    them since Vista."""
    entries = []
    for rows in pictures:
        size = len(rows)
        if size > 64:
            raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)
            def chunk(kind, data):
                body = kind + data
                return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
            data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        else:
            header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
            pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
            stride = (size + 31) // 32 * 4
            mask = b""
            for row in reversed(rows):
                bits = bytearray(stride)
                for x, (_, _, _, a) in enumerate(row):
                    if a == 0:
                        bits[x // 8] |= 0x80 >> (x % 8)
                mask += bytes(bits)
            data = header + pixels + mask
        entries.append((size, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    path.write_bytes(out + b"".join(data for _, data in entries))


def write_svg(path):
    def number(value):
        return ("%.3f" % value).rstrip("0").rstrip(".")
    body = []
    for kind, colour, g in shapes():
        if kind == "rect":
            body.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>'
                        % (*map(number, g), colour))
        elif kind == "circle":
            body.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (*map(number, g), colour))
        elif kind == "lower":
            cx, cy, r, below = g
            half = math.sqrt(r * r - (below - cy) ** 2)
            # The arc below the chord at y = below.
            body.append('<path d="M %s %s A %s %s 0 %d 1 %s %s Z" fill="%s"/>'
                        % (number(cx + half), number(below), number(r), number(r),
                           1 if below < cy else 0, number(cx - half), number(below), colour))
        else:
            x1, y1, x2, y2, width = g
            body.append('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
                        'stroke-linecap="round"/>' % (*map(number, (x1, y1, x2, y2)), colour, number(width)))
    path.write_text('<?xml version="1.0" encoding="UTF-8"?>\n'
                    '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">\n'
                    '<title>Tempolix</title>\n' + "\n".join(body) + "\n</svg>\n")


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    pixels = draw()
    write_xpm(pixels, here / "tempolix.xpm")
    write_png(pixels, here / "tempolix.png")
    write_svg(here / "tempolix.svg")
    pictures = {SIZE: grid_rows(pixels)}
    for size in DESKTOP_SIZES:
        pictures[size] = render(size, 8 if size < 64 else 4)
        write_rgba_png(pictures[size], here / ("tempolix-%d.png" % size))
    write_ico([pictures[size] for size in sorted(pictures)], here / "tempolix.ico")
