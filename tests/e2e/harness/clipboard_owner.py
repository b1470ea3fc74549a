"""Puts text on the X CLIPBOARD as a spreadsheet does when it copies: a
window of our own owns the selection and answers the program's requests
from a thread of its own until ``close()``."""

import threading

from Xlib import X, Xatom, display as xdisplay, protocol


class ClipboardOwner:
    def __init__(self, display_name, text):
        self.conn = xdisplay.Display(display_name)
        self.data = text.encode("utf-8")
        atom = self.conn.intern_atom
        self.selection = atom("CLIPBOARD")
        self.targets = atom("TARGETS")
        self.forms = {atom("UTF8_STRING"), atom("text/plain;charset=utf-8"), Xatom.STRING}
        self.window = self.conn.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.window.set_selection_owner(self.selection, X.CurrentTime)
        self.conn.sync()
        if self.conn.get_selection_owner(self.selection) != self.window:
            raise RuntimeError("could not take the clipboard")
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stop.is_set():
            while self.conn.pending_events():
                event = self.conn.next_event()
                if event.type == X.SelectionRequest:
                    self._answer(event)
            self._stop.wait(0.002)

    def _answer(self, request):
        prop = request.property or request.target
        if request.target == self.targets:
            request.requestor.change_property(prop, Xatom.ATOM, 32, [self.targets, *self.forms])
        elif request.target in self.forms:
            request.requestor.change_property(prop, request.target, 8, self.data)
        else:
            prop = X.NONE
        notify = protocol.event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=prop)
        request.requestor.send_event(notify, event_mask=0)
        self.conn.flush()

    def close(self):
        self._stop.set()
        self._thread.join()
        self.conn.close()
