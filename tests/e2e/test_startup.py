#!/usr/bin/python3
"""Start-up state of the window, the order of Tab, and closing the window."""

from harness.case import ARRIVEE, CALC_NET, DEPART, TempolixCase, main


class StartUp(TempolixCase):
    layouts = ("us",)   # nothing here depends on the keyboard layout

    def test_comes_up_computing_the_net_time_with_the_focus_in_the_departure(self):
        self.assertEqual(self.checked_modes(), [CALC_NET])
        self.assertEqual(self.texts(), ("", "", ""))
        self.assertTrue(self.depart.enabled)
        self.assertTrue(self.arrivee.enabled)
        self.assertFalse(self.net.enabled, "the computed field must be greyed")
        self.assertTrue(self.depart.focused)
        self.assertFalse(self.arrivee.focused)
        self.assert_no_alert()

    def test_window_opens_at_its_stored_place_and_size(self):
        # No window manager here, so the X window is the inner area itself,
        # placed where the program asked: not centred, not moved.
        window = self.keyboard.target
        origin = window.translate_coords(self.keyboard.root, 0, 0)
        geometry = window.get_geometry()
        self.assertEqual((-origin.x, -origin.y, geometry.width, geometry.height),
                         (1173, 244, 333, 146))

    def test_tab_goes_round_the_enabled_controls(self):
        # Tab order: the selected choice, EditDepart, EditArrivee, EditNet;
        # the greyed EditNet is left out.
        expected = ["text %r" % ARRIVEE, "radio button %r" % CALC_NET,
                    "text %r" % DEPART, "text %r" % ARRIVEE]
        for step, name in enumerate(expected, 1):
            self.key("Tab")
            self.assert_eventually(self.window.focused_names, [name], "after Tab number %d" % step)
        self.assertEqual(self.texts(), ("", "", ""))

    def test_closing_the_window_ends_the_program_with_code_0(self):
        for number, (state, keys) in enumerate((("untouched", ""), ("after an entry", "081530250"))):
            with self.subTest(state):
                if number:
                    self.start_program()
                self.type(keys)
                self.keyboard.request_close(self.keyboard.target)
                self.keyboard.target = None
                self.assertEqual(self.program.wait_exit(10), 0, self.program.output())


if __name__ == "__main__":
    main()
