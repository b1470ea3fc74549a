"""The base of the page's tests: one browser per test class, the page loaded
afresh for every test, and the shared table of typed entries."""

import os
import unittest

import keyboard
from window import Window

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUTS = ('us', 'fr')


def typed_entries():
    """The lines of tests/shared/typed_entries.txt, as dictionaries."""
    names = ('name', 'mode', 'first', 'first_keys', 'first_text', 'second', 'second_keys', 'second_text',
             'computed', 'computed_text')
    entries = []
    with open(os.path.join(HERE, '..', 'shared', 'typed_entries.txt'), encoding='utf-8') as table:
        for line in table:
            if not line.strip() or line.startswith('#'):
                continue
            columns = [column.strip() for column in line.rstrip('\n').split('|')]
            assert len(columns) == len(names), line
            entry = dict(zip(names, columns))
            entry['mode'] = ('CalcDepart', 'CalcArrivee', 'CalcNet').index(entry['mode'])
            entries.append(entry)
    return entries


class PageCase(unittest.TestCase):
    window_options = {}

    @classmethod
    def setUpClass(cls):
        cls.window = Window(**cls.window_options)

    @classmethod
    def tearDownClass(cls):
        cls.window.close()

    def setUp(self):
        self.window.reload()
        self.page = self.window.page

    def read(self):
        return self.window.read()

    def text(self, field):
        return self.read()[field]['text']

    def type(self, layout, text, keypad=False):
        keyboard.type_text(self.page, layout, text, keypad)

    def click(self, element_id):
        self.window.click(element_id)

    def select_mode(self, mode):
        from window import ITEMS
        if self.read()['mode'] != mode:
            self.click(ITEMS[mode])
        self.assertEqual(self.read()['mode'], mode)

    def assertNoBox(self):
        self.assertIsNone(self.read()['box'])
