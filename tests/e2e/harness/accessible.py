"""Reads the program's window over AT-SPI.

The client library caches names, states and children; the cache is switched
off for the program so that every read asks the program itself.
"""

import collections

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

from .session import wait_until  # noqa: E402

_initialised = False


def _init():
    global _initialised
    if not _initialised:
        Atspi.init()
        _initialised = True


def _children(node):
    try:
        count = node.get_child_count()
    except Exception:
        return []
    children = []
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except Exception:
            continue
        if child is not None:
            children.append(child)
    return children


def _walk(node):
    yield node
    for child in _children(node):
        yield from _walk(child)


# Roles whose name AT-SPI changed: AT-SPI 2.56 calls a push button
# "button". The harness names them as before, read from the role itself.
_ROLE_NAMES = {Atspi.Role.PUSH_BUTTON: "push button"}


def _role(node):
    try:
        return _ROLE_NAMES.get(node.get_role()) or node.get_role_name()
    except Exception:
        return ""


def _name(node):
    try:
        return node.get_name() or ""
    except Exception:
        return ""


def _has(node, state):
    return node.get_state_set().contains(state)


class Control:
    """One control of the window, read afresh at every call."""

    def __init__(self, node):
        self.node = node

    @property
    def name(self):
        return _name(self.node)

    @property
    def role(self):
        return _role(self.node)

    @property
    def text(self):
        text = self.node.get_text_iface()
        if text is None:
            return _name(self.node)
        # The Text interface's own method: AT-SPI 2.56 gives the accessible a
        # get_text() of its own (returning the interface), which PyGObject
        # then calls in its place.
        return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text))

    @property
    def description(self):
        try:
            return self.node.get_description() or ""
        except Exception:
            return ""

    @property
    def enabled(self):
        return _has(self.node, Atspi.StateType.ENABLED)

    @property
    def focused(self):
        return _has(self.node, Atspi.StateType.FOCUSED)

    @property
    def active(self):
        return _has(self.node, Atspi.StateType.ACTIVE)

    @property
    def checked(self):
        return _has(self.node, Atspi.StateType.CHECKED)

    def centre(self):
        box = self.node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2

    def extents(self):
        """(x, y, width, height) on the screen."""
        box = self.node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

    def character_extents(self, offset):
        """(x, y, width, height) on the screen of one character of the text."""
        box = Atspi.Text.get_character_extents(self.node.get_text_iface(), offset, Atspi.CoordType.SCREEN)
        return box.x, box.y, box.width, box.height

    def __repr__(self):
        return "<%s %r>" % (self.role, self.name)


class Alert(Control):
    """A message box: its title, its text and its buttons."""

    @property
    def title(self):
        return self.name

    @property
    def message(self):
        # The box's own label holds the message; other labels are icons.
        texts = [Control(node).text for node in _walk(self.node)
                 if node is not self.node and _role(node) == "label" and Control(node).text]
        return max(texts, key=len) if texts else ""

    @property
    def buttons(self):
        return [_name(node) for node in _walk(self.node) if _role(node) == "push button"]

    def button(self, name):
        for node in _walk(self.node):
            if _role(node) == "push button" and _name(node) == name:
                return Control(node)
        raise LookupError("no button %r in the box; it has %s" % (name, self.buttons))


class Application:
    """The program's accessible application, found by its process id."""

    def __init__(self, pid, timeout=20.0, alive=lambda: True):
        _init()
        self.pid = pid

        def find():
            if not alive():
                raise AssertionError("the program ended before its window appeared")
            desktop = Atspi.get_desktop(0)
            for app in _children(desktop):
                try:
                    if app.get_process_id() == pid:
                        app.set_cache_mask(Atspi.Cache.NONE)
                        return app
                except Exception:
                    continue
            return None

        self.node = wait_until(find, timeout, "the program on the accessibility bus")

    def windows(self):
        return _children(self.node)

    def window(self, title, timeout=20.0):
        def find():
            for node in self.windows():
                # A QWidget window shows as "filler", a QMainWindow as "frame".
                if _name(node) == title and _role(node) != "alert":
                    return node
            return None
        return Window(wait_until(find, timeout, "the window %r" % title))

    def alerts(self):
        """The message boxes on screen (a closed box may stay in the tree, hidden)."""
        shown = []
        for node in self.windows():
            try:
                if _role(node) == "alert" and _has(node, Atspi.StateType.SHOWING):
                    shown.append(Alert(node))
            except Exception:
                continue  # closed and destroyed while we looked
        return shown

    def tooltips(self):
        """The texts of the tooltips on screen."""
        shown = []
        for node in self.windows():
            try:
                if _role(node) == "tool tip" and _has(node, Atspi.StateType.SHOWING):
                    shown.append(_name(node))
            except Exception:
                continue  # hidden and destroyed while we looked
        return shown

    def wait_no_alert(self, timeout=10.0):
        # A message box answers Return with an animated click: it closes
        # about 100 ms after the key, not while the key is handled.
        wait_until(lambda: not self.alerts(), timeout, "the error box to close")

    def wait_alert(self, timeout=10.0):
        """The error box, once it is shown and takes the keyboard."""
        def active_alert():
            for alert in self.alerts():
                if alert.active:
                    return alert
            return None
        return wait_until(active_alert, timeout, "an active error box")


class Window(Control):
    def find(self, role, name):
        for node in _walk(self.node):
            if _role(node) == role and _name(node) == name:
                return Control(node)
        raise LookupError("no %s named %r in the window; it has: %s" % (role, name, self.describe()))

    def focused_names(self):
        """Role and name of every control that has the keyboard focus."""
        return ["%s %r" % (_role(node), _name(node)) for node in _walk(self.node)
                if node is not self.node and _has(node, Atspi.StateType.FOCUSED)]

    def describe(self):
        return ", ".join("%s %r" % (_role(node), _name(node)) for node in _walk(self.node))


# text: the inserted or deleted text of a text change; start: where it begins.
Event = collections.namedtuple("Event", "type name role text start")


class EventRecorder:
    """The AT-SPI events of some types, from any application, as they arrive.

    Register before the program starts: the Qt bridge sends the events that
    it knows to have listeners, and a listener registered later may miss
    what the program does until it has heard of it. Events come in through
    the GLib main loop, which ``wait_for`` runs while it waits.
    """

    def __init__(self, *types):
        _init()
        self.events = []
        self._types = types
        self._listener = Atspi.EventListener.new(self._record)
        for event_type in types:
            self._listener.register(event_type)

    def _record(self, event):
        # The source is read now: it may be gone when the test looks.
        data = event.any_data
        self.events.append(Event(event.type, _name(event.source), _role(event.source),
                                 data if isinstance(data, str) else None, event.detail1))

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def clear(self):
        self.pump()
        self.events.clear()

    def wait_for(self, predicate, timeout=10.0, what="an accessibility event"):
        """The first event so far that satisfies ``predicate``, waiting for it."""
        def found():
            self.pump()
            return next((event for event in self.events if predicate(event)), None)
        return wait_until(found, timeout, what)

    def of(self, name):
        self.pump()
        return [event for event in self.events if event.name == name]

    def close(self):
        for event_type in self._types:
            self._listener.deregister(event_type)
