#!/usr/bin/env python3
"""The copy key and the clipboard: Ctrl+C copies the result from anywhere but
a field with selected text, which copies its selection; an empty result
leaves the clipboard alone. A paste with Ctrl+V and a drop recompute as in
the window. The clipboard is read back by pasting it into another page of
the same browser."""

import unittest

import keyboard
from case import PageCase


class CopyKey(PageCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.scratch = cls.window.browser.new_page()
        cls.scratch.send('Page.navigate', {'url': 'data:text/html,<textarea id=t></textarea>'})
        cls.scratch.wait_for("document.getElementById('t') !== null")

    def clipboard(self):
        self.scratch.send('Page.bringToFront')
        self.scratch.evaluate("(() => { const t = document.getElementById('t'); t.value = ''; t.focus(); })()")
        keyboard.paste_key(self.scratch)
        text = self.scratch.evaluate("document.getElementById('t').value")
        self.page.send('Page.bringToFront')
        return text

    def set_clipboard(self, text):
        self.scratch.send('Page.bringToFront')
        self.scratch.evaluate(f"(() => {{ const t = document.getElementById('t'); t.value = {text!r};"
                              " t.focus(); t.select(); })()")
        keyboard.copy_key(self.scratch)
        self.page.send('Page.bringToFront')

    def worked_example(self):
        self.type('us', '081530250\r100000000')
        self.assertEqual(self.text('EditNet'), '01:44:29.75')

    def test_copy_key_copies_the_result(self):
        self.set_clipboard('earlier')
        self.worked_example()
        self.assertEqual(self.read()['EditArrivee']['selected'], '')
        keyboard.copy_key(self.page)
        self.assertEqual(self.clipboard(), '01:44:29.75')

    def test_copy_key_on_a_choice(self):
        self.set_clipboard('earlier')
        self.worked_example()
        keyboard.press_named(self.page, 'Tab', keyboard.SHIFT)
        keyboard.press_named(self.page, 'Tab', keyboard.SHIFT)
        self.assertEqual(self.read()['focused'], 'ItemNet')
        keyboard.copy_key(self.page)
        self.assertEqual(self.clipboard(), '01:44:29.75')

    def test_selected_text_is_copied_instead(self):
        self.worked_example()
        self.page.evaluate("document.getElementById('EditArrivee').setSelectionRange(0, 5)")
        keyboard.copy_key(self.page)
        self.assertEqual(self.clipboard(), '10:00')

    def test_empty_result_leaves_the_clipboard(self):
        self.set_clipboard('earlier')
        self.type('us', '0815')
        keyboard.copy_key(self.page)
        self.assertEqual(self.clipboard(), 'earlier')

    def test_paste_with_the_key_computes(self):
        self.set_clipboard('10:00:00.000')
        self.type('us', '081530250')
        self.click('EditArrivee')
        keyboard.paste_key(self.page)
        self.assertEqual(self.text('EditArrivee'), '10:00:00.000')
        self.assertEqual(self.text('EditNet'), '01:44:29.75')

    def test_drop_computes(self):
        self.type('us', '081530250\r')
        box = self.page.evaluate("(() => { const r = document.getElementById('EditArrivee')"
                                 ".getBoundingClientRect(); return [r.x + 20, r.y + r.height / 2]; })()")
        data = {'items': [{'mimeType': 'text/plain', 'data': '10:00:00.000'}], 'dragOperationsMask': 1}
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.page.send('Input.dispatchDragEvent', {'type': kind, 'x': box[0], 'y': box[1], 'data': data})
        self.window.page.wait_for("document.getElementById('EditArrivee').value !== ''")
        self.assertEqual(self.text('EditArrivee'), '10:00:00.000')
        self.assertEqual(self.text('EditNet'), '01:44:29.75')


if __name__ == '__main__':
    unittest.main()
