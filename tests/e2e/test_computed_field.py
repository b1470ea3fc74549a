#!/usr/bin/python3
"""The computed field as a screen reader and the clipboard meet it: the fields
by their names over AT-SPI, the computed one described as such, the events
that announce a new result or a new computed field, the error box as an
alert, and Ctrl+C copying the result to the X clipboard."""

from harness.case import (ARRIVEE, CALC_ARRIVEE, CALC_DEPART, CALC_NET, DEPART, MODES, NET,
                          TempolixCase, main)
from harness.session import wait_until

COMPUTED = "résultat calculé"
TOOLTIP = "Ctrl+C copie le résultat"
FIELD_OF_MODE = {CALC_DEPART: DEPART, CALC_ARRIVEE: ARRIVEE, CALC_NET: NET}
TEXT_CHANGED = "object:text-changed"
DESCRIPTION_CHANGED = "object:property-change:accessible-description"


class ComputedField(TempolixCase):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        from harness.clipboard import Clipboard
        cls.clipboard = Clipboard(cls.desktop.display)

    @classmethod
    def tearDownClass(cls):
        cls.clipboard.close()
        super().tearDownClass()

    def setUp(self):
        from harness.accessible import EventRecorder
        # Before the program starts, so that it knows of the listener from the outset.
        self.events = EventRecorder(TEXT_CHANGED, DESCRIPTION_CHANGED, "window:activate")
        self.addCleanup(self.events.close)
        super().setUp()

    def accessibility_only(self):
        if self.layout != "us":
            self.skipTest("the accessibility tree does not depend on the layout")

    def fields(self):
        return {DEPART: self.depart, ARRIVEE: self.arrivee, NET: self.net}

    def assert_marked(self, computed):
        for name, field in self.fields().items():
            self.assert_eventually(lambda: field.description, COMPUTED if name == computed else "",
                                   "description of %r" % name)
            self.assert_eventually(lambda: field.enabled, name != computed, "%r enabled" % name)

    def copy(self, expected):
        """Ctrl+C, then waits for ``expected`` in the clipboard as UTF8_STRING
        and checks that the STRING form holds the same bytes."""
        self.keyboard.control("c", after=self.assert_no_alert)
        utf8 = self.assert_eventually(lambda: self.clipboard.read("UTF8_STRING"), expected)
        self.assertEqual(self.clipboard.read("STRING"), utf8)
        return utf8

    # --- the accessibility tree -------------------------------------------------

    def test_fields_and_choices_by_their_names(self):
        self.accessibility_only()
        for name, field in self.fields().items():
            self.assertEqual((field.role, field.name), ("text", name))
        for label in MODES:
            self.assertEqual(self.radio(label).name, label)
        self.assert_marked(NET)

    def test_the_mark_follows_the_mode_and_each_move_is_announced(self):
        self.accessibility_only()
        previous = NET
        for label in (CALC_DEPART, CALC_ARRIVEE, CALC_NET):
            with self.subTest(label):
                computed = FIELD_OF_MODE[label]
                self.events.clear()
                self.select_mode(label)
                for name in (previous, computed):
                    self.events.wait_for(lambda e, name=name: e.type == DESCRIPTION_CHANGED and e.name == name,
                                         what="the description of %r to change" % name)
                self.assert_marked(computed)
                # Qt sends the events in the order of the fields; the third
                # field, whose description stayed empty, was not announced.
                unchanged = ({DEPART, ARRIVEE, NET} - {previous, computed}).pop()
                self.assertEqual([e for e in self.events.of(unchanged) if e.type == DESCRIPTION_CHANGED], [])
                previous = computed

    def test_the_greyed_computed_field_shows_its_tooltip(self):
        self.accessibility_only()
        for label, field in ((CALC_NET, self.net), (CALC_DEPART, self.depart)):
            with self.subTest(label):
                if label != CALC_NET:
                    self.select_mode(label)
                self.assert_eventually(lambda: field.enabled, False)
                x, y = field.centre()
                self.keyboard.point(x - 1, y)
                self.keyboard.point(x, y)
                wait_until(lambda: self.app.tooltips() == [TOOLTIP], 10, "the tooltip of %r" % field.name)

    def test_a_new_result_is_announced_as_a_text_change(self):
        self.accessibility_only()
        self.type("08153025")
        self.events.wait_for(lambda e: e.name == DEPART and e.text == "5" and e.start == 10,
                             what="the last departure digit but one")
        self.assertEqual([e for e in self.events.of(NET) if e.type.startswith(TEXT_CHANGED)], [],
                         "nothing computed yet")
        self.type("0")
        self.key("Return")
        self.type("100000000")
        inserted = self.events.wait_for(lambda e: e.name == NET and e.type.startswith(TEXT_CHANGED),
                                        what="a text change of the net field")
        self.assertEqual((inserted.type, inserted.text), (TEXT_CHANGED + ":insert", "01:44:29.75"))
        self.assert_eventually(lambda: self.net.text, "01:44:29.75")

        # Retyping the departure empties the computed field, and says so.
        self.events.clear()
        self.keyboard.click(*self.depart.centre())
        self.type("0")
        removed = self.events.wait_for(lambda e: e.name == NET, what="the net field to be emptied")
        self.assertEqual((removed.type, removed.text), (TEXT_CHANGED + ":delete", "01:44:29.75"))
        self.assert_eventually(lambda: self.net.text, "")

    def test_the_error_box_is_an_alert_that_takes_the_keyboard(self):
        self.accessibility_only()
        self.select_mode(CALC_DEPART)
        self.type("100000000")
        self.key("Return")
        self.type("1:")
        self.events.clear()
        self.keyboard.type(".")
        activated = self.events.wait_for(lambda e: e.type == "window:activate", what="a window to be activated")
        self.assertEqual((activated.role, activated.name), ("alert", "tempolix"))
        self.assertEqual(self.app.wait_alert().role, "alert")
        self.keyboard.key("Return")
        self.app.wait_no_alert()

    # --- Ctrl+C -------------------------------------------------------------------

    def test_ctrl_c_without_a_selection_copies_the_result(self):
        cases = [
            # mode, keys of the first input, keys of the second, computed field, result
            (CALC_NET, "081530250", "100000000", "net", "01:44:29.75"),
            (CALC_NET, "100000000", "095959500", "net", "-00.50"),
            (CALC_DEPART, "000001000", "1.50", "depart", "-00.500"),
        ]
        for number, (label, first, second, computed, result) in enumerate(cases):
            with self.subTest(result):
                if number:
                    self.start_program()
                if label != CALC_NET:
                    self.select_mode(label)
                self.type(first)
                self.key("Return")
                self.type(second)
                self.assert_eventually(lambda: getattr(self, computed).text, result)
                texts = self.texts()
                # Plain ASCII: the minus sign is the hyphen-minus 0x2d.
                self.assertEqual(self.copy(result.encode("ascii")), result.encode("ascii"))
                self.assertEqual(self.texts(), texts, "Ctrl+C typed nothing")

    def test_ctrl_c_in_the_selector_copies_the_result(self):
        self.type("081530250")
        self.key("Return")
        self.type("100000000")
        self.assert_eventually(lambda: self.net.text, "01:44:29.75")
        # Shift+Tab twice, from EditArrivee back to the selected choice.
        self.keyboard.tap(23, shift=True)
        self.keyboard.tap(23, shift=True)
        self.assert_eventually(self.window.focused_names, ["radio button %r" % CALC_NET])
        self.assertEqual(self.copy(b"01:44:29.75"), b"01:44:29.75")
        self.assertEqual(self.checked_modes(), [CALC_NET])

    def test_ctrl_c_with_a_selection_copies_the_selection(self):
        self.type("081530250")
        self.key("Return")
        self.type("100000000")
        self.assert_eventually(self.texts, ("08:15:30.250", "10:00:00.000", "01:44:29.75"))
        self.keyboard.click(*self.depart.centre())      # the first click selects the whole text
        self.assertEqual(self.copy(b"08:15:30.250"), b"08:15:30.250")
        self.assertEqual(self.texts(), ("08:15:30.250", "10:00:00.000", "01:44:29.75"))

    def test_ctrl_c_without_a_result_leaves_the_clipboard_alone(self):
        self.type("0815")
        self.assert_eventually(lambda: self.depart.text, "08:15")
        self.keyboard.control("c", after=self.assert_no_alert)
        self.assertFalse(self.clipboard.owned(), "the program took the clipboard with nothing to put there")
        self.assertEqual(self.depart.text, "08:15")


if __name__ == "__main__":
    main()
