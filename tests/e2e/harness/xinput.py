"""Keyboard and pointer input through XTEST, one event at a time.

Each check looks at what one key did, so after every event we make sure the
program has handled it before sending the next (burst() is the exception: it
types as a keyboard wedge does, with no wait at all): a _NET_WM_PING sent to
its window is answered from the program's event loop after the events queued
before it, and a second ping answers after the key events that the first
batch queued inside Qt have been delivered.
"""

import time

import Xlib.error
from Xlib import X, XK, display as xdisplay, protocol
from Xlib.ext import xtest

SHIFT = 50          # Shift_L
CONTROL = 37        # Control_L
NUM_LOCK = 77

# Physical keys (evdev code + 8). The digit row types digits on the US
# layout and &é"'(-è_çà on the French one unless Shift is down.
DIGIT_ROW = {str(d): 9 + d for d in range(1, 10)}
DIGIT_ROW["0"] = 19
KEYPAD = {"0": 90, "1": 87, "2": 88, "3": 89, "4": 83, "5": 84,
          "6": 85, "7": 79, "8": 80, "9": 81, ".": 91}
NAMED = {"Escape": 9, "Return": 36, "KP_Enter": 104, "BackSpace": 22, "Tab": 23,
         "Delete": 119, "Left": 113, "Right": 114, "Up": 111, "Down": 116,
         "Home": 110, "End": 115, "Menu": 135}


