"""The test case base: one private desktop per test class, a fresh program
per test, and the window's controls at hand. The AT-SPI client attaches to
one accessibility bus per process, so a script holds one test class.

A key that should change what the window shows is checked with
``assert_eventually``, which polls for the expected value until a deadline:
the program may still be working through the key when the harness has
settled. A check that a key changed nothing is made at once, after the ping
barrier that every key passes (``Keyboard.settle``).

Scripts take ``--program PATH`` (or TEMPOLIX_PROGRAM) and ``--layout us|fr``
(or TEMPOLIX_LAYOUT, default us); the rest of the command line goes to unittest.
"""

import argparse
import os
import signal
import sys
import time
import unittest

from .session import Desktop, Program, wait_until

TITLE = "Tempolix au millième"
DEPART, ARRIVEE, NET = "Heure de départ", "Heure d'arrivée", "Temps net"
CALC_DEPART, CALC_ARRIVEE, CALC_NET = "l'Heure de Départ", "l'Heure d'Arrivée", "du Temps Net"
MODES = (CALC_DEPART, CALC_ARRIVEE, CALC_NET)
# The worked example: departure and arrival as typed, then the three texts
# the window shows in the net-time mode.
WORKED_EXAMPLE = ("081530250", "100000000", "08:15:30.250", "10:00:00.000", "01:44:29.75")

BOX_TAIL = "\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program."

settings = argparse.Namespace(program=os.environ.get("TEMPOLIX_PROGRAM"),
                              layout=os.environ.get("TEMPOLIX_LAYOUT", "us"))


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", default=settings.program)
    parser.add_argument("--layout", default=settings.layout, choices=("us", "fr"))
    known, rest = parser.parse_known_args()
    if not known.program or not os.access(known.program, os.X_OK):
        sys.exit("no program to test: pass --program PATH or set TEMPOLIX_PROGRAM")
    settings.program = os.path.abspath(known.program)
    settings.layout = known.layout
    # On SIGTERM leave through the normal way out, so that the cleanups stop
    # every process started (a SIGKILL is covered by the parent-death signal).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


class TempolixCase(unittest.TestCase):
    layouts = ("us", "fr")   # the layouts under which a test class means something

    @classmethod
    def setUpClass(cls):
        if settings.layout not in cls.layouts:
            raise unittest.SkipTest("nothing to check on the %s layout" % settings.layout)
        cls.layout = settings.layout
        cls.desktop = Desktop(cls.layout)
        try:
            # The AT-SPI client finds the accessibility bus through the session
            # bus and the display of this process.
            os.environ.update(cls.desktop.environment())
            from .accessible import Application
            from .xinput import Keyboard
            cls._application = Application
            cls.keyboard = Keyboard(cls.desktop.display)
            # ':' sits on a key of its own only on AZERTY: proof that the layout took.
            colon = cls.keyboard.keycode_for(":")
            if (colon == (60, False)) != (cls.layout == "fr"):
                raise RuntimeError("the X server's layout is not %s (':' is keycode %d%s)"
                                   % (cls.layout, colon[0], " with Shift" if colon[1] else ""))
        except BaseException:
            cls.desktop.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.keyboard.close()
        cls.desktop.close()

    def setUp(self):
        self.start_program()

    def start_program(self, environment=None):
        self.program = Program(self.desktop, settings.program, environment)
        self.addCleanup(self._stop_program, self.program)
        self.app = self._application(self.program.pid, alive=self.program.running)
        self.window = self.app.window(TITLE)
        self.keyboard.target = wait_until(lambda: self.keyboard.find_window(TITLE), 10,
                                          "the X window %r" % TITLE)
        self.keyboard.alive = self.program.running
        self.depart = self.window.find("text", DEPART)
        self.arrivee = self.window.find("text", ARRIVEE)
        self.net = self.window.find("text", NET)
        self.keyboard.observe = lambda: (self.texts(), self.depart.focused, self.arrivee.focused, self.net.focused)
        # The first activation sets up the net-time mode and focuses EditDepart;
        # typing before that would go nowhere.
        wait_until(lambda: self.depart.focused, 10, "the focus in EditDepart after start-up")

    def _stop_program(self, program):
        self.keyboard.target = None
        self.keyboard.observe = None
        output = program.output().strip()
        if output:
            sys.stderr.write("--- %s: output of the program ---\n%s\n" % (self.id(), output))
        program.close()

    # --- reading -------------------------------------------------------------------

    def radio(self, label):
        return self.window.find("radio button", label)

    def checked_modes(self):
        return [label for label in MODES if self.radio(label).checked]

    def type_worked_example(self):
        """Types the worked example's departure, Return and arrival, and
        waits until the window shows its three texts."""
        self.type(WORKED_EXAMPLE[0])
        self.key("Return")
        self.type(WORKED_EXAMPLE[1])
        wait_until(lambda: self.texts() == WORKED_EXAMPLE[2:], 10, "the worked example computed")

    def texts(self):
        return self.depart.text, self.arrivee.text, self.net.text

    def assert_eventually(self, read, expected, msg=None, timeout=10.0):
        """Polls ``read()`` until it returns ``expected`` and returns that value;
        after ``timeout`` seconds fails with the last value read, as
        QTRY_COMPARE does (or with the error box, if one is up by then)."""
        deadline = time.monotonic() + timeout
        while True:
            value = read()
            if value == expected:
                return value
            if time.monotonic() > deadline:
                break
            time.sleep(0.01)
        self.assert_no_alert()
        self.assertEqual(value, expected, msg)
        return value

    assertEventually = assert_eventually    # in unittest's spelling

    def assert_no_alert(self):
        alerts = self.app.alerts()
        if alerts:
            self.fail("unexpected error box %r: %r" % (alerts[0].title, alerts[0].message))

    # --- acting --------------------------------------------------------------------

    def type(self, text):
        """Types with the keys of the current layout, failing at once on an error box."""
        self.keyboard.type(text, after=self.assert_no_alert)

    def key(self, name):
        self.keyboard.key(name, after=self.assert_no_alert)

    def type_checking(self, field, steps):
        """Types ``steps``, pairs of (characters, expected text of ``field``),
        waiting for the field's text after each step."""
        for chars, expected in steps:
            self.type(chars)
            self.assert_eventually(lambda: field.text, expected, "after typing %r" % chars)

    def select_mode(self, label):
        """Clicks a choice of the mode selector, as a user does."""
        self.keyboard.click(*self.radio(label).centre())
        wait_until(lambda: self.radio(label).checked, 10, "%r to be selected" % label)
        self.assert_no_alert()
