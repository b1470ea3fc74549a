#!/usr/bin/env python3
"""Random typing into the page, compared key for key with the logic on its
recording double (replay_keys, WebAssembly under Node): after every random
sequence the three fields (text, greyed, bold), the focus and the number of
error boxes must be what the logic alone gives, on the US and the French
keyboard. The seed is printed; TEMPOLIX_TYPING_SEED=<n> replays a run."""

import json
import os
import random
import subprocess
import unittest

import keyboard
from case import PageCase
from window import FIELDS, ITEMS

# A digit is likelier than anything else; 'm' stands for a click on a
# choice of the mode selector.
ALPHABET = '0123456789' * 6 + '..' + ':' + '\b\r' + 'an' + 'm'
SEQUENCES = 120


def events(layout, character):
    """The byte/code pairs of one key as the page sees them: the character
    and its key's release, then Shift's release when the key needs it."""
    key = keyboard.layout_key(layout, character)
    # Backspace types its control character for the filter, which lets it through.
    typed = ord(key.text) if key.text else 8 if character == '\b' else 0
    # The page counts the separator keys by the characters they type.
    code = {'.': 190, ':': 191}.get(character, key.vk)
    pairs = [f'{typed}/{code}']
    if key.shift:
        pairs.append('0/16')
    return ','.join(pairs)


class RandomTyping(PageCase):
    def test_page_and_logic_agree(self):
        seed = int(os.environ.get('TEMPOLIX_TYPING_SEED', random.randrange(1 << 30)))
        print(f'TEMPOLIX_TYPING_SEED={seed}')
        chance = random.Random(seed)
        runs = []
        for number in range(SEQUENCES):
            layout = ('us', 'fr')[number % 2]
            mode = chance.randrange(3)
            keys = [chance.choice(ALPHABET) for _ in range(chance.randrange(4, 24))]
            keys = [f'm{chance.randrange(3)}' if key == 'm' else key for key in keys]
            runs.append((layout, mode, keys))

        shown = []
        for layout, mode, keys in runs:
            self.window.reload()
            if mode != 2:
                self.click(ITEMS[mode])
            boxes = 0
            for character in keys:
                if character.startswith('m'):
                    self.click(ITEMS[int(character[1])])
                else:
                    keyboard.type_text(self.page, layout, character)
                if self.read()['box']:
                    boxes += 1
                    self.click('ErrorOk')
            state = self.read()
            focused = FIELDS.index(state['focused']) if state['focused'] in FIELDS else -1
            shown.append({'texts': [state[field]['text'] for field in FIELDS],
                          'enabled': [state[field]['enabled'] for field in FIELDS],
                          'bold': [state[field]['bold'] for field in FIELDS], 'focused': focused,
                          'boxes': boxes})

        lines = ''.join(f"{mode} {' '.join(c if c.startswith('m') else events(layout, c) for c in keys)}\n"
                        for layout, mode, keys in runs)
        node = os.environ.get('NODE', 'node').split(';')[0]
        replay = subprocess.run([node, os.environ['TEMPOLIX_REPLAY']], input=lines, capture_output=True,
                                text=True, check=True)
        expected = [json.loads(line) for line in replay.stdout.splitlines()]
        self.assertEqual(len(expected), len(runs))
        for (layout, mode, keys), page, logic in zip(runs, shown, expected):
            with self.subTest(layout=layout, mode=mode, keys=keys):
                self.assertEqual(page, logic)


if __name__ == '__main__':
    unittest.main()