class Keyboard:
    def __init__(self, display_name):
        self.conn = xdisplay.Display(display_name)
        if not self.conn.has_extension("XTEST"):
            raise RuntimeError("the X server has no XTEST extension")
        self.root = self.conn.screen().root
        # The server repeats a key held past its repeat delay (660 ms on
        # Xvfb); under load the wait between a press and its release can be
        # that long, and a digit typed once then arrived three times. So
        # repetition goes off on this private server; a test that holds a key
        # on purpose switches it on for itself (set_auto_repeat).
        self.conn.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOff)
        self.conn.sync()
        # Qt answers a ping by sending it to the root window for StructureNotify.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.target = None
        # Reads what the window shows (a comparable value), or None.
        self.observe = None
        self.alive = lambda: True       # whether the program still runs
        self._ping_serial = 0
        self._errors = []
        self.conn.set_error_handler(self._x_error)
        self.atoms = {name: self.conn.intern_atom(name) for name in
                      ("WM_PROTOCOLS", "_NET_WM_PING", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING")}

    def close(self):
        self.conn.close()

    def _x_error(self, error, request):
        # A ping can reach a window that the program has just destroyed
        # (Cancel in the error box ends it); any other error is a fault,
        # reported by the next settle().
        if not isinstance(error, Xlib.error.BadWindow):
            self._errors.append(error)

    # --- finding the program's window -------------------------------------------

    def find_window(self, title):
        """The mapped top-level window whose _NET_WM_NAME is ``title``, or None."""
        for child in self.root.query_tree().children:
            try:
                if child.get_attributes().map_state != X.IsViewable:
                    continue
                prop = child.get_full_property(self.atoms["_NET_WM_NAME"], self.atoms["UTF8_STRING"])
            except Exception:
                continue
            if prop is not None and prop.value.decode("utf-8", "replace") == title:
                return child
        return None

    def input_focus(self):
        return self.conn.get_input_focus().focus

    # --- synchronising with the program ------------------------------------------

    def settle(self, timeout=10.0, observed=False):
        """Returns once the program has most likely handled every event sent
        so far: a barrier between keys, and the wait before a check that a key
        changed nothing.

        Qt answers a ping as soon as it reads it, but hands key events to the
        widgets a little later, from its queue of window-system events; under
        load a ping can come back before the key reached its field. With
        ``observed``, settle also waits until what ``observe`` reads of the
        window stays the same across a further ping. Two equal readings also
        come from a key that has not arrived yet, so this proves nothing about
        a change: a check that expects one polls for its value
        (``TempolixCase.assert_eventually``)."""
        self.conn.sync()
        if self._errors:
            errors, self._errors = self._errors, []
            raise AssertionError("X errors: %s" % errors)
        if self.target is None:
            return
        self._ping(timeout)
        self._ping(timeout)
        if not observed or self.observe is None:
            return
        deadline = time.monotonic() + timeout
        seen = self._observation()
        while time.monotonic() < deadline:
            self._ping(timeout)
            now = self._observation()
            if now == seen:
                return
            seen = now
        raise AssertionError("the window kept changing for %.0f s after a key" % timeout)

    def _observation(self):
        if not self.alive():
            return None
        try:
            return self.observe()
        except Exception:  # the program ended, or a widget went away meanwhile
            return None

    def _ping(self, timeout):
        self._ping_serial = (self._ping_serial + 1) & 0x7FFFFFFF or 1
        serial = self._ping_serial
        ping = protocol.event.ClientMessage(
            window=self.target, client_type=self.atoms["WM_PROTOCOLS"],
            data=(32, [self.atoms["_NET_WM_PING"], serial, self.target.id, 0, 0]))
        self.target.send_event(ping, event_mask=0)
        self.conn.flush()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.alive():
                return
            while self.conn.pending_events():
                event = self.conn.next_event()
                if (event.type == X.ClientMessage and event.client_type == self.atoms["WM_PROTOCOLS"]
                        and event.data[1][0] == self.atoms["_NET_WM_PING"]
                        and event.data[1][1] == serial):
                    return
            time.sleep(0.001)
        raise AssertionError("the program did not answer within %.0f s (hung, or ended)" % timeout)

    # --- keys ----------------------------------------------------------------------

    def _fake(self, event_type, detail):
        xtest.fake_input(self.conn, event_type, detail)
        # A release runs the field's handler: wait for what it shows.
        self.settle(observed=event_type == X.KeyRelease)

    def tap(self, keycode, shift=False, after=None, control=False):
        """Presses and releases one physical key, with Shift and Control around
        it if asked. ``after`` runs once the release has been handled (a check
        between keys)."""
        down = []
        try:
            for code in ([CONTROL] if control else []) + ([SHIFT] if shift else []) + [keycode]:
                down.append(code)
                self._fake(X.KeyPress, code)
            while down:
                self._fake(X.KeyRelease, down.pop())
        except BaseException:
            # Leave no key held down for the next test on this server.
            for code in reversed(down):
                xtest.fake_input(self.conn, X.KeyRelease, code)
            self.conn.sync()
            raise
        if after is not None:
            after()

    def key(self, name, after=None):
        self.tap(NAMED[name], after=after)

    def control(self, char, after=None):
        """Ctrl with the key that types ``char`` on the current layout, as Ctrl+C."""
        keycode, shift = self.keycode_for(char)
        self.tap(keycode, shift=shift, after=after, control=True)

    def keycode_for(self, char):
        """The physical key and Shift state that type ``char`` on the current layout."""
        keysym = ord(char) if char.isprintable() and ord(char) < 0x100 else XK.string_to_keysym(char)
        best = None
        for keycode, index in self.conn.keysym_to_keycodes(keysym):
            if index in (0, 1) and (best is None or index < best[1]):
                best = (keycode, index)
        if best is None:
            raise ValueError("no key types %r on this layout" % char)
        return best[0], best[1] == 1

    def type(self, text, after=None):
        """Types ``text`` character by character with the keys of the current layout."""
        for char in text:
            keycode, shift = self.keycode_for(char)
            self.tap(keycode, shift=shift, after=after)

    def digit_row(self, digits, shift, after=None):
        for digit in digits:
            self.tap(DIGIT_ROW[digit], shift=shift, after=after)

    def keypad(self, text, after=None):
        for char in text:
            self.tap(KEYPAD[char], after=after)

    def burst(self, text, keypad=False):
        """Types ``text`` with no wait at all between the keys, as a keyboard
        wedge (a timing device, a barcode reader) does: a release and the next
        press of the same key get the same server timestamp. With ``keypad``,
        the digits and '.' of the keypad. Waits for the program afterwards."""
        for char in text:
            keycode, shift = (KEYPAD[char], False) if keypad else self.keycode_for(char)
            if shift:
                xtest.fake_input(self.conn, X.KeyPress, SHIFT)
            xtest.fake_input(self.conn, X.KeyPress, keycode)
            xtest.fake_input(self.conn, X.KeyRelease, keycode)
            if shift:
                xtest.fake_input(self.conn, X.KeyRelease, SHIFT)
        self.settle(observed=True)

    def set_auto_repeat(self, on):
        """Switches the server's repetition of held keys on or off."""
        self.conn.change_keyboard_control(auto_repeat_mode=X.AutoRepeatModeOn if on else X.AutoRepeatModeOff)
        self.conn.sync()

    def press(self, keycode):
        """Presses a key and leaves it down (see release)."""
        self._fake(X.KeyPress, keycode)

    def release(self, keycode):
        self._fake(X.KeyRelease, keycode)

    def num_lock_on(self):
        return bool(self.root.query_pointer().mask & X.Mod2Mask)

    def set_num_lock(self, on):
        if self.num_lock_on() != on:
            self.tap(NUM_LOCK)
        if self.num_lock_on() != on:
            raise AssertionError("Num Lock did not switch %s" % ("on" if on else "off"))

    # --- pointer and window --------------------------------------------------------

    def point(self, x, y):
        """Moves the pointer there, without a click."""
        xtest.fake_input(self.conn, X.MotionNotify, x=int(x), y=int(y))
        self.settle()

    def click(self, x, y):
        self.point(x, y)
        self._fake(X.ButtonPress, 1)
        self._fake(X.ButtonRelease, 1)

    def button_click(self, x, y, button):
        """A click of a mouse button (1 left, 2 middle, 3 right) there."""
        self.point(x, y)
        self._fake(X.ButtonPress, button)
        self._fake(X.ButtonRelease, button)

    def request_close(self, window):
        """Asks the window to close as a window manager's close button does."""
        message = protocol.event.ClientMessage(
            window=window, client_type=self.atoms["WM_PROTOCOLS"],
            data=(32, [self.atoms["WM_DELETE_WINDOW"], X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=0)
        self.conn.sync()
