#!/usr/bin/python3
"""The window on dark desktops: with GTK's Adwaita dark (Qt's GTK platform
theme) and with a KDE dark colour scheme (kdeglobals), the text on the
window's yellow stays dark and the greyed result reads, measured on a
screenshot of the window with the WCAG contrast ratio; the default theme
keeps its look.

TEMPOLIX_SCREENSHOTS=<folder> keeps the screenshots."""

import os
import shutil
import sys
import tempfile

from harness import look, screen
from harness.case import CALC_ARRIVEE, CALC_DEPART, CALC_NET, WORKED_EXAMPLE, TempolixCase, main

YELLOW = (255, 253, 159)
# The worked example: departure, arrival, and the net time that follows.


def field_inside(box):
    """A field's box less its frame."""
    x, y, w, h = box
    return x + 3, y + 3, w - 6, h - 6


class DesktopLook(TempolixCase):
    layouts = ("us",)   # colours do not depend on the keyboard layout

    def setUp(self):
        # Each test starts the program on the desktop it means.
        self.folder = tempfile.mkdtemp(prefix="look-", dir=self.desktop.runtime_dir)
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start_on(self, environment):
        self.start_program(environment)
        self.type_worked_example()
        self.x_window = self.keyboard.target
        origin = self.x_window.translate_coords(self.keyboard.root, 0, 0)
        self.origin = (-origin.x, -origin.y)

    def shot(self, name):
        image = screen.grab_settled(self.x_window)
        folder = os.environ.get("TEMPOLIX_SCREENSHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            image.save_png(os.path.join(folder, "look-%s.png" % name))
        return image

    def box(self, control):
        """A control's box in window coordinates."""
        x, y, w, h = control.extents()
        return x - self.origin[0], y - self.origin[1], w, h

    def captions(self):
        """Each caption on the yellow: its name and the box of its text."""
        boxes = {}
        for name in ("format :  hh:mm:ss.mmm", "Quorvanel"):
            boxes[name] = self.box(self.window.find("label", name))
        first_item = None
        for name in (CALC_DEPART, CALC_ARRIVEE, CALC_NET):
            x, y, w, h = self.box(self.radio(name))
            first_item = first_item or (x, y)
            # The text, right of the indicator.
            boxes[name] = (x + 20, y, w - 20, h)
        # The group's caption sits above its first choice.
        boxes["Calcul de"] = (first_item[0] - 4, first_item[1] - 30, 100, 26)
        return boxes

    def check_indicators(self, image):
        """Each choice's indicator keeps a light face on the yellow, and the
        selected one a dark mark on it, as a light theme draws them."""
        for name in (CALC_DEPART, CALC_ARRIVEE, CALC_NET):
            x, y, w, h = self.box(self.radio(name))
            indicator = (x, y, 18, h)
            # The yellow has blue 159; a white face has nearly 255.
            face = [rgb for _, _, rgb in image.region(*indicator) if min(rgb) >= 230]
            self.assertGreaterEqual(len(face), 20, "light face of the indicator of %r" % name)
            mark = screen.contrast(screen.most_contrasting(image, indicator, (255, 255, 255)), (255, 255, 255))
            if name == CALC_NET:
                self.assertGreaterEqual(mark, 7.0, "the mark of the selected choice")

    def check_captions_dark(self, image):
        ratios = []
        for name, box in self.captions().items():
            ratio = screen.contrast(screen.most_contrasting(image, box, YELLOW), YELLOW)
            self.assertGreaterEqual(ratio, 7.0, "contrast of %r on the yellow" % name)
            ratios.append(ratio)
        return min(ratios)

    def check_result_reads(self, image):
        """The greyed result against its own face, and the face against a field
        that is not greyed."""
        net = field_inside(self.box(self.net))
        face = image.most_common(*net)
        ratio = screen.contrast(screen.most_contrasting(image, net, face), face)
        self.assertGreaterEqual(ratio, 4.5, "contrast of the result %r on its face %r" % (WORKED_EXAMPLE[4], face))
        arrival = field_inside(self.box(self.arrivee))
        normal_face = image.most_common(*arrival)
        self.assertNotEqual(face, normal_face, "the computed field must look greyed")
        # Greyed means less contrast than a field's normal text.
        normal = screen.contrast(screen.most_contrasting(image, arrival, normal_face), normal_face)
        self.assertGreater(normal, ratio, "normal text %.1f:1, greyed %.1f:1" % (normal, ratio))
        return normal_face, ratio

    def check_desktop(self, name, environment, dark):
        self.start_on(environment)
        image = self.shot(name)
        field_face, result = self.check_result_reads(image)
        # The fields follow the desktop: proof that its palette took.
        self.assertEqual(screen.luminance(field_face) < 0.2, dark, "field face %r" % (field_face,))
        captions = self.check_captions_dark(image)
        self.check_indicators(image)
        sys.stderr.write("  %s: captions at least %.1f:1 on the yellow, result %.1f:1\n" % (name, captions, result))
        return image

    def test_default_theme(self):
        image = self.check_desktop("default", {}, dark=False)
        self.assertEqual((image.width, image.height), (333, 146))
        self.assertEqual(image.pixel(5, 5), YELLOW)

    def test_gtk_adwaita_dark(self):
        self.check_desktop("gtk-dark", look.gtk_dark(self.folder), dark=True)

    def test_kde_dark_colour_scheme(self):
        self.check_desktop("kde-dark", look.kde_dark(self.folder), dark=True)


if __name__ == "__main__":
    main()
