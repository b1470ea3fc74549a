#!/usr/bin/env python3
"""The mode chosen by a click and by the arrow keys: the computed field greyed,
bold and described, the focus in the mode's first input, and the result of
the new mode computed from what was entered."""

import unittest

import keyboard
from case import PageCase
from window import FIELDS, ITEMS


class Selector(PageCase):
    def assertMode(self, mode):
        state = self.read()
        self.assertEqual(state['mode'], mode)
        for number, field in enumerate(FIELDS):
            self.assertEqual(state[field]['enabled'], number != mode, field)
            self.assertEqual(state[field]['bold'], number == mode, field)
            self.assertEqual(state[field]['description'], 'résultat calculé' if number == mode else '', field)
        self.assertEqual(state['focused'], 'EditArrivee' if mode == 0 else 'EditDepart')
        return state

    def test_click(self):
        for mode in (0, 1, 2):
            with self.subTest(mode=mode):
                self.window.reload()
                if mode == 2:
                    self.click(ITEMS[1])
                self.click(ITEMS[mode])
                self.assertMode(mode)

    def test_click_on_the_selected_choice_changes_nothing(self):
        self.type('us', '0815')
        self.click('ItemNet')
        state = self.read()
        self.assertEqual(state['EditDepart']['text'], '08:15')
        self.assertEqual(state['focused'], 'ItemNet')

    def test_arrow_keys_go_round(self):
        keyboard.press_named(self.page, 'Tab', keyboard.SHIFT)
        self.assertEqual(self.read()['focused'], 'ItemNet')
        for key, mode in (('Up', 1), ('Left', 0), ('Up', 2), ('Down', 0), ('Right', 1)):
            with self.subTest(key=key):
                # The selection handler puts the focus in a field; back to the choice.
                self.page.evaluate("document.querySelector('input[name=RadioGroup1]:checked').focus()")
                keyboard.press_named(self.page, key)
                self.assertMode(mode)

    def test_new_mode_computed_from_the_entries(self):
        self.type('us', '081530250\r100000000')
        self.assertEqual(self.text('EditNet'), '01:44:29.75')
        self.click('ItemDepart')
        state = self.assertMode(0)
        self.assertEqual(state['EditDepart']['text'], '08:15:30.250')
        self.click('ItemArrivee')
        state = self.assertMode(1)
        self.assertEqual(state['EditArrivee']['text'], '10:00:00.000')


if __name__ == '__main__':
    unittest.main()
