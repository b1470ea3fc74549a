#!/usr/bin/python3
"""Without a display it can reach, the program says so in one line and ends
with exit status 1, where Qt would abort (status 134 and a core file); the
line gives Qt's own reasons. With a display of either kind, or both, the
window comes up."""

import os
import shutil
import socket
import subprocess
import tempfile
import unittest

from harness.case import TITLE, main, settings
from harness.session import Desktop, Program

X11_SOCKETS = "/tmp/.X11-unix"


def unused_display_number():
    """A display number that no X server serves on this machine."""
    for number in range(600, 1000):
        if not os.path.exists("%s/X%d" % (X11_SOCKETS, number)) and \
                not os.path.exists("/tmp/.X%d-lock" % number):
            return number
    raise RuntimeError("no free display number")


def stale_socket(path):
    """A socket file that nobody listens on, as a crashed server leaves it."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as dead:
        dead.bind(path)


class NoDisplay(unittest.TestCase):

    def setUp(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="tempolix-nodisplay-")
        os.chmod(self.runtime_dir, 0o700)
        self.addCleanup(shutil.rmtree, self.runtime_dir, ignore_errors=True)

    def run_program(self, variables, arguments=()):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DISPLAY", "WAYLAND", "QT_", "XDG_"))}
        env.update({"XDG_RUNTIME_DIR": self.runtime_dir, "LC_ALL": "C.UTF-8"})
        env.update(variables)
        # In the runtime folder, so that a core file would show up there.
        return subprocess.run([settings.program, *arguments], env=env, cwd=self.runtime_dir,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def assert_clean_failure(self, result, named):
        stderr = result.stderr.decode(errors="replace")
        self.assertEqual(result.returncode, 1, "status %d (134 or -6: an abort); stderr: %r"
                         % (result.returncode, stderr))
        self.assertEqual(result.stdout, b"")
        self.assertTrue(stderr.startswith("tempolix: no display: "), stderr)
        self.assertTrue(stderr.endswith("\n") and stderr.count("\n") == 1, "not one line: %r" % stderr)
        self.assertIn(named, stderr)
        # Qt's plugin needs the XCB cursor library, which it has here: a hint
        # that it is missing would be false.
        self.assertNotIn("xcb-cursor0", stderr)
        self.assertEqual([name for name in os.listdir(self.runtime_dir) if name.startswith("core")], [])

    def test_x11(self):
        dead = unused_display_number()
        cases = [
            ("no DISPLAY", {}, "could not connect to display;"),
            ("no X server on the display", {"DISPLAY": ":%d" % dead}, "could not connect to display :%d;" % dead),
            ("a stale socket of a crashed server", {"DISPLAY": ":%d" % dead, "stale": "x11"},
             "could not connect to display :%d;" % dead),
            ("-display on the command line wins", {"DISPLAY": ":%d" % dead, "arguments": ("-display", ":%d.0" % dead)},
             "could not connect to display :%d.0;" % dead),
            ("Wayland session without a compositor and no DISPLAY", {"XDG_SESSION_TYPE": "wayland"},
             'Could not load the Qt platform plugin "wayland" in "" even though it was found.; '
             "could not connect to display;"),
            ("line breaks and escapes in DISPLAY stay on the line", {"DISPLAY": ":%d\nnext\x1b[31m" % dead},
             "could not connect to display :%d next [31m;" % dead),
        ]
        for label, variables, named in cases:
            with self.subTest(label):
                variables = dict(variables)
                arguments = variables.pop("arguments", ())
                if variables.pop("stale", None):
                    os.makedirs(X11_SOCKETS, exist_ok=True)
                    path = "%s/X%d" % (X11_SOCKETS, dead)
                    stale_socket(path)
                    self.addCleanup(os.unlink, path)
                self.assert_clean_failure(self.run_program(variables, arguments), named)

    def test_wayland(self):
        stale = os.path.join(self.runtime_dir, "wayland-stale")
        stale_socket(stale)
        cases = [
            ("no WAYLAND_DISPLAY", {}, "Failed to create wl_display"),
            ("a stale compositor socket", {"WAYLAND_DISPLAY": "wayland-stale"}, "Failed to create wl_display"),
            # The Wayland client library writes this one itself, past Qt.
            ("no runtime folder", {"XDG_RUNTIME_DIR": ""}, "XDG_RUNTIME_DIR is invalid or not set"),
        ]
        for label, variables, named in cases:
            with self.subTest(label):
                result = self.run_program(dict(variables, QT_QPA_PLATFORM="wayland"))
                self.assert_clean_failure(result, named)

    def test_unknown_platform(self):
        cases = [
            ("QT_QPA_PLATFORM", {"QT_QPA_PLATFORM": "nosuch"}, (), 'Could not find the Qt platform plugin "nosuch"'),
            ("-platform", {"QT_QPA_PLATFORM": "offscreen"}, ("-platform", "nosuch"),
             'Could not find the Qt platform plugin "nosuch"'),
            ("a list of unknown and unreachable ones", {"QT_QPA_PLATFORM": "nosuch;xcb"}, (),
             'Could not find the Qt platform plugin "nosuch" in ""; could not connect to display;'),
        ]
        for label, variables, arguments, named in cases:
            with self.subTest(label):
                self.assert_clean_failure(self.run_program(variables, arguments), named)


class Displays(unittest.TestCase):
    """The window comes up on Wayland alone (no DISPLAY, as in a session
    without XWayland), on X alone, and with both, Qt choosing the platform."""

    @classmethod
    def setUpClass(cls):
        for tool in ("Xvfb", "weston"):
            if not shutil.which(tool):
                raise unittest.SkipTest("%s is not installed (tools/packages.d)" % tool)
        cls.desktop = Desktop("us")
        try:
            from harness.wayland import Compositor
            cls.compositor = Compositor(cls.desktop)
            # The AT-SPI client finds the program through this desktop's bus.
            os.environ.update(cls.desktop.environment())
            from harness.accessible import Application
            cls._application = Application
        except BaseException:
            cls.desktop.close()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.compositor.close()
        cls.desktop.close()

    def test_the_window_comes_up(self):
        x11 = {"DISPLAY": self.desktop.display}
        wayland = {"WAYLAND_DISPLAY": self.compositor.socket_name}
        cases = [
            ("Wayland only", wayland),
            ("Wayland only, a Wayland session", dict(wayland, XDG_SESSION_TYPE="wayland")),
            # GNOME brings Qt's GTK platform theme, and with it GTK's own
            # accessibility bridge, which can hang the AT-SPI client.
            ("Wayland only, GNOME's Wayland session",
             dict(wayland, XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome",
                  NO_AT_BRIDGE="1")),
            ("X only", x11),
            ("both", dict(x11, **wayland)),
        ]
        for label, variables in cases:
            with self.subTest(label):
                program = Program(_Environment(self.desktop, variables), settings.program)
                try:
                    self._application(program.pid, alive=program.running).window(TITLE)
                    came_up = program.running()
                except AssertionError:
                    came_up = False
                output = program.output()
                program.close()
                self.assertTrue(came_up, "no window; the program said: %r" % output)


class _Environment:
    """What Program needs of a Desktop: its runtime folder, and an environment
    with no display but the ones given and with Qt left to choose its platform."""

    def __init__(self, desktop, displays):
        self.runtime_dir = desktop.runtime_dir
        self._env = desktop.environment()
        for name in ("DISPLAY", "QT_QPA_PLATFORM"):
            self._env.pop(name)
        self._env.update(displays)

    def environment(self):
        return dict(self._env)


if __name__ == "__main__":
    main()
