#!/usr/bin/python3
"""Typing departure and arrival times: separators put in as the digits come,
tens digits above 5 refused, completion, Enter and the thirteenth character."""

from harness.case import TempolixCase, main

# The text of the field after each digit of 081530250.
DEPARTURE_STEPS = ["0", "08", "08:1", "08:15", "08:15:3", "08:15:30", "08:15:30.2",
                   "08:15:30.25", "08:15:30.250"]


class DepartureAndArrival(TempolixCase):

    def digit_ways(self):
        """The ways this layout has of typing digits: (name, function typing a digit string)."""
        kb = self.keyboard
        ways = [("keypad, Num Lock on", lambda digits: kb.keypad(digits, after=self.assert_no_alert))]
        if self.layout == "us":
            ways.append(("digit row", lambda digits: kb.digit_row(digits, shift=False, after=self.assert_no_alert)))
        else:
            ways.append(("digit row with Shift", lambda digits: kb.digit_row(digits, shift=True, after=self.assert_no_alert)))
        return ways

    def test_departure_then_arrival_give_the_net_time(self):
        self.keyboard.set_num_lock(True)
        for number, (way, type_digits) in enumerate(self.digit_ways()):
            with self.subTest(way):
                if number:
                    self.start_program()
                for digit, expected in zip("081530250", DEPARTURE_STEPS):
                    type_digits(digit)
                    self.assert_eventually(lambda: self.depart.text, expected, "after the digit %s" % digit)
                self.assertEqual(self.net.text, "", "no arrival yet, so no net time shown")
                self.assertTrue(self.depart.focused, "the complete entry keeps the focus")

                self.key("Return")
                self.assert_eventually(lambda: self.arrivee.focused, True, "Enter moves on to EditArrivee")
                type_digits("100000000")
                self.assert_eventually(self.texts, ("08:15:30.250", "10:00:00.000", "01:44:29.75"))
                self.assertFalse(self.net.enabled)

                self.key("Return")
                self.assert_eventually(lambda: self.depart.focused, True,
                                       "Enter in EditArrivee goes back to EditDepart")
                self.assertEqual(self.texts(), ("08:15:30.250", "10:00:00.000", "01:44:29.75"))

    def test_unshifted_digit_row_writes_the_key_digit_at_the_separators(self):
        if self.layout != "fr":
            self.skipTest("the unshifted digit row types digits on this layout")
        # Unshifted, the AZERTY digit row types &é"'(-è_çà. The filter admits
        # '&' (key 1), the apostrophe (key 4) and '(' (key 5); at the lengths
        # where a separator goes in, the key's own digit replaces the character.
        kb = self.keyboard
        steps = [("08", True, "08"), ("1", False, "08:1"), ("5", True, "08:15"),
                 ("4", False, "08:15:4"), ("2", True, "08:15:42"), ("5", False, "08:15:42.5"),
                 ("00", True, "08:15:42.500")]
        for digits, shift, expected in steps:
            kb.digit_row(digits, shift=shift, after=self.assert_no_alert)
            self.assert_eventually(lambda: self.depart.text, expected,
                                   "after the digit row key(s) %s %s Shift" % (digits, "with" if shift else "without"))
        # The other unshifted digit-row characters are refused, so nothing is typed.
        self.key("Return")
        self.assert_eventually(lambda: self.arrivee.focused, True)
        kb.digit_row("2367890", shift=False, after=self.assert_no_alert)
        self.assertEqual(self.arrivee.text, "")

    def test_tens_digit_above_5_is_refused(self):
        self.type_checking(self.depart, [
            ("08", "08"), ("7", "08"), ("1", "08:1"), ("5", "08:15"), ("9", "08:15"),
            ("3", "08:15:3"), ("0", "08:15:30"), ("7", "08:15:30.7"), ("00", "08:15:30.700")])

    def test_typed_separators_are_not_doubled(self):
        # ':' is a key of its own only on AZERTY, where the handler leaves it
        # alone; '.' is a key of its own (US) or Shift with the ';' key (AZERTY).
        steps = [("08", "08")]
        if self.layout == "fr":
            steps += [(":", "08:"), ("15", "08:15"), (":", "08:15:"), ("30", "08:15:30")]
        else:
            steps += [("1530", "08:15:30")]
        steps += [(".", "08:15:30."), ("250", "08:15:30.250")]
        self.type_checking(self.depart, steps)

    def test_keypad_decimal_point_is_left_alone_after_the_seconds(self):
        self.keyboard.set_num_lock(True)
        self.type("08")
        self.keyboard.keypad("1530.250", after=self.assert_no_alert)
        self.assert_eventually(lambda: self.depart.text, "08:15:30.250")

    def test_thirteenth_digit_is_taken_off_and_the_focus_moves_on(self):
        self.type("081530250")
        self.type("9")
        self.assert_eventually(lambda: self.arrivee.focused, True)
        self.assertEqual(self.depart.text, "08:15:30.250")
        # The arrival field still computes from the departure converted before.
        self.type("100000000")
        self.assert_eventually(lambda: self.net.text, "01:44:29.75")

    def test_retyping_the_departure_clears_the_net_time(self):
        self.type("081530250")
        self.key("Return")
        self.type("100000000")
        self.assert_eventually(lambda: self.net.text, "01:44:29.75")
        self.key("Return")    # back to EditDepart, whose text is wholly selected
        self.type("0")
        self.assert_eventually(self.texts, ("0", "10:00:00.000", ""))
        self.type("90000000")
        self.assert_eventually(self.texts, ("09:00:00.000", "10:00:00.000", "01:00:00.00"))

    def test_arrival_before_departure_gives_a_negative_net_time(self):
        cases = [("100000000", "095959500", "-00.50"),
                 ("100000000", "085900000", "-01:01:00.00")]
        for number, (departure, arrival, net) in enumerate(cases):
            with self.subTest(departure=departure, arrival=arrival):
                if number:
                    self.start_program()
                self.type(departure)
                self.key("Return")
                self.type(arrival)
                self.assert_eventually(lambda: self.net.text, net)

    def test_backspace_and_delete_edit_without_rewriting(self):
        self.type_checking(self.depart, [("0815", "08:15")])
        self.key("Left")
        self.key("Left")          # caret between ':' and '1'
        self.key("Delete")
        self.assert_eventually(lambda: self.depart.text, "08:5")
        self.key("BackSpace")     # takes the ':' away; at length 3 Backspace rewrites nothing
        self.assert_eventually(lambda: self.depart.text, "085")
        self.key("End")
        self.key("BackSpace")
        self.assert_eventually(lambda: self.depart.text, "08")


if __name__ == "__main__":
    main()
