#!/usr/bin/python3
"""A spreadsheet column pasted into the net field: the error box stays inside
the screen, shows both ends of the paste on one line, and OK works by mouse."""

from harness.case import BOX_TAIL, CALC_ARRIVEE, TempolixCase, main
from harness.selection import SelectionOwner
from harness.session import wait_until

LINE = "1734260000.00"


def extents(control):
    from gi.repository import Atspi
    box = control.node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


class ErrorBoxSize(TempolixCase):
    layouts = ("us",)   # the paste types no characters

    def paste_column(self, lines):
        self.select_mode(CALC_ARRIVEE)
        self.type("081530250")
        self.key("Return")
        self.assertTrue(self.net.focused)
        owner = SelectionOwner(self.desktop.display, "CLIPBOARD", (LINE + "\n") * lines)
        self.addCleanup(owner.close)
        self.keyboard.control("v")     # the release of V runs the net field's handler
        return self.app.wait_alert(timeout=30)

    def check_box_then_ok_by_mouse(self, lines):
        box = self.paste_column(lines)
        geometry = self.keyboard.root.get_geometry()
        screen = (0, 0, geometry.width, geometry.height)
        where = extents(box)
        self.assertTrue(inside(where, screen), "box at %s on a screen of %s" % (where, screen))
        for name in ("OK", "Cancel"):
            button = extents(box.button(name))
            self.assertTrue(inside(button, where), "%s at %s, box at %s" % (name, button, where))

        message = box.message
        self.assertTrue(message.endswith(BOX_TAIL), repr(message))
        shown = message[:-len(BOX_TAIL)]
        # Both ends of the paste, on one line, cut in the middle.
        self.assertTrue(shown.startswith('"%s %s ' % (LINE, LINE)), repr(shown))
        self.assertIn("\u2026", shown)
        self.assertNotIn("\n", shown)
        self.assertNotIn("\r", shown)
        self.assertLess(len(shown), 120, repr(shown))

        self.keyboard.click(*box.button("OK").centre())
        self.app.wait_no_alert()
        self.assertTrue(self.program.running())
        # The field keeps the paste; the window takes input again.
        wait_until(lambda: self.window.active, 10, "the window active again after OK")
        self.assertTrue(self.net.text.startswith(LINE + "\n" + LINE), repr(self.net.text[:40]))
        self.assertEqual(self.depart.text, "08:15:30.250")

    def test_100_pasted_lines(self):
        self.check_box_then_ok_by_mouse(100)

    def test_3000_pasted_lines(self):
        self.check_box_then_ok_by_mouse(3000)


if __name__ == "__main__":
    main()
