#!/usr/bin/env python3
"""The page in Chromium on an X server (Xvfb) with the US or the French
AZERTY layout, typed into with physical keys through XTEST: the key codes
that Chromium gives the page are the Windows virtual-key codes there too
(on AZERTY the digit row is 48 to 57 whatever it types, the ';' and '.' key
is 190, the ':' and '/' key 191), and the worked example typed on the digit
row and on the keypad gives the window's result. The other page tests send
these codes themselves; this one checks them against a real layout."""

import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))

from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402

from browser import Browser  # noqa: E402
from harness.session import Desktop  # noqa: E402
from window import page_path  # noqa: E402

SHIFT, NUM_LOCK, RETURN = 50, 77, 36
DIGIT_ROW = {str(d): 9 + d for d in range(1, 10)}
DIGIT_ROW['0'] = 19
KEYPAD = {'0': 90, '1': 87, '2': 88, '3': 89, '4': 83, '5': 84, '6': 85, '7': 79, '8': 80, '9': 81}
US_COMMA, US_PERIOD, US_SLASH = 59, 60, 61  # by their place on a US keyboard
DEAD_CIRCUMFLEX, KEY_E = 34, 26  # on AZERTY, right of P; E

PROBE = "window.keys = []; document.addEventListener('keyup', e => keys.push([e.keyCode, e.code, e.key]), true)"


class RealKeyboard(unittest.TestCase):
    def start(self, layout):
        self.desktop = Desktop(layout=layout, width=800, height=600)
        os.environ['DISPLAY'] = self.desktop.display
        self.browser = Browser(['--ozone-platform=x11', '--window-position=0,0', '--window-size=600,400'],
                               headless=False)
        self.page = self.browser.new_page()
        self.page.send('Page.navigate', {'url': 'file://' + page_path()})
        self.page.wait_for("document.documentElement.dataset.ready === '1'")
        self.page.evaluate(PROBE)
        self.x = xdisplay.Display(self.desktop.display)
        # No window manager: the browser's window gets the keyboard by hand.
        windows = [w for w in self.x.screen().root.query_tree().children
                   if w.get_attributes().map_state == X.IsViewable]
        max(windows, key=lambda w: w.get_geometry().width).set_input_focus(X.RevertToParent, X.CurrentTime)
        self.x.sync()
        self.page.wait_for('document.hasFocus()')
        self.released = 0

    def tearDown(self):
        for thing in ('x', 'browser', 'desktop'):
            if hasattr(self, thing):
                getattr(self, thing).close()

    def tap(self, keycode, shift=False, wait=True):
        """One physical key, with Shift around it if asked; returns what the
        page saw of the key's release, once it has seen Shift's too. A dead
        key's release reaches the page only with the key that completes it:
        no wait for it."""
        keys = [SHIFT, keycode] if shift else [keycode]
        for key in keys:
            xtest.fake_input(self.x, X.KeyPress, key)
        for key in reversed(keys):
            xtest.fake_input(self.x, X.KeyRelease, key)
        self.x.sync()
        self.released += len(keys)
        if not wait:
            return None
        self.page.wait_for(f'window.keys.length >= {self.released}')
        return self.page.evaluate('window.keys')[self.released - len(keys)]

    def field(self, name):
        return self.page.evaluate(f"document.getElementById('{name}').value")

    def test_azerty(self):
        self.start('fr')
        # The digit row: its own codes unshifted ('&', 'é', ...) and shifted (digits).
        self.assertEqual(self.tap(DIGIT_ROW['1']), [49, 'Digit1', '&'])
        self.assertEqual(self.tap(DIGIT_ROW['0']), [48, 'Digit0', 'à'])
        self.assertEqual(self.tap(DIGIT_ROW['7'], shift=True)[:2], [55, 'Digit7'])
        self.assertEqual(self.tap(US_COMMA), [190, 'Comma', ';'])
        self.assertEqual(self.tap(US_COMMA, shift=True)[:3], [190, 'Comma', '.'])
        self.assertEqual(self.tap(US_PERIOD), [191, 'Period', ':'])
        self.assertEqual(self.tap(US_PERIOD, shift=True)[:3], [191, 'Period', '/'])
        self.worked_example(shift=True)

    def test_dead_keys_pass_the_filter(self):
        # The dead circumflex composes with the next key; what it composes
        # goes through the filter as a typed character does.
        self.start('fr')
        self.page.evaluate("document.getElementById('EditDepart').value = '0'")
        for keys, inserted in (([(DEAD_CIRCUMFLEX, False), (KEY_E, False)], ''),
                               ([(DEAD_CIRCUMFLEX, False), (DIGIT_ROW['5'], True)], ''),
                               ([(DEAD_CIRCUMFLEX, False), (DEAD_CIRCUMFLEX, False)], ''),
                               ([(DIGIT_ROW['5'], True)], '5')):
            with self.subTest(keys=keys):
                before = self.field('EditDepart')
                for key, shift in keys[:-1]:
                    self.tap(key, shift, wait=False)
                self.tap(*keys[-1])
                self.assertEqual(self.field('EditDepart'), before + inserted)

    def test_us(self):
        self.start('us')
        self.assertEqual(self.tap(DIGIT_ROW['1']), [49, 'Digit1', '1'])
        self.assertEqual(self.tap(US_PERIOD), [190, 'Period', '.'])
        self.assertEqual(self.tap(US_SLASH), [191, 'Slash', '/'])
        self.worked_example(shift=False)

    def worked_example(self, shift):
        self.page.evaluate("(() => { const e = document.getElementById('EditDepart'); e.focus(); e.select(); })()")
        for digit in '081530250':
            self.tap(DIGIT_ROW[digit], shift=shift)
        self.tap(RETURN)
        self.assertEqual(self.field('EditDepart'), '08:15:30.250')
        # The arrival on the keypad, Num Lock on.
        self.tap(NUM_LOCK)
        for digit in '100000000':
            code = self.tap(KEYPAD[digit])[0]
            self.assertEqual(code, 96 + int(digit))
        self.assertEqual(self.field('EditArrivee'), '10:00:00.000')
        self.assertEqual(self.field('EditNet'), '01:44:29.75')


if __name__ == '__main__':
    unittest.main()
