"""What the window shows, read back from the X server as pixels, and the
WCAG contrast of what is read.

A window without a window manager's frame is its inner area, so its image
starts at the inner area's top-left corner.
"""

import struct
import zlib

from Xlib import X


def luminance(rgb):
    """WCAG 2 relative luminance of an (r, g, b) triple of 0..255."""
    def linear(channel):
        value = channel / 255.0
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(first, second):
    a, b = luminance(first) + 0.05, luminance(second) + 0.05
    return max(a, b) / min(a, b)


class Image:
    def __init__(self, width, height, pixels):
        self.width, self.height = width, height
        self.pixels = pixels    # rows of (r, g, b)

    def pixel(self, x, y):
        return self.pixels[y][x]

    def region(self, left, top, width, height):
        """The pixels of a rectangle, clipped to the image, row by row."""
        right, bottom = min(self.width, left + width), min(self.height, top + height)
        return [(x, y, self.pixels[y][x]) for y in range(max(0, top), bottom)
                for x in range(max(0, left), right)]

    def most_common(self, left, top, width, height):
        counts = {}
        for _, _, rgb in self.region(left, top, width, height):
            counts[rgb] = counts.get(rgb, 0) + 1
        return max(counts, key=counts.get)

    def save_png(self, path):
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        raw = b"".join(b"\0" + bytes(channel for rgb in row for channel in rgb) for row in self.pixels)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            out.write(chunk(b"IEND", b""))


def grab_settled(window, timeout=10.0):
    """The window's image once two grabs in a row agree: the paints queued
    behind the last change are on the screen."""
    from .session import wait_until
    last = [grab(window)]

    def settled():
        image = grab(window)
        same = image.pixels == last[0].pixels
        last[0] = image
        return image if same else None
    return wait_until(settled, timeout, "the window to stop changing")


def grab(window):
    """The image of an X window (python3-xlib), on a 24-bit TrueColor screen,
    as the screen shows it: a part off the screen is left out."""
    geometry = window.get_geometry()
    root = window.query_tree().root
    origin = root.translate_coords(window, 0, 0)
    screen_size = root.get_geometry()
    left, top = max(0, origin.x), max(0, origin.y)
    width = min(origin.x + geometry.width, screen_size.width) - left
    height = min(origin.y + geometry.height, screen_size.height) - top
    reply = root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
    geometry.width, geometry.height = width, height
    data = reply.data
    stride = len(data) // geometry.height
    pixels = []
    for y in range(geometry.height):
        row = data[y * stride:y * stride + geometry.width * 4]
        # 32 bits a pixel, blue first.
        pixels.append([(row[i + 2], row[i + 1], row[i]) for i in range(0, len(row), 4)])
    return Image(geometry.width, geometry.height, pixels)


def most_contrasting(image, box, background):
    """The pixel colour in ``box`` (x, y, w, h) that stands out most from ``background``."""
    return max((rgb for _, _, rgb in image.region(*box)), key=lambda rgb: contrast(rgb, background),
               default=background)


def ink(image, box, background, threshold=1.5):
    """The (x, y) of the pixels in ``box`` that differ from ``background`` by
    at least ``threshold`` in contrast: the glyphs drawn on it."""
    return [(x, y) for x, y, rgb in image.region(*box) if contrast(rgb, background) >= threshold]
