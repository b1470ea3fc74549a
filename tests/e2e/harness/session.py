"""A private desktop for one test run: Xvfb, a session D-Bus with its own
AT-SPI bus, a keyboard layout, and the program under test.

Nothing here touches the caller's display or bus; every process started is
ended again by ``close()``, which also runs when the run fails.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time


class StartError(RuntimeError):
    pass


# Kills a child when this runner dies without cleaning up (SIGKILL from a
# test driver's timeout); setpriv comes with util-linux, which Debian always has.
_DIE_WITH_RUNNER = ["setpriv", "--pdeathsig", "KILL", "--"]


def wait_until(condition, timeout, what):
    """Polls ``condition`` until it returns a true value and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(0.01)


def _stop(process, grace=5.0):
    """Ends a process we started, with its process group (the bus services that
    dbus-daemon activates share its group)."""
    if process is None or process.poll() is not None and not _group_alive(process.pid):
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            continue
        if not _group_alive(process.pid):
            return


def _group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


class Desktop:
    """Xvfb on a free display, with a session bus whose services see that display."""

    def __init__(self, layout="us", width=1920, height=1080):
        self.layout = layout
        self.runtime_dir = tempfile.mkdtemp(prefix="tempolix-e2e-")
        os.chmod(self.runtime_dir, 0o700)
        self.xvfb = None
        self.xvfb_log = None
        self.bus = None
        self.display = None
        self.bus_address = None
        try:
            self._start_xvfb(width, height)
            self._set_layout(layout)
            self._start_bus()
        except BaseException:
            self.close()
            raise

    def _start_xvfb(self, width, height):
        read_end, write_end = os.pipe()
        # A file, not a pipe: xkbcomp's warnings at each layout change would
        # fill a pipe that nobody reads and stall the server.
        self.xvfb_log = tempfile.TemporaryFile(dir=self.runtime_dir)
        try:
            self.xvfb = subprocess.Popen(
                # -noreset: without it the server resets when its last client
                # leaves, and the reset drops the layout that setxkbmap set.
                _DIE_WITH_RUNNER + ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                 "-screen", "0", "%dx%dx24" % (width, height)],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=self.xvfb_log,
                start_new_session=True)
            os.close(write_end)
            write_end = None
            number = b""
            # Xvfb writes the display number once it accepts connections.
            while not number.endswith(b"\n"):
                chunk = os.read(read_end, 16)
                if not chunk:
                    self.xvfb.wait()
                    self.xvfb_log.seek(0)
                    raise StartError("Xvfb ended before it was ready: %s"
                                     % self.xvfb_log.read().decode(errors="replace"))
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()

    def _set_layout(self, layout):
        subprocess.run(["setxkbmap", "-display", self.display, layout],
                       check=True, env=self.environment(with_bus=False))

    def _start_bus(self):
        # dbus-daemon activates the AT-SPI bus launcher on demand; it inherits
        # this environment, so the accessibility bus belongs to this run.
        self.bus = subprocess.Popen(
            _DIE_WITH_RUNNER + ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=self.environment(with_bus=False), start_new_session=True)
        address = self.bus.stdout.readline().decode().strip()
        if not address:
            raise StartError("dbus-daemon printed no address")
        self.bus_address = address

    def environment(self, with_bus=True):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "AT_SPI", "WAYLAND", "QT_", "XDG_"))}
        env.update({
            "DISPLAY": self.display,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "NO_AT_BRIDGE": "0",
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LC_ALL": "C.UTF-8",
        })
        env.pop("XAUTHORITY", None)
        if with_bus and self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    def close(self):
        _stop(self.bus)
        _stop(self.xvfb)
        for stream in (getattr(self.bus, "stdout", None), getattr(self, "xvfb_log", None)):
            if stream:
                stream.close()
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


class Program:
    """The program under test, started in its own process group on a Desktop."""

    def __init__(self, desktop, path, environment=None):
        """``environment``: variables added to the desktop's for this program only."""
        self.path = path
        self.log = tempfile.TemporaryFile(dir=desktop.runtime_dir)
        env = desktop.environment()
        env.update(environment or {})
        self.process = subprocess.Popen(
            _DIE_WITH_RUNNER + [path], env=env, stdin=subprocess.DEVNULL,
            stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %.0f s" % timeout)

    def close(self):
        _stop(self.process, grace=3.0)
        self.log.close()
