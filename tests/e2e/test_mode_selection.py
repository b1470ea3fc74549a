#!/usr/bin/python3
"""Changing the computed quantity with the mode selector, by mouse and keyboard."""

from harness.case import (CALC_ARRIVEE, CALC_DEPART, CALC_NET, TempolixCase, main)


class ModeSelection(TempolixCase):
    layouts = ("us",)   # the layout plays no part in choosing a mode

    def enter_departure_and_arrival(self, departure, arrival, net):
        self.type(departure)
        self.key("Return")
        self.type(arrival)
        self.assert_eventually(lambda: self.net.text, net)

    def test_a_new_mode_computes_at_once_from_the_stored_times(self):
        self.enter_departure_and_arrival("081530250", "100000000", "01:44:29.75")
        self.assertEqual(self.net.text, "01:44:29.75")
        # mode, computed field, its text, the field that takes the focus
        steps = [(CALC_DEPART, "depart", "08:15:30.250", "arrivee"),
                 (CALC_ARRIVEE, "arrivee", "10:00:00.000", "depart"),
                 (CALC_NET, "net", "01:44:29.75", "depart")]
        for label, computed, text, focused in steps:
            self.select_mode(label)
            self.assert_eventually(self.checked_modes, [label])
            self.assert_eventually(lambda: getattr(self, computed).text, text, "computed after selecting %r" % label)
            for name in ("depart", "arrivee", "net"):
                self.assert_eventually(lambda: getattr(self, name).enabled, name != computed,
                                       "%s enabled after selecting %r" % (name, label))
            self.assert_eventually(self.window.focused_names, ["text %r" % getattr(self, focused).name])

    def test_a_negative_stored_net_time_is_not_an_entered_one(self):
        self.enter_departure_and_arrival("100000000", "095959500", "-00.50")
        self.assertEqual(self.net.text, "-00.50")
        self.select_mode(CALC_DEPART)
        self.assert_eventually(self.texts, ("", "09:59:59.500", "-00.50"))
        self.assert_eventually(lambda: self.depart.enabled, False)

    def test_clicking_the_selected_choice_changes_nothing(self):
        self.enter_departure_and_arrival("081530250", "100000000", "01:44:29.75")
        # Nothing is to change from here on: the click's ping barrier, then the checks.
        self.keyboard.click(*self.radio(CALC_NET).centre())
        self.assert_no_alert()
        self.assertEqual(self.checked_modes(), [CALC_NET])
        self.assertEqual(self.texts(), ("08:15:30.250", "10:00:00.000", "01:44:29.75"))
        self.assertFalse(self.net.enabled)

    def test_arrow_keys_in_the_selector_change_the_mode(self):
        self.keyboard.tap(23, shift=True)       # Shift+Tab: back to the selected choice
        self.assert_eventually(self.window.focused_names, ["radio button %r" % CALC_NET])
        self.key("Up")
        self.assert_eventually(self.checked_modes, [CALC_ARRIVEE])
        self.assert_eventually(lambda: self.arrivee.enabled, False)
        self.assert_eventually(lambda: self.net.enabled, True)
        self.assert_eventually(lambda: self.depart.focused, True, "the new mode focuses its first input field")


if __name__ == "__main__":
    main()
