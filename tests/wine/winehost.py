"""The Windows program under Wine, on a private Xvfb: a fresh Wine prefix per
run, a silent install of the installer into it, the installed program started
and typed into with XTEST key events, and read back through the clipboard
that Wine shares with X.

The X server, the key events and the clipboard reader are those of the
end-to-end harness (tests/e2e/harness); what differs under Wine is here:

- Wine hands a Windows program none of the QT_* variables; it passes
  WINEQT_* on with the WINE taken off, so Qt's settings go in that form.
- Nothing reads the window over AT-SPI (Wine has no bridge to it), so the
  window is read through its copy key and the X clipboard, and seen in a
  screenshot.
- With no window manager, the window never gets the X focus by itself: Wine
  leaves the focus of a window that a window manager could manage to that
  manager. The keyboard here plays that part, as a manager does for a
  window that asks for WM_TAKE_FOCUS.
- Wine answers a _NET_WM_PING on the root window for SubstructureNotify, not
  StructureNotify, so the keyboard listens for both.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from Xlib import X, protocol  # noqa: E402

from harness import screen  # noqa: E402,F401  (for the callers)
from harness.clipboard import Clipboard  # noqa: E402,F401
from harness.session import _DIE_WITH_RUNNER, Desktop, Program, _stop, wait_until  # noqa: E402,F401
from harness.xinput import NAMED, SHIFT, Keyboard  # noqa: E402,F401

TITLE = "Tempolix au millième"
# The error box is titled with the program's name.
BOX_TITLE = "tempolix"
# Where the silent install puts the program, as Windows and as this host see it.
INSTALL_DIR = "C:\\Tempolix"
# The Windows fonts that come with Wine (package fonts-wine).
WINE_FONTS = "/usr/share/wine/fonts"
# What makes a Wine prefix for the programs of this project.
WINE_PREFIX_SCRIPT = os.path.join(HERE, "..", "..", "tools", "windows", "wine-prefix.sh")


class WineDesktop(Desktop):
    """Xvfb with a layout, without the session bus: nothing under Wine speaks AT-SPI."""

    def _start_bus(self):
        pass


def _measure(function, *args, **kwargs):
    start = time.monotonic()
    result = function(*args, **kwargs)
    return result, time.monotonic() - start


class WinePrefix:
    """A Wine prefix of its own for one run, with a home, runtime and data
    folders of its own, so that nothing of the user's Wine or desktop is used
    or changed (winemenubuilder, which would write the Start-menu entry into
    the desktop's menus, is switched off)."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.folder = tempfile.mkdtemp(prefix="tempolix-wine-")
        self.path = os.path.join(self.folder, "prefix")
        home = os.path.join(self.folder, "home")
        os.makedirs(home)
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("DBUS_", "AT_SPI", "WAYLAND", "QT_", "XDG_", "WINE"))}
        env.pop("XAUTHORITY", None)
        env.update({
            "DISPLAY": desktop.display,
            "HOME": home,
            "XDG_RUNTIME_DIR": desktop.runtime_dir,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "WINEPREFIX": self.path,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No offer to download Mono or Gecko (a dialog nobody answers),
            # no menu entries on the host (wine_dll_overrides of WINE_PREFIX_SCRIPT).
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            # Qt's diagnostics on stderr rather than Windows's debug channel.
            "WINEQT_FORCE_STDERR_LOGGING": "1",
            "LC_ALL": "C.UTF-8",
        })
        self.env = env
        self.boot_seconds = None
        try:
            _, self.boot_seconds = _measure(self._boot)
        except BaseException:
            self.close()
            raise

    def _boot(self):
        """wineboot, and Wine's Windows fonts put where Windows keeps its
        fonts, by WINE_PREFIX_SCRIPT (it says why)."""
        done = self.run(["bash", WINE_PREFIX_SCRIPT], timeout=300)
        if done.returncode != 0:
            raise RuntimeError("no Wine prefix made (%d): %s" % (done.returncode, done.stderr[-2000:]))
        self.wait_idle()

    def run(self, args, cwd=None, timeout=120, extra_env=None):
        """Runs a host command (wine, wineboot, …) in this prefix and waits for it."""
        env = dict(self.env)
        env.update(extra_env or {})
        process = subprocess.Popen(_DIE_WITH_RUNNER + args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, start_new_session=True)
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            _stop(process)
            raise AssertionError("%s did not end within %.0f s" % (" ".join(args), timeout))
        return subprocess.CompletedProcess(args, process.returncode, out, err.decode(errors="replace"))

    def wait_idle(self, timeout=300):
        """Waits until every Windows process of the prefix has ended."""
        self.run(["wineserver", "--wait"], timeout=timeout)

    def host_path(self, windows_path):
        """The host's path of a path on drive C: of the prefix."""
        drive, _, rest = windows_path.partition(":\\")
        if drive.upper() != "C":
            raise ValueError("not on drive C: %r" % windows_path)
        return os.path.join(self.path, "drive_c", *rest.split("\\"))

    def install(self, installer, target=INSTALL_DIR):
        """A silent install into ``target``; returns the seconds it took.
        /D= must come last and unquoted, spaces and all."""
        done, seconds = _measure(self.run, ["wine", installer, "/S", "/D=" + target], timeout=300)
        self.wait_idle()
        if done.returncode != 0:
            raise AssertionError("the installer ended with status %d: %s" % (done.returncode, done.stderr[-2000:]))
        return seconds

    def close(self):
        if os.path.isdir(self.path):
            # Ends every Windows process of this prefix, and its wineserver.
            try:
                self.run(["wineserver", "--kill"], timeout=30)
            except AssertionError:
                pass
        shutil.rmtree(self.folder, ignore_errors=True)


