#!/usr/bin/env python3
"""The net field's short forms typed on the US and the French keyboard, with
the digits of the main block and of the keypad: the departure and the arrival
follow as soon as the fraction has its two digits."""

import unittest

from case import LAYOUTS, PageCase

ARRIVAL = '100000000'  # 10:00:00.000
DEPARTURE = '080000000'  # 08:00:00.000

# Net time typed, departure computed from the arrival 10:00:00.000.
DEPARTURES = [
    ('5.25', '09:59:54.750'),
    ('1:05.25', '09:58:54.750'),
    ('1:02:03.45', '08:57:56.550'),
    ('90.00', '09:58:30.000'),
    ('0.5', ''),  # one fraction digit: nothing computed yet
]


class NetField(PageCase):
    def test_departure_from_the_short_forms(self):
        for layout in LAYOUTS:
            for keypad in (False, True):
                for net, departure in DEPARTURES:
                    with self.subTest(layout=layout, keypad=keypad, net=net):
                        self.window.reload()
                        self.select_mode(0)
                        self.assertEqual(self.read()['focused'], 'EditArrivee')
                        self.type(layout, ARRIVAL + '\r', keypad)
                        self.assertEqual(self.read()['focused'], 'EditNet')
                        self.type(layout, net, keypad)
                        self.assertEqual(self.text('EditNet'), net)
                        self.assertEqual(self.text('EditDepart'), departure)
                        self.assertNoBox()

    def test_arrival_and_the_third_fraction_digit(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout):
                self.window.reload()
                self.select_mode(1)
                self.type(layout, DEPARTURE + '\r' + '1:05.253')
                state = self.read()
                self.assertEqual(state['EditNet']['text'], '1:05.25')
                self.assertEqual(state['EditArrivee']['text'], '08:01:05.250')
                # The caret went back to the end: the next digit is a third one again.
                self.type(layout, '9')
                self.assertEqual(self.text('EditNet'), '1:05.25')

    def test_one_character_empties_the_result(self):
        self.select_mode(0)
        self.type('us', ARRIVAL + '\r' + '5.25')
        self.assertEqual(self.text('EditDepart'), '09:59:54.750')
        # Into the field anew: the first click selects its text.
        self.click('EditArrivee')
        self.click('EditNet')
        self.type('us', '7')
        self.assertEqual(self.text('EditNet'), '7')
        self.assertEqual(self.text('EditDepart'), '')


if __name__ == '__main__':
    unittest.main()
