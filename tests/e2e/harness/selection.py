"""Text offered to the program as another X client offers it: as the owner of
the CLIPBOARD or PRIMARY selection (what a paste or a middle click reads), or
as the source of a drag that is dropped on the program's window (XDND), text
or files as a file manager offers them.
"""

import threading
import time

from Xlib import X, Xatom, display as xdisplay, protocol

_TEXT_TARGETS = ("UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT")


def _as_text(text):
    return {name: text.encode("utf-8") for name in _TEXT_TARGETS}


class _Owner:
    """Answers the conversion requests for one selection with ``values``,
    bytes by target name."""

    def __init__(self, conn, window, selection, values):
        self.conn, self.window = conn, window
        self.values = {conn.intern_atom(name): data for name, data in values.items()}
        self.targets = list(self.values)
        self.selection = conn.intern_atom(selection)
        self.atom_targets = conn.intern_atom("TARGETS")

    def own(self):
        self.window.set_selection_owner(self.selection, X.CurrentTime)
        self.conn.sync()
        if self.conn.get_selection_owner(self.selection) != self.window:
            raise AssertionError("could not take the selection")

    def answer(self, event):
        if event.type != X.SelectionRequest or event.selection != self.selection:
            return False
        prop = event.property or event.target
        if event.target == self.atom_targets:
            event.requestor.change_property(prop, Xatom.ATOM, 32, [self.atom_targets] + self.targets)
        elif event.target in self.values:
            event.requestor.change_property(prop, event.target, 8, self.values[event.target])
        else:
            prop = X.NONE
        notify = protocol.event.SelectionNotify(time=event.time, requestor=event.requestor,
                                                selection=event.selection, target=event.target,
                                                property=prop)
        event.requestor.send_event(notify)
        self.conn.flush()
        return True


class SelectionOwner:
    """Owns ``selection`` ("CLIPBOARD" or "PRIMARY") with ``text`` until
    closed, answering from a thread of its own: the program asks while the
    test waits for it."""

    def __init__(self, display_name, selection, text):
        self.conn = xdisplay.Display(display_name)
        self.window = self.conn.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self._owner = _Owner(self.conn, self.window, selection, _as_text(text))
        self._owner.own()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stop.is_set():
            while self.conn.pending_events():
                self._owner.answer(self.conn.next_event())
            time.sleep(0.002)

    def close(self):
        self._stop.set()
        self._thread.join()
        self.conn.close()


def drop_text(display_name, target, x, y, text, timeout=10.0):
    """Drags ``text`` from a window of our own and drops it on the X window
    ``target`` at root position (x, y), by the XDND protocol (version 5).
    Returns whether the target accepted the drop."""
    values = _as_text(text)
    return _drop(display_name, target, x, y, {name: values[name] for name in _TEXT_TARGETS[:3]}, timeout)[0]


def drop_files(display_name, target, x, y, paths, timeout=10.0):
    """Drops files as a file manager drags them: their URIs, and their paths
    as text, offered for a copy, a move or a link. Returns whether the
    target accepted the drop, and the name of the action it took."""
    from urllib.parse import quote
    uris = "".join("file://%s\r\n" % quote(path) for path in paths).encode("utf-8")
    text = "\n".join(paths).encode("utf-8")
    return _drop(display_name, target, x, y, {"text/uri-list": uris, "text/plain;charset=utf-8": text,
                                               "UTF8_STRING": text}, timeout,
                 actions=("XdndActionCopy", "XdndActionMove", "XdndActionLink"))


def _drop(display_name, target, x, y, values, timeout, actions=("XdndActionCopy",)):
    conn = xdisplay.Display(display_name)
    try:
        source = conn.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        owner = _Owner(conn, source, "XdndSelection", values)
        owner.own()
        atom = conn.intern_atom
        target = conn.create_resource_object("window", target.id)

        def send(name, data):
            message = protocol.event.ClientMessage(window=target, client_type=atom(name),
                                                   data=(32, [source.id] + data))
            target.send_event(message, event_mask=0)
            conn.flush()

        def wait_for(name):
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                while conn.pending_events():
                    event = conn.next_event()
                    if owner.answer(event):
                        continue
                    if event.type == X.ClientMessage and event.client_type == atom(name):
                        return event
                time.sleep(0.002)
            raise AssertionError("no %s from the drop target within %.0f s" % (name, timeout))

        types = list(owner.targets)
        if len(actions) > 1:
            # The actions offered beside the proposed one, as XDND lists them.
            source.change_property(atom("XdndActionList"), Xatom.ATOM, 32, [atom(name) for name in actions])
        send("XdndEnter", [5 << 24] + types)
        send("XdndPosition", [0, (int(x) << 16) | int(y), X.CurrentTime, atom(actions[0])])
        status = wait_for("XdndStatus")
        if not status.data[1][1] & 1:
            send("XdndLeave", [0, 0, 0, 0])
            return False, None
        send("XdndDrop", [0, X.CurrentTime, 0, 0])
        finished = wait_for("XdndFinished")
        action = finished.data[1][2]
        return bool(finished.data[1][1] & 1), conn.get_atom_name(action) if action else None
    finally:
        conn.close()