class WineProgram(Program):
    """A Windows program started with wine in the prefix, in its own process
    group; watched and ended as the harness's Program is."""

    def __init__(self, prefix, exe, args=(), extra_env=None, cwd=None):
        """``exe``: a host path, or a name Windows finds (cmd); ``cwd``: the
        folder it starts in, by default the program's own."""
        self.prefix = prefix
        self.path = exe
        self.log = tempfile.TemporaryFile(dir=prefix.folder)
        env = dict(prefix.env)
        env.update(extra_env or {})
        self.process = subprocess.Popen(
            _DIE_WITH_RUNNER + ["wine", exe] + list(args), env=env, cwd=cwd or os.path.dirname(exe) or None,
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True)


class WineKeyboard(Keyboard):
    """The e2e keyboard, with the two things a Wine window needs of it: the
    focus given as a window manager gives it, and the root window watched
    for the answers to pings in the form Wine sends them."""

    def __init__(self, display_name):
        super().__init__(display_name)
        self.root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
        self.conn.sync()
        self.atoms["WM_TAKE_FOCUS"] = self.conn.intern_atom("WM_TAKE_FOCUS")

    def give_focus(self, window, timeout=10.0):
        """Offers ``window`` the focus with WM_TAKE_FOCUS, as a window manager
        does on a click or a new window, and waits until the window has taken
        it. Wine 10 leaves the offer unanswered in a window it does not let a
        window manager manage (tools/windows.sh); the focus is then set on the
        window directly, which it takes."""
        message = protocol.event.ClientMessage(
            window=window, client_type=self.atoms["WM_PROTOCOLS"],
            data=(32, [self.atoms["WM_TAKE_FOCUS"], X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        self.conn.sync()
        try:
            wait_until(lambda: self.input_focus() == window, 1.0, "the X focus in window 0x%x" % window.id)
        except AssertionError:
            window.set_input_focus(X.RevertToParent, X.CurrentTime)
            self.conn.sync()
            wait_until(lambda: self.input_focus() == window, timeout, "the X focus in window 0x%x" % window.id)

    def wait_window(self, title, timeout=60.0, present=True):
        """Waits until a mapped top-level window titled ``title`` is there
        (or, with ``present`` false, gone) and returns it."""
        if present:
            return wait_until(lambda: self.find_window(title), timeout, "the X window %r" % title)
        wait_until(lambda: self.find_window(title) is None, timeout, "the X window %r to go" % title)
        return None

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen."""
        geometry = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return origin.x, origin.y, geometry.width, geometry.height


class ClipboardReader(Clipboard):
    """Reads what the program puts on the clipboard after a key, and only
    that: a copy shows as a new owner of the X clipboard, or the same owner
    with a new time of acquisition (the TIMESTAMP form that owners give), so
    a copy key that did nothing is told from one that copied an older text.

    Taking the clipboard first to see it taken back would race with Wine:
    it reads any new owner's content into the Windows clipboard, and a copy
    made while it does so can be lost."""

    def stamp(self):
        owner = self.conn.get_selection_owner(self.selection)
        if owner == X.NONE:
            return None
        value = self._convert("TIMESTAMP", 10.0)
        return owner.id, tuple(value) if value is not None else None

    def after(self, action, timeout=10.0):
        """Runs ``action`` (a copy key) and returns the text the program then
        put on the clipboard, or None if it put nothing new there within ``timeout``."""
        before = self.stamp()
        action()
        deadline = time.monotonic() + timeout
        while self.stamp() == before:
            if time.monotonic() > deadline:
                return None
            time.sleep(0.01)
        value = self.read("UTF8_STRING", timeout)
        return value.decode("utf-8", "replace") if value is not None else None
