"""Key events as a US and a French AZERTY keyboard send them, for
Input.dispatchKeyEvent: the Windows virtual-key code, the physical key's
code, the key's value and the text it types, with Shift pressed and released
around the keys that need it."""

SHIFT = 8
CONTROL = 2
KEYPAD = 3  # the location of a keypad key


class Key:
    def __init__(self, code, key, vk, text='', shift=False, location=0):
        self.code, self.key, self.vk, self.text = code, key, vk, text
        self.shift, self.location = shift, location


SPECIAL = {
    '\r': Key('Enter', 'Enter', 13, '\r'),
    '\b': Key('Backspace', 'Backspace', 8),
    '\t': Key('Tab', 'Tab', 9),
}


# Letters whose keys AZERTY moves: the physical key of each.
AZERTY_LETTERS = {'a': 'KeyQ', 'q': 'KeyA', 'z': 'KeyW', 'w': 'KeyZ', 'm': 'Semicolon'}


def layout_key(layout, character):
    """The key that types `character` on the main block of `layout`."""
    if character in SPECIAL:
        return SPECIAL[character]
    if character.isalpha() and character.isascii():
        code = 'Key' + character.upper()
        if layout == 'fr':
            code = AZERTY_LETTERS.get(character.lower(), code)
        return Key(code, character, ord(character.upper()), character, shift=character.isupper())
    if character.isdigit():
        # On AZERTY the digit row types digits with Shift only.
        return Key('Digit' + character, character, 48 + int(character), character, shift=layout == 'fr')
    if layout == 'us':
        table = {'.': Key('Period', '.', 190, '.'), ':': Key('Semicolon', ':', 186, ':', shift=True),
                 ';': Key('Semicolon', ';', 186, ';'), '/': Key('Slash', '/', 191, '/'),
                 '#': Key('Digit3', '#', 51, '#', shift=True), ' ': Key('Space', ' ', 32, ' ')}
    else:
        table = {'.': Key('Comma', '.', 190, '.', shift=True), ':': Key('Period', ':', 191, ':'),
                 ';': Key('Comma', ';', 190, ';'), '/': Key('Period', '/', 191, '/', shift=True),
                 '&': Key('Digit1', '&', 49, '&'), '(': Key('Digit5', '(', 53, '('),
                 ' ': Key('Space', ' ', 32, ' ')}
    return table[character]


def keypad_key(character):
    if character.isdigit():
        return Key('Numpad' + character, character, 96 + int(character), character, location=KEYPAD)
    if character == '.':
        return Key('NumpadDecimal', '.', 110, '.', location=KEYPAD)
    if character == '\r':
        return Key('NumpadEnter', 'Enter', 13, '\r', location=KEYPAD)
    raise KeyError(character)


NAMED = {
    'Up': Key('ArrowUp', 'ArrowUp', 38), 'Down': Key('ArrowDown', 'ArrowDown', 40),
    'Left': Key('ArrowLeft', 'ArrowLeft', 37), 'Right': Key('ArrowRight', 'ArrowRight', 39),
    'Escape': Key('Escape', 'Escape', 27), 'Enter': SPECIAL['\r'], 'Tab': SPECIAL['\t'],
}

SHIFT_KEY = Key('ShiftLeft', 'Shift', 16, location=1)
CONTROL_KEY = Key('ControlLeft', 'Control', 17, location=1)


def dispatch(page, kind, key, modifiers=0, commands=None):
    params = {'type': kind, 'modifiers': modifiers, 'windowsVirtualKeyCode': key.vk,
              'nativeVirtualKeyCode': key.vk, 'code': key.code, 'key': key.key, 'location': key.location}
    if kind == 'keyDown' and key.text:
        params['text'] = key.text
        params['unmodifiedText'] = key.text
    if commands:
        params['commands'] = commands
    page.send('Input.dispatchKeyEvent', params)


def press(page, key, modifiers=0, commands=None):
    """One key pressed and released, with Shift around it when it needs it."""
    if key.shift:
        dispatch(page, 'rawKeyDown', SHIFT_KEY, SHIFT)
        modifiers |= SHIFT
    dispatch(page, 'keyDown' if key.text and not modifiers & CONTROL else 'rawKeyDown', key, modifiers,
             commands)
    dispatch(page, 'keyUp', key, modifiers)
    if key.shift:
        dispatch(page, 'keyUp', SHIFT_KEY, 0)


def type_text(page, layout, text, keypad=False):
    for character in text:
        if keypad and (character.isdigit() or character in '.\r'):
            press(page, keypad_key(character))
        else:
            press(page, layout_key(layout, character))


def copy_key(page):
    """Ctrl+C: the Control key held around C."""
    c = Key('KeyC', 'c', 67)
    dispatch(page, 'rawKeyDown', CONTROL_KEY, CONTROL)
    press(page, c, CONTROL)
    dispatch(page, 'keyUp', CONTROL_KEY, 0)


def press_named(page, name, modifiers=0):
    """A key without a character (an arrow, Escape, Tab, Enter), with Shift when asked."""
    if modifiers & SHIFT:
        dispatch(page, 'rawKeyDown', SHIFT_KEY, SHIFT)
    press(page, NAMED[name], modifiers)
    if modifiers & SHIFT:
        dispatch(page, 'keyUp', SHIFT_KEY, 0)


def paste_key(page):
    """Ctrl+V: the Control key held around V."""
    v = Key('KeyV', 'v', 86)
    dispatch(page, 'rawKeyDown', CONTROL_KEY, CONTROL)
    press(page, v, CONTROL)
    dispatch(page, 'keyUp', CONTROL_KEY, 0)
