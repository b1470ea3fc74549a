#!/usr/bin/env python3
"""The page in Firefox ESR, headless, over WebDriver BiDi: a second engine,
whose key events and key codes are its own. The start-up state, the worked
example with Enter, the tens-digit refusal, a net time's short form, the
error box answered by OK and by Cancel, the mode chosen by a click and by
the arrow keys, and a list dropped on the page (a drop event of the page's
own, with the file's bytes: the list module's worker started from the
page's text and its report box)."""

import base64
import json
import os
import time
import unittest

from firefox import Firefox
from window import page_path

READ = """JSON.stringify((() => {
  const f = id => { const e = document.getElementById(id);
    return e && [e.value, !e.disabled, e.classList.contains('bold')]; };
  const box = document.getElementById('ErrorBox');
  return { depart: f('EditDepart'), arrivee: f('EditArrivee'), net: f('EditNet'),
           focused: document.activeElement ? document.activeElement.id : '',
           mode: ['ItemDepart', 'ItemArrivee', 'ItemNet'].findIndex(id => document.getElementById(id)?.checked),
           box: box.open ? box.dataset.text : null, ended: !document.getElementById('Form1') };
})())"""

ENTER = '\ue007'
ARROW_UP = '\ue013'
SHIFT = '\ue008'
TAB = '\ue004'


class FirefoxPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.firefox = Firefox()

    @classmethod
    def tearDownClass(cls):
        cls.firefox.close()

    def setUp(self):
        self.firefox.navigate('file://' + page_path())
        self.assertEqual(self.firefox.evaluate('document.documentElement.dataset.ready'), '1')

    def read(self):
        return json.loads(self.firefox.evaluate(READ))

    def click(self, element_id):
        x, y = json.loads(self.firefox.evaluate(
            f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
            " return JSON.stringify([r.x + r.width / 2, r.y + r.height / 2]); })()"))
        self.firefox.click(x, y)

    def test_start_up(self):
        state = self.read()
        self.assertEqual(state['mode'], 2)
        self.assertEqual(state['focused'], 'EditDepart')
        self.assertEqual(state['net'], ['', False, True])
        self.assertEqual(state['depart'], ['', True, False])

    def test_worked_example_and_the_tens_digit(self):
        self.firefox.keys('081530250' + ENTER + '100000000')
        state = self.read()
        self.assertEqual([state['depart'][0], state['arrivee'][0], state['net'][0]],
                         ['08:15:30.250', '10:00:00.000', '01:44:29.75'])
        self.firefox.keys(ENTER + '087')
        self.assertEqual(self.read()['depart'][0], '08')

    def test_short_form_and_the_error_box(self):
        self.click('ItemDepart')
        self.assertEqual(self.read()['focused'], 'EditArrivee')
        self.firefox.keys('100000000' + ENTER + '1:05.25')
        state = self.read()
        self.assertEqual(state['depart'], ['09:58:54.750', False, True])
        # Into the net field anew: 'n.' does not read.
        self.click('EditArrivee')
        self.click('EditNet')
        self.firefox.keys('n.')
        self.assertEqual(self.read()['box'].split('\r')[0], '"n" is an invalid integer.')
        self.click('ErrorOk')
        self.firefox.keys('5')
        state = self.read()
        self.assertEqual(state['net'][0], 'n.5')
        self.click('ErrorCancel')
        self.assertTrue(self.read()['ended'])

    def test_mode_by_the_arrow_keys(self):
        self.firefox.keys('0815')
        self.firefox.send('input.performActions', {'context': self.firefox.context, 'actions': [
            {'type': 'key', 'id': 'keyboard', 'actions': [
                {'type': 'keyDown', 'value': SHIFT}, {'type': 'keyDown', 'value': TAB},
                {'type': 'keyUp', 'value': TAB}, {'type': 'keyUp', 'value': SHIFT}]}]})
        self.assertEqual(self.read()['focused'], 'ItemNet')
        self.firefox.keys(ARROW_UP)
        state = self.read()
        self.assertEqual(state['mode'], 1)
        self.assertEqual(state['arrivee'], ['', False, True])
        self.assertEqual(state['focused'], 'EditDepart')

    def test_list_dropped(self):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sheets', 'fixtures', 'course.ods')
        with open(path, 'rb') as workbook:
            data = base64.b64encode(workbook.read()).decode()
        self.firefox.evaluate(f"""(() => {{
          const bytes = Uint8Array.from(atob('{data}'), c => c.charCodeAt(0));
          const transfer = new DataTransfer();
          transfer.items.add(new File([bytes], 'course.ods'));
          document.getElementById('EditDepart').dispatchEvent(
            new DragEvent('drop', {{ dataTransfer: transfer, bubbles: true, cancelable: true }}));
        }})()""")
        deadline = time.monotonic() + 30
        text = None
        while not text and time.monotonic() < deadline:
            text = self.firefox.evaluate(
                "document.getElementById('ListBox').open ? document.getElementById('ListBox').dataset.text : ''")
            time.sleep(0.05)
        self.assertEqual(text.splitlines()[:2], ['4 lignes calculées sur 5.', 'Écrit : course-net.ods.'])



if __name__ == '__main__':
    unittest.main()
