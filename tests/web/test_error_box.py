#!/usr/bin/env python3
"""The error box of a net time that does not read: its title, text and
buttons, OK (the default, by click and by Enter) going on as the handler
left things, and Cancel or Escape ending the program."""

import unittest

import keyboard
from case import LAYOUTS, PageCase

TEXT = ('"n" is an invalid integer.\r\rPress OK to ignore and risk data corruption.\r'
        'Press Cancel to kill the program.')


class ErrorBox(PageCase):
    def open_box(self, layout):
        self.select_mode(0)
        self.type(layout, '100000000\r')
        self.type(layout, 'n.')
        state = self.read()
        self.assertEqual(state['box'], {'title': 'tempolix', 'text': TEXT})
        self.assertEqual(state['focused'], 'ErrorOk')
        return state

    def test_text_title_and_buttons(self):
        self.open_box('us')
        shown = self.page.evaluate("""(() => ({
            text: document.getElementById('ErrorText').innerText,
            buttons: [...document.querySelectorAll('#ErrorBox button')].map(b => b.textContent),
            modal: document.getElementById('ErrorBox').matches(':modal') }))()""")
        self.assertEqual(shown['text'], TEXT.replace('\r', '\n'))
        self.assertEqual(shown['buttons'], ['OK', 'Cancel'])
        self.assertTrue(shown['modal'])

    def test_ok_goes_on(self):
        for layout in LAYOUTS:
            for answer in ('click', 'Enter'):
                with self.subTest(layout=layout, answer=answer):
                    self.window.reload()
                    self.open_box(layout)
                    if answer == 'click':
                        self.click('ErrorOk')
                    else:
                        keyboard.press_named(self.page, 'Enter')
                    state = self.read()
                    self.assertIsNone(state['box'])
                    self.assertFalse(state['ended'])
                    self.assertEqual(state['mode'], 0)
                    self.assertEqual(state['EditNet']['text'], 'n.')
                    # As in the window, the release of Enter after OK goes to
                    # the net field and moves the focus on.
                    self.assertEqual(state['focused'], 'EditNet' if answer == 'click' else 'EditArrivee')
                    # The next key release in the field runs the handler
                    # afresh: the box again.
                    if answer == 'Enter':
                        self.click('EditNet')
                    keyboard.press_named(self.page, 'Right')
                    self.assertEqual(self.read()['box']['text'], TEXT)
                    self.assertEqual(self.text('EditNet'), 'n.')

    def test_typing_goes_on_at_the_caret_after_ok(self):
        for layout in LAYOUTS:
            with self.subTest(layout=layout):
                self.window.reload()
                self.open_box(layout)
                self.click('ErrorOk')
                self.type(layout, '4')
                self.assertEqual(self.text('EditNet'), 'n.4')
                self.assertEqual(self.read()['box']['text'], TEXT)
                self.click('ErrorOk')
                # Into the field anew, its text selected: a net time that reads.
                self.click('EditArrivee')
                self.click('EditNet')
                self.type(layout, '1:05.25')
                self.assertEqual(self.text('EditNet'), '1:05.25')
                self.assertEqual(self.text('EditDepart'), '09:58:54.750')
                self.assertNoBox()

    def test_cancel_ends_the_program(self):
        for answer in ('click', 'Escape'):
            with self.subTest(answer=answer):
                self.window.reload()
                self.open_box('us')
                if answer == 'click':
                    self.click('ErrorCancel')
                else:
                    keyboard.press_named(self.page, 'Escape')
                state = self.read()
                self.assertTrue(state['ended'])
                self.assertIsNone(state['box'])
                self.assertTrue(self.page.evaluate("!document.getElementById('Ended').hidden"))
                # Nothing of the program answers any more.
                self.type('us', '5.25')
                self.assertIsNone(self.read()['box'])

    def paste_into_net(self, text):
        """A paste with no key held: the text as it is, then the handler."""
        self.page.evaluate(f"""(() => {{ const e = document.getElementById('EditNet'); e.focus();
            e.value = {text!r};
            e.dispatchEvent(new InputEvent('input', {{inputType: 'insertFromPaste', bubbles: true}})); }})()""")

    def test_long_pasted_text_shortened_as_in_the_window(self):
        # The quoted part on one line, of more than 60 characters only the
        # first and last 30 around an ellipsis; a letter keeps its accent.
        self.select_mode(0)
        cases = [
            ('1' * 3000000 + '.25', '"' + '1' * 30 + '\u2026' + '1' * 30 + '" is an invalid integer.'),
            ('7' * 60 + 'n.25', '"' + '7' * 30 + '\u2026' + '7' * 29 + 'n" is an invalid integer.'),
            ('7' * 59 + 'n.25', '"' + '7' * 59 + 'n" is an invalid integer.'),
            ('e\u0301' * 70 + '.25', '"' + 'e\u0301' * 30 + '\u2026' + 'e\u0301' * 30 + '" is an invalid integer.'),
        ]
        for pasted, first_line in cases:
            with self.subTest(pasted=pasted[:70]):
                self.paste_into_net(pasted)
                box = self.read()['box']
                self.assertEqual(box['text'].split('\r')[0], first_line)
                self.click('ErrorOk')

    def test_list_error_of_a_pasted_quote(self):
        # A pasted text is not filtered: a '.' inside a quoted item leaves
        # the split one item short.
        self.select_mode(0)
        self.click('EditNet')
        self.page.evaluate("""(() => { const e = document.getElementById('EditNet');
            const data = new DataTransfer(); data.setData('text/plain', '"1.5');
            e.dispatchEvent(new InputEvent('beforeinput', {inputType: 'insertFromPaste', dataTransfer: data,
                                                           bubbles: true, cancelable: true}));
            e.value = '"1.5';
            e.dispatchEvent(new InputEvent('input', {inputType: 'insertFromPaste', bubbles: true})); })()""")
        self.assertEqual(self.read()['box']['text'].split('\r')[0], 'List index (1) out of bounds.')


if __name__ == '__main__':
    unittest.main()
