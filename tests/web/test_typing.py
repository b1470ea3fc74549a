#!/usr/bin/env python3
"""Typing into the page with real key events, on the US and the French
keyboard and on the keypad: the shared typed entries, the worked example with
Enter, the tens-digit refusal, the keystroke filter, the start-up state and
Tab's order."""

import unittest

import keyboard
from case import LAYOUTS, PageCase, typed_entries
from window import FIELDS


class Typing(PageCase):
    def enter(self, entry, layout, keypad):
        self.select_mode(entry['mode'])
        for field in ('first', 'second'):
            self.click(entry[field])
            self.type(layout, entry[field + '_keys'], keypad)
            self.assertEqual(self.text(entry[field]), entry[field + '_text'], field)
        self.assertEqual(self.text(entry['computed']), entry['computed_text'])
        self.assertNoBox()

    def test_shared_entries(self):
        for layout in LAYOUTS:
            for keypad in (False, True):
                for entry in typed_entries():
                    with self.subTest(layout=layout, keypad=keypad, entry=entry['name']):
                        self.window.reload()
                        self.enter(entry, layout, keypad)

    def test_start_up(self):
        state = self.read()
        self.assertEqual(state['mode'], 2)
        self.assertEqual(state['focused'], 'EditDepart')
        for field in FIELDS:
            self.assertEqual(state[field]['text'], '')
            self.assertEqual(state[field]['enabled'], field != 'EditNet')
            self.assertEqual(state[field]['bold'], field == 'EditNet')
            self.assertEqual(state[field]['description'], 'résultat calculé' if field == 'EditNet' else '')
        self.assertNoBox()

    def test_worked_example_with_enter(self):
        for layout in LAYOUTS:
            for keypad in (False, True):
                with self.subTest(layout=layout, keypad=keypad):
                    self.window.reload()
                    self.type(layout, '081530250\r', keypad)
                    state = self.read()
                    self.assertEqual(state['EditDepart']['text'], '08:15:30.250')
                    self.assertEqual(state['focused'], 'EditArrivee')
                    self.type(layout, '100000000', keypad)
                    self.assertEqual(self.text('EditArrivee'), '10:00:00.000')
                    self.assertEqual(self.text('EditNet'), '01:44:29.75')
                    # Enter back into the departure selects its text: the
                    # next digit replaces it and empties the result.
                    self.type(layout, '\r', keypad)
                    state = self.read()
                    self.assertEqual(state['focused'], 'EditDepart')
                    self.assertEqual(state['EditDepart']['selected'], '08:15:30.250')
                    self.type(layout, '1', keypad)
                    self.assertEqual(self.text('EditDepart'), '1')
                    self.assertEqual(self.text('EditNet'), '')

    def test_tens_digit_above_five_refused(self):
        for layout in LAYOUTS:
            for keys, shown in (('087', '08'), ('0871', '08:1'), ('08159', '08:15'), ('081597', '08:15'), ('0815973', '08:15:3')):
                with self.subTest(layout=layout, keys=keys):
                    self.window.reload()
                    self.type(layout, keys)
                    self.assertEqual(self.text('EditDepart'), shown)

    def test_keystroke_filter(self):
        # Letters and blanks are refused; on AZERTY the unshifted digit row
        # types '&' and '(' (admitted) and the key still counts as its digit.
        cases = [('us', 'a', ''), ('us', ' ', ''), ('us', '#', '#'), ('us', 'n', 'n'),
                 ('fr', 'a', ''), ('fr', '&', '&'), ('fr', '(', '(')]
        for layout, keys, shown in cases:
            with self.subTest(layout=layout, keys=keys):
                self.window.reload()
                self.type(layout, keys)
                self.assertEqual(self.text('EditDepart'), shown)

    def test_azerty_digit_row_without_shift(self):
        # '&' at length 1, then the key of 1 again unshifted at length 2 and
        # 3: the separator goes in before the digit of the key, 1.
        self.type('fr', '&&&')
        self.assertEqual(self.text('EditDepart'), '&&:1')

    def test_touch_keyboard(self):
        # A touch keyboard's keys come as 229, "Unidentified", with no code:
        # the character typed stands for its key.
        for character in '081530250':
            key = keyboard.Key('', 'Unidentified', 229, character)
            keyboard.press(self.page, key)
        self.assertEqual(self.text('EditDepart'), '08:15:30.250')
        self.assertEqual(self.page.evaluate('Module._tempolix_state(1)'), 29730250)

    def test_tab_order(self):
        self.assertEqual(self.read()['focused'], 'EditDepart')
        self.page.evaluate("document.getElementById('EditArrivee').value = '10:00'")
        keyboard.press_named(self.page, 'Tab')
        state = self.read()
        self.assertEqual(state['focused'], 'EditArrivee')
        # Entered from the keyboard, the field has its whole text selected.
        self.assertEqual(state['EditArrivee']['selected'], '10:00')
        # Shift+Tab goes back, and before the fields to the selected choice.
        keyboard.press_named(self.page, 'Tab', keyboard.SHIFT)
        keyboard.press_named(self.page, 'Tab', keyboard.SHIFT)
        self.assertEqual(self.read()['focused'], 'ItemNet')
        # The greyed field is left out.
        self.click('ItemDepart')
        self.click('EditArrivee')
        keyboard.press_named(self.page, 'Tab')
        self.assertEqual(self.read()['focused'], 'EditNet')


if __name__ == '__main__':
    unittest.main()
