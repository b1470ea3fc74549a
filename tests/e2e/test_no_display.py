#!/usr/bin/python3
"""Without a display it can reach, the program says so in one line and ends
with exit status 1, before Qt would abort (status 134 and a core file)."""

import os
import shutil
import socket
import subprocess
import tempfile
import unittest

from harness.case import main, settings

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
        self.assertEqual([name for name in os.listdir(self.runtime_dir) if name.startswith("core")], [])

    def test_x11(self):
        dead = unused_display_number()
        cases = [
            ("no DISPLAY", {}, "DISPLAY is not set"),
            ("no X server on the display", {"DISPLAY": ":%d" % dead}, '":%d" named by DISPLAY' % dead),
            ("a stale socket of a crashed server", {"DISPLAY": ":%d" % dead, "stale": "x11"},
             '":%d" named by DISPLAY' % dead),
            ("-display on the command line wins", {"DISPLAY": ":%d" % dead, "arguments": ("-display", ":%d.0" % dead)},
             '":%d.0" named by -display' % dead),
            ("Wayland session without a compositor and no DISPLAY", {"XDG_SESSION_TYPE": "wayland"},
             "(WAYLAND_DISPLAY is not set); DISPLAY is not set"),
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
            ("no WAYLAND_DISPLAY", {}, '"wayland-0" (WAYLAND_DISPLAY is not set)'),
            ("a stale compositor socket", {"WAYLAND_DISPLAY": "wayland-stale"},
             '"wayland-stale" (named by WAYLAND_DISPLAY)'),
            ("no runtime folder", {"XDG_RUNTIME_DIR": ""}, "XDG_RUNTIME_DIR is not set"),
        ]
        for label, variables, named in cases:
            with self.subTest(label):
                result = self.run_program(dict(variables, QT_QPA_PLATFORM="wayland"))
                self.assert_clean_failure(result, named)

    def test_unknown_platform(self):
        cases = [
            ("QT_QPA_PLATFORM", {"QT_QPA_PLATFORM": "nosuch"}, (), 'no Qt platform plugin "nosuch" (QT_QPA_PLATFORM)'),
            ("-platform", {"QT_QPA_PLATFORM": "offscreen"}, ("-platform", "nosuch"),
             'no Qt platform plugin "nosuch" (-platform)'),
            ("a list of unknown and unreachable ones", {"QT_QPA_PLATFORM": "nosuch;xcb"}, (),
             'no Qt platform plugin "nosuch" (QT_QPA_PLATFORM); DISPLAY is not set'),
        ]
        for label, variables, arguments, named in cases:
            with self.subTest(label):
                self.assert_clean_failure(self.run_program(variables, arguments), named)


if __name__ == "__main__":
    main()
