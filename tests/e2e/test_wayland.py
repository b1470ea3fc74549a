#!/usr/bin/python3
"""The program as a native Wayland client: weston nested in the test's Xvfb,
the program on QT_QPA_PLATFORM=wayland, the keys typed with XTEST into
weston's window, the fields read over AT-SPI as on X11.

What differs from X11: the compositor places the window (the stored place is
not asked for), and it is the compositor that activates the new window; the
program's activateWindow() asks nothing of it. The first activation still
comes, when weston gives the window the keyboard.

Keys go out here with no wait between them (an X round trip only), and the
results are exact: Qt's Wayland client repeats a held key itself, at the
compositor's rate, and never takes a quick release and press for a repeat
as its X11 layer does.
"""

import unittest

from harness.case import BOX_TAIL, CALC_ARRIVEE, CALC_NET, DEPART, ARRIVEE, NET, MODES, TITLE, main, settings
from harness.session import Desktop, Program, wait_until


class Wayland(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        import os
        cls.desktop = Desktop(settings.layout)
        try:
            from harness.wayland import Compositor
            cls.compositor = Compositor(cls.desktop)
            os.environ.update(cls.desktop.environment())
            from harness.accessible import Application
            from harness.xinput import Keyboard
            cls._application = Application
            cls.keyboard = Keyboard(cls.desktop.display)
            # Weston takes its keymap from the X server: ':' on a key of its
            # own is the proof that the French layout took.
            if (cls.keyboard.keycode_for(":") == (60, False)) != (settings.layout == "fr"):
                raise RuntimeError("the X server's layout is not %s" % settings.layout)
            # Weston hands its keyboard to a new window only while its own
            # window has the X focus; given later, no window gets it.
            cls.compositor.focus(cls.keyboard)
        except BaseException:
            cls.desktop.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.keyboard.close()
        cls.compositor.close()
        cls.desktop.close()

    def setUp(self):
        self.program = Program(_Environment(self.desktop, self.compositor.environment()), settings.program)
        self.addCleanup(self._stop_program)
        self.app = self._application(self.program.pid, alive=self.program.running)
        self.window = self.app.window(TITLE)
        self.depart = self.window.find("text", DEPART)
        self.arrivee = self.window.find("text", ARRIVEE)
        self.net = self.window.find("text", NET)
        wait_until(lambda: self.depart.focused, 20, "the focus in EditDepart after the first activation")

    def _stop_program(self):
        output = self.program.output().strip()
        if output:
            print("--- output of the program ---\n" + output)
        self.program.close()

    def texts(self):
        return self.depart.text, self.arrivee.text, self.net.text

    def wait_texts(self, expected, what):
        wait_until(lambda: self.texts() == expected, 20, "%s: %r (now %r)" % (what, expected, self.texts()))

    def test_worked_example(self):
        self.assertEqual([label for label in MODES if self.window.find("radio button", label).checked],
                         [CALC_NET])
        self.keyboard.type("081530250")
        self.wait_texts(("08:15:30.250", "", ""), "the departure")
        self.keyboard.key("Return")
        wait_until(lambda: self.arrivee.focused, 10, "the focus in EditArrivee after Return")
        self.keyboard.type("100000000")
        self.wait_texts(("08:15:30.250", "10:00:00.000", "01:44:29.75"), "the net time")
        self.assertTrue(self.program.running())

    def test_net_time_gives_the_arrival(self):
        radio = self.window.find("radio button", CALC_ARRIVEE)
        # No click: the window's place is the compositor's. The arrow keys
        # move the choice in the mode selector, reached with Shift+Tab.
        self.keyboard.tap(23, shift=True)       # Shift+Tab
        self.keyboard.key("Up")
        wait_until(lambda: radio.checked, 10, "%r to be selected" % CALC_ARRIVEE)
        wait_until(lambda: self.depart.focused, 10, "the focus in EditDepart")
        self.keyboard.type("080000000")
        self.keyboard.key("Return")
        wait_until(lambda: self.net.focused, 10, "the focus in EditNet after Return")
        self.keyboard.type("1:05.25")
        self.wait_texts(("08:00:00.000", "08:01:05.250", "1:05.25"), "the arrival")

    def test_error_box_and_ok(self):
        radio = self.window.find("radio button", CALC_ARRIVEE)
        self.keyboard.tap(23, shift=True)       # Shift+Tab to the mode selector
        self.keyboard.key("Up")
        wait_until(lambda: radio.checked, 10, "%r to be selected" % CALC_ARRIVEE)
        wait_until(lambda: self.depart.focused, 10, "the focus in EditDepart")
        self.keyboard.type("080000000")
        self.keyboard.key("Return")
        wait_until(lambda: self.net.focused, 10, "the focus in EditNet after Return")
        self.keyboard.type("1:.")
        box = self.app.wait_alert(timeout=20)
        self.assertEqual(box.title, "tempolix")
        self.assertEqual(box.message, '"" is an invalid integer.' + BOX_TAIL)
        self.keyboard.key("Return")             # OK is the default button
        self.app.wait_no_alert()
        self.assertTrue(self.program.running())
        self.assertEqual(self.texts(), ("08:00:00.000", "", "1:."))


class _Environment:
    """What Program needs of a Desktop, with the program's environment for Wayland."""

    def __init__(self, desktop, env):
        self.runtime_dir = desktop.runtime_dir
        self._env = env

    def environment(self):
        return dict(self._env)


if __name__ == "__main__":
    main()
