#!/usr/bin/python3
"""Typing the net time in its short form, in the two modes that take it as
an input, and the error box for a part that does not read."""

from harness.case import BOX_TAIL, CALC_ARRIVEE, CALC_DEPART, TempolixCase, main


class NetTime(TempolixCase):

    def enter_arrival_then_net_focus(self, arrival="100000000"):
        """Mode CalcDepart with the arrival typed; the focus is left in EditNet."""
        self.select_mode(CALC_DEPART)
        self.assert_eventually(lambda: self.arrivee.focused, True, "CalcDepart puts the focus in EditArrivee")
        self.type(arrival)
        self.key("Return")
        self.assert_eventually(lambda: self.net.focused, True, "Enter in EditArrivee moves on to EditNet")

    def test_selecting_a_mode_greys_its_field_and_focuses_the_first_input(self):
        cases = [(CALC_DEPART, "depart", "arrivee"), (CALC_ARRIVEE, "arrivee", "depart")]
        for label, computed, first_input in cases:
            with self.subTest(label):
                self.select_mode(label)
                self.assert_eventually(self.checked_modes, [label])
                computed, first_input = getattr(self, computed), getattr(self, first_input)
                self.assert_eventually(lambda: computed.enabled, False)
                self.assert_eventually(lambda: computed.text, "")
                self.assert_eventually(lambda: self.net.enabled, True)
                self.assert_eventually(lambda: first_input.focused, True)

    def test_net_time_gives_the_departure_or_the_arrival(self):
        cases = [
            # mode, input typed before the net time, computed field, its text
            (CALC_DEPART, "100000000", "depart", "09:58:54.750"),
            (CALC_ARRIVEE, "080000000", "arrivee", "08:01:05.250"),
        ]
        for number, (label, other, computed, expected) in enumerate(cases):
            with self.subTest(label):
                if number:
                    self.start_program()
                self.select_mode(label)
                self.type(other)
                self.key("Return")
                self.assert_eventually(lambda: self.net.focused, True)
                computed = getattr(self, computed)
                # Nothing is computed before the second fraction digit.
                for chars, shown in (("1", "1"), (":05", "1:05"), (".", "1:05."), ("2", "1:05.2")):
                    self.type(chars)
                    self.assert_eventually(lambda: self.net.text, shown)
                    self.assertEqual(computed.text, "", "after typing %r" % self.net.text)
                self.type("5")
                self.assert_eventually(lambda: self.net.text, "1:05.25")
                self.assert_eventually(lambda: computed.text, expected)

    def test_short_forms_of_the_net_time(self):
        # Arrival 10:00:00.000; the two fraction digits are hundredths.
        cases = [("5.20", "09:59:54.800"), ("0.05", "09:59:59.950"), ("0.55", "09:59:59.450"),
                 ("90.00", "09:58:30.000"), ("1:02:03.45", "08:57:56.550"),
                 ("11:00:00.00", "-01:00:00.000"),
                 ("&7.25", "09:59:52.750")]      # '&' marks base 8 (AZERTY: unshifted key 1)
        for number, (net, departure) in enumerate(cases):
            with self.subTest(net=net):
                if number:
                    self.start_program()
                self.enter_arrival_then_net_focus()
                self.type(net)
                self.assert_eventually(self.texts, (departure, "10:00:00.000", net))

    def test_third_fraction_digit_is_taken_off_and_the_shortened_text_counts(self):
        self.enter_arrival_then_net_focus()
        self.type("1.25")
        self.assert_eventually(lambda: self.depart.text, "09:59:58.750")
        self.key("Left")
        self.type("7")            # '1.275': the last character goes, '1.27' is read
        self.assert_eventually(lambda: self.net.text, "1.27")
        self.assert_eventually(lambda: self.depart.text, "09:59:58.730")
        self.type("9")            # the caret went to the end: '1.279' -> '1.27', nothing changes
        self.assertEqual(self.net.text, "1.27")
        self.assertEqual(self.depart.text, "09:59:58.730")

    def test_enter_in_the_net_field_goes_back_to_the_other_input(self):
        self.enter_arrival_then_net_focus()
        self.type("5.25")
        self.key("Return")
        self.assert_eventually(lambda: self.arrivee.focused, True)
        self.assert_eventually(self.texts, ("09:59:54.750", "10:00:00.000", "5.25"))

    def test_a_part_that_does_not_read_shows_the_error_box(self):
        # text typed first, the character whose release fails, the message
        cases = [("1:", ".", '"" is an invalid integer.'),       # empty seconds item
                 ("1.5", "n", '"5n" is an invalid integer.'),    # 'n' passes the filter
                 ("&", ".", '"&" is an invalid integer.')]       # a base mark without digits
        for number, (before, failing, message) in enumerate(cases):
            with self.subTest(before + failing):
                if number:
                    self.start_program()
                self.enter_arrival_then_net_focus()
                self.type(before)
                self.keyboard.type(failing)
                box = self.app.wait_alert()
                self.assertEqual(box.title, "tempolix")
                self.assertEqual(box.message, message + BOX_TAIL)
                self.assertEqual(box.buttons, ["OK", "Cancel"])
                self.keyboard.key("Return")     # OK is the default button
                self.app.wait_no_alert()
                self.assert_eventually(self.texts, ("", "10:00:00.000", before + failing))

    def test_after_ok_the_window_goes_on_and_fails_again_at_the_next_release(self):
        self.enter_arrival_then_net_focus()
        self.type("1:")
        self.keyboard.type(".")
        self.app.wait_alert()
        self.keyboard.key("Return")
        self.app.wait_no_alert()
        self.assertTrue(self.program.running())
        self.assert_eventually(self.texts, ("", "10:00:00.000", "1:."))
        self.assertEqual(self.checked_modes(), [CALC_DEPART])

        # The release of Return after OK moved the focus on. Back in the field
        # (the first click selects its text), the release of any key, here End,
        # reads the same text again and fails again.
        self.keyboard.click(*self.net.centre())
        self.assert_eventually(lambda: self.net.focused, True)
        self.keyboard.key("End")
        box = self.app.wait_alert()
        self.assertTrue(box.message.startswith('""'), box.message)
        self.keyboard.key("Return")
        self.app.wait_no_alert()
        self.assertEqual(self.texts(), ("", "10:00:00.000", "1:."))    # unchanged by the second failure

    def test_cancel_in_the_error_box_ends_the_program_with_code_0(self):
        for number, answer in enumerate(("click Cancel", "Escape")):
            with self.subTest(answer):
                if number:
                    self.start_program()
                self.enter_arrival_then_net_focus()
                self.type("1:")
                self.keyboard.type(".")
                box = self.app.wait_alert()
                if answer == "Escape":
                    self.keyboard.key("Escape")
                else:
                    self.keyboard.click(*box.button("Cancel").centre())
                self.keyboard.target = None
                self.assertEqual(self.program.wait_exit(10), 0)


if __name__ == "__main__":
    main()
