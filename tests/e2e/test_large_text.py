#!/usr/bin/python3
"""The window with a large default font (a desktop's "large text", through
Qt's GTK platform theme) and under HiDPI scale factors: the window grows as
a whole, and the typed worked example shows whole in every field, measured
on a screenshot: no glyph pixel on a field's inner edge, every character
inside the field, "Quorvanel" inside the window.

TEMPOLIX_SCREENSHOTS=<folder> keeps the screenshots."""

import os
import shutil
import sys
import tempfile

from harness import look, screen
from harness.case import WORKED_EXAMPLE, TempolixCase, main
from harness.session import wait_until

YELLOW = (255, 253, 159)
DESIGN = (333, 146)


class LargeText(TempolixCase):
    layouts = ("us",)   # the font, not the keyboard, is under test

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="large-", dir=self.desktop.runtime_dir)
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start_on(self, environment):
        self.start_program(environment)
        self.type_worked_example()
        # The blinking caret spans the line's full height; with the focus on
        # the selector no field shows one.
        self.key("Tab")
        wait_until(lambda: not self.arrivee.focused, 10, "the focus to leave the arrival field")
        self.x_window = self.keyboard.target
        origin = self.x_window.translate_coords(self.keyboard.root, 0, 0)
        self.origin = (-origin.x, -origin.y)
        self.keyboard.settle()

    def shot(self, name):
        image = screen.grab_settled(self.x_window)
        folder = os.environ.get("TEMPOLIX_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            image.save_png(os.path.join(folder, "large-%s.png" % name))
        return image

    # Qt's accessibility bridge gives places in device-independent pixels.
    scale = 1.0

    def box(self, x, y, w, h):
        """A box from AT-SPI in the pixels of the window's image."""
        s = self.scale
        return round(x * s) - self.origin[0], round(y * s) - self.origin[1], round(w * s), round(h * s)

    def check_window_scaled(self, image, least):
        """The inner area is the design's, grown by one factor of at least ``least``."""
        factor = image.width / DESIGN[0]
        self.assertGreaterEqual(factor, least, "inner area %dx%d" % (image.width, image.height))
        self.assertLessEqual(abs(image.height - DESIGN[1] * factor), 1.5,
                             "inner area %dx%d is not the design's shape" % (image.width, image.height))
        return factor

    def check_fields_whole(self, image):
        for field, text in zip((self.depart, self.arrivee, self.net), WORKED_EXAMPLE[2:]):
            x, y, w, h = self.box(*field.extents())
            self.assertLessEqual(x + w, image.width)
            self.assertLessEqual(y + h, image.height)
            # Inside the frame and the focus ring.
            inner = (x + 3, y + 3, w - 6, h - 6)
            face = image.most_common(*inner)
            glyphs = screen.ink(image, inner, face)
            self.assertTrue(glyphs, "no text seen in the field %r" % text)
            left, right = min(p[0] for p in glyphs), max(p[0] for p in glyphs)
            top, bottom = min(p[1] for p in glyphs), max(p[1] for p in glyphs)
            # A text scrolled or cut by the field touches its inner edge.
            self.assertGreater(left, inner[0], "%r cut at the left" % text)
            self.assertLess(right, inner[0] + inner[2] - 1, "%r cut at the right" % text)
            self.assertGreater(top, inner[1], "%r cut at the top" % text)
            self.assertLess(bottom, inner[1] + inner[3] - 1, "%r cut at the bottom" % text)
            # Every character lies inside the field, the last one included.
            cx, cy, cw, ch = self.box(*field.character_extents(len(text) - 1))
            self.assertLessEqual(cx + cw, x + w, "last character of %r past the field" % text)
            first = self.box(*field.character_extents(0))
            self.assertGreaterEqual(first[0], x, "first character of %r before the field" % text)

    def check_label_inside(self, image):
        x, y, w, h = self.box(*self.window.find("label", "Quorvanel").extents())
        self.assertLessEqual(x + w, image.width, "Quorvanel past the right edge")
        self.assertLessEqual(y + h, image.height, "Quorvanel past the bottom edge")
        # And its glyphs clear of the bottom row of the window.
        self.assertFalse(screen.ink(image, (x, image.height - 1, w, 1), YELLOW, 2.0),
                         "Quorvanel touches the bottom edge")

    def check_large_font(self, points, least):
        self.start_on(look.gtk_font(self.folder, points))
        image = self.shot("%dpt" % points)
        self.check_fields_whole(image)
        self.check_label_inside(image)
        factor = self.check_window_scaled(image, least)
        sys.stderr.write("  %d pt: factor %.2f, inner area %dx%d\n" % (points, factor, image.width, image.height))

    def test_12_pt_default_font(self):
        self.check_large_font(12, 1.05)

    def test_16_pt_default_font(self):
        self.check_large_font(16, 1.2)

    def test_20_pt_default_font(self):
        self.check_large_font(20, 1.5)

    def test_24_pt_default_font(self):
        self.check_large_font(24, 1.8)

    def check_hidpi(self, scale):
        """The Qt scale factor grows the whole window already; the design's
        own scaling must not add to it."""
        self.scale = scale
        self.start_on({"QT_SCALE_FACTOR": str(scale)})
        image = self.shot("scale-%s" % scale)
        # Qt rounds half pixels either way.
        for size, designed in zip((image.width, image.height), DESIGN):
            self.assertLessEqual(abs(size - designed * scale), 0.5, "inner area %dx%d" % (image.width, image.height))
        self.check_fields_whole(image)
        self.check_label_inside(image)

    def test_hidpi_scale_1_25(self):
        self.check_hidpi(1.25)

    def test_hidpi_scale_1_5(self):
        self.check_hidpi(1.5)

    def test_hidpi_scale_2(self):
        self.check_hidpi(2)


if __name__ == "__main__":
    main()
