"""Reads the X CLIPBOARD selection as another program would paste it.

The owner (the program under test) answers a conversion request from its event
loop; the answer is a SelectionNotify to a small window of our own, the data a
property of that window.
"""

import time

from Xlib import X, display as xdisplay


class Clipboard:
    def __init__(self, display_name):
        self.conn = xdisplay.Display(display_name)
        self.window = self.conn.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.selection = self.conn.intern_atom("CLIPBOARD")
        self.property = self.conn.intern_atom("TEMPOLIX_E2E_PASTE")

    def close(self):
        self.conn.close()

    def owned(self):
        return self.conn.get_selection_owner(self.selection) != X.NONE

    def targets(self, timeout=10.0):
        """The names of the forms the owner offers, [] when nobody owns the clipboard."""
        atoms = self._convert("TARGETS", timeout)
        return [self.conn.get_atom_name(atom) for atom in atoms] if atoms is not None else []

    def read(self, target="UTF8_STRING", timeout=10.0):
        """The clipboard's bytes in the form ``target``; None when nobody owns
        the clipboard or the owner refuses that form."""
        value = self._convert(target, timeout)
        return bytes(value) if value is not None else None

    def _convert(self, target, timeout):
        if not self.owned():
            return None
        self.window.delete_property(self.property)
        self.window.convert_selection(self.selection, self.conn.intern_atom(target), self.property,
                                      X.CurrentTime)
        self.conn.flush()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.conn.pending_events():
                event = self.conn.next_event()
                if event.type != X.SelectionNotify or event.selection != self.selection:
                    continue
                if event.property == X.NONE:
                    return None
                prop = self.window.get_full_property(self.property, X.AnyPropertyType)
                self.window.delete_property(self.property)
                return prop.value if prop is not None else None
            time.sleep(0.002)
        raise AssertionError("the clipboard's owner did not answer within %.0f s" % timeout)
