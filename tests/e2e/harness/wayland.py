"""A Wayland compositor for one test run: weston with its X11 backend, nested
in the run's Xvfb, so that XTEST keys reach its window and through it the
Wayland client that has the keyboard focus. (Weston's headless backend has
no input devices.)

Weston runs as root when its runtime folder is private (mode 0700), which
the Desktop's is.
"""

import os
import socket
import subprocess

from Xlib import X

from .session import _DIE_WITH_RUNNER, StartError, _stop, wait_until

# The X window of weston's output is named after the output.
WINDOW_TITLE = "Weston Compositor - screen0"

_CONFIG = """\
[core]
idle-time=0
[shell]
panel-position=none
"""


class Compositor:
    """Weston on a Desktop's display, serving its own socket in the Desktop's
    runtime folder."""

    def __init__(self, desktop, width=1280, height=800):
        self.desktop = desktop
        self.socket_name = "tempolix-wayland-%d" % os.getpid()
        self.socket_path = os.path.join(desktop.runtime_dir, self.socket_name)
        config = os.path.join(desktop.runtime_dir, "weston.ini")
        with open(config, "w") as stream:
            stream.write(_CONFIG)
        self.log_path = os.path.join(desktop.runtime_dir, "weston.log")
        self.log = open(self.log_path, "wb")
        # The pixman renderer spares the software GL of the test machine.
        self.process = subprocess.Popen(
            _DIE_WITH_RUNNER + ["weston", "--backend=x11-backend.so", "--use-pixman",
                                "--socket=" + self.socket_name, "--config=" + config,
                                "--width=%d" % width, "--height=%d" % height],
            env=desktop.environment(with_bus=False), stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            wait_until(self._accepting, 30, "weston's socket %s" % self.socket_path)
        except BaseException:
            self.close()
            raise

    def _accepting(self):
        if self.process.poll() is not None:
            raise StartError("weston ended before it was ready:\n" + self.output())
        if not os.path.exists(self.socket_path):
            return False
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
            try:
                probe.connect(self.socket_path)
            except OSError:
                return False
        return True

    def output(self):
        with open(self.log_path, "rb") as stream:
            return stream.read().decode(errors="replace")

    def environment(self):
        """The environment of a Qt program that shows its windows here."""
        env = self.desktop.environment()
        env.pop("DISPLAY", None)  # nothing of the program may go to X
        env.update({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": self.socket_name})
        return env

    def focus(self, keyboard):
        """Gives weston's window the X keyboard focus, so that keys typed on the
        X server reach the Wayland client that weston has focused."""
        window = wait_until(lambda: keyboard.find_window(WINDOW_TITLE), 10, "weston's X window")
        geometry = window.get_geometry()
        keyboard.point(geometry.x + geometry.width // 2, geometry.y + geometry.height // 2)
        window.set_input_focus(X.RevertToPointerRoot, X.CurrentTime)
        keyboard.conn.sync()
        return window

    def close(self):
        _stop(self.process)
        self.log.close()
