#!/usr/bin/python3
"""Ways text reaches a field besides typing by hand: keys sent with no delay
(a keyboard wedge) or held down, a dead key, and text that comes with no key
at all (a paste from the context menu, a middle click, a drop)."""

import subprocess

from Xlib import X

from harness.case import CALC_ARRIVEE, TempolixCase, main
from harness.selection import SelectionOwner, drop_text
from harness.session import wait_until
from harness.xinput import SHIFT

DEAD_CIRCUMFLEX = 34   # AZERTY: the key right of P
RIGHT_ALT = 108        # the Compose key with the option compose:ralt

# Qt does not publish its popup menus over AT-SPI, so the context menu's Paste
# is found by its place: the field's menu lists Undo, Redo, a separator, Cut,
# Copy, Paste, Delete, a separator and Select All, and this height into the
# menu lies on Paste under Qt's default style (items about 20 px high). A
# click elsewhere shows as the wrong text in the field.
PASTE_OFFSET = 92


class InputPaths(TempolixCase):

    def wait_texts(self, expected, what):
        wait_until(lambda: self.texts() == expected, 10, "%s: %r (now %r)" % (what, expected, self.texts()))

    # --- keys with no delay, and held keys -------------------------------------------------

    def test_keys_sent_with_no_delay_count_like_typed_ones(self):
        # The window starts computing the net time, the focus in the departure.
        self.keyboard.burst("081500000")
        self.wait_texts(("08:15:00.000", "", ""), "the departure typed at once")
        self.key("Return")
        self.keyboard.burst("100000000")
        self.wait_texts(("08:15:00.000", "10:00:00.000", "01:45:00.00"), "the arrival typed at once")
        self.assert_no_alert()

    def test_keypad_keys_sent_with_no_delay(self):
        self.keyboard.set_num_lock(True)
        self.keyboard.burst("111111111", keypad=True)
        self.wait_texts(("11:11:11.111", "", ""), "the departure typed at once on the keypad")

    def test_held_key_counts_once_at_its_release(self):
        was_on = self.keyboard.conn.get_keyboard_control().global_auto_repeat == X.AutoRepeatModeOn
        self.addCleanup(self.keyboard.set_auto_repeat, was_on)
        self.type("08153025")
        self.assertEqual(self.depart.text, "08:15:30.25")
        self.keyboard.set_auto_repeat(True)
        keycode, shift = self.keyboard.keycode_for("0")
        held = ([SHIFT] if shift else []) + [keycode]
        try:
            for code in held:
                self.keyboard.press(code)
            # The server repeats the key: the twelfth character, then more.
            wait_until(lambda: len(self.depart.text) >= 15, 10, "the held key to repeat")
        finally:
            for code in reversed(held):
                self.keyboard.release(code)
        self.keyboard.settle(observed=True)
        # One release, at fifteen characters or more, where no rule applies:
        # had a repeat counted as a release, the twelfth character would have
        # completed the entry and the thirteenth moved on to the arrival.
        text = self.depart.text
        self.assertGreaterEqual(len(text), 15)
        self.assertEqual(text, "08:15:30.25" + "0" * (len(text) - 11))
        self.assertTrue(self.depart.focused)
        self.assertEqual(self.arrivee.text, "")

    # --- dead keys ------------------------------------------------------------------------------

    def test_dead_circumflex_then_e_inserts_nothing(self):
        if self.layout != "fr":
            self.skipTest("the US layout has no dead keys")
        self.select_mode(CALC_ARRIVEE)
        self.type("081530250")
        self.key("Return")
        self.type("1.")
        self.keyboard.tap(DEAD_CIRCUMFLEX, after=self.assert_no_alert)
        self.type("e")
        self.assertEqual(self.net.text, "1.")
        self.assert_no_alert()
        # In the departure too: its text stays as the key found it.
        self.key("Return")
        self.assertTrue(self.depart.focused)
        for char in "ae":
            self.keyboard.tap(DEAD_CIRCUMFLEX, after=self.assert_no_alert)
            self.type(char)
        self.assertEqual(self.depart.text, "08:15:30.250")
        self.assert_no_alert()

    def test_compose_key_characters_pass_the_filter(self):
        def keymap(*options):
            subprocess.run(["setxkbmap", "-display", self.desktop.display, self.layout, "-option", *options],
                           check=True, env=self.desktop.environment(with_bus=False))
        keymap("compose:ralt")
        self.addCleanup(keymap, "")
        # The program reads the new keymap; Compose 3 4 gives 3/4, which the
        # filter admits, and Compose 1 2 gives 1/2, which it refuses.
        self.start_program()
        self.keyboard.tap(RIGHT_ALT, after=self.assert_no_alert)
        self.type("34")
        self.assertEqual(self.depart.text, "\u00be")
        self.keyboard.tap(RIGHT_ALT, after=self.assert_no_alert)
        self.type("12")
        self.assertEqual(self.depart.text, "\u00be")
        self.assert_no_alert()

    # --- text with no key ----------------------------------------------------------------------

    def arrival_computed_then_net_erased(self):
        """Mode "l'Heure d'Arrivée", departure 08:15:30.250, net 1.25 typed
        (arrival 08:15:31.500), then the net field emptied by Ctrl+A and
        BackSpace: the arrival still shows 08:15:31.500."""
        self.select_mode(CALC_ARRIVEE)
        self.type("081530250")
        self.key("Return")
        self.type("1.25")
        self.assertEqual(self.arrivee.text, "08:15:31.500")
        self.keyboard.control("a", after=self.assert_no_alert)
        self.key("BackSpace")
        self.assertEqual(self.texts(), ("08:15:30.250", "08:15:31.500", ""))

    def popup_menu(self):
        """The geometry of the program's shown popup menu, or None."""
        for child in self.keyboard.root.query_tree().children:
            attributes = child.get_attributes()
            if (attributes.map_state == X.IsViewable and attributes.override_redirect
                    and child.get_wm_class() == ("tempolix", "tempolix")):
                return child.get_geometry()
        return None

    def offer(self, selection, text):
        owner = SelectionOwner(self.desktop.display, selection, text)
        self.addCleanup(owner.close)

    def test_paste_from_the_context_menu_computes(self):
        self.arrival_computed_then_net_erased()
        self.offer("CLIPBOARD", "2.50")
        self.keyboard.button_click(*self.net.centre(), button=3)
        menu = wait_until(self.popup_menu, 10, "the context menu")
        self.keyboard.click(menu.x + menu.width // 2, menu.y + PASTE_OFFSET)
        self.wait_texts(("08:15:30.250", "08:15:32.750", "2.50"), "the arrival after the pasted net time")
        self.assert_no_alert()

    def test_paste_from_the_context_menu_of_the_menu_key_computes(self):
        self.arrival_computed_then_net_erased()
        self.offer("CLIPBOARD", "2.50")
        self.key("Menu")
        wait_until(self.popup_menu, 10, "the context menu")
        # Undo (the erasure can be undone), then Paste: the arrows pass over
        # the separator and the greyed Redo, Cut and Copy.
        self.key("Down")
        self.key("Down")
        self.key("Return")
        self.wait_texts(("08:15:30.250", "08:15:32.750", "2.50"), "the arrival after the pasted net time")
        self.assert_no_alert()

    def test_middle_click_paste_computes(self):
        self.arrival_computed_then_net_erased()
        # Selecting the field's text made the program the owner of PRIMARY; take it back.
        self.offer("PRIMARY", "2.50")
        self.keyboard.button_click(*self.net.centre(), button=2)
        self.wait_texts(("08:15:30.250", "08:15:32.750", "2.50"), "the arrival after the middle click")
        self.assert_no_alert()

    def test_drop_computes(self):
        self.arrival_computed_then_net_erased()
        x, y = self.net.centre()
        self.assertTrue(drop_text(self.desktop.display, self.keyboard.target, x, y, "2.50"),
                        "the net field refused the drop")
        self.wait_texts(("08:15:30.250", "08:15:32.750", "2.50"), "the arrival after the drop")
        self.assert_no_alert()


if __name__ == "__main__":
    main()
