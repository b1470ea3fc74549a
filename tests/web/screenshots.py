#!/usr/bin/env python3
"""The page's screenshots for the README: light, dark and at 200 %, each
after the worked example. Writes docs/screenshot-browser*.png.
    TEMPOLIX_PAGE=build-web/tempolix.html /usr/bin/python3 tests/web/screenshots.py"""

import base64
import os

import keyboard
from window import Window

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'docs')

for name, options in (('screenshot-browser.png', {}), ('screenshot-browser-dark.png', {'dark': True}),
                      ('screenshot-browser-200.png', {'scale': 2})):
    window = Window(**options)
    try:
        keyboard.type_text(window.page, 'us', '081530250\r100000000')
        clip = {'x': 0, 'y': 0, 'width': 333, 'height': 146, 'scale': 1}
        shot = window.page.send('Page.captureScreenshot', {'format': 'png', 'clip': clip})
        with open(os.path.join(DOCS, name), 'wb') as out:
            out.write(base64.b64decode(shot['data']))
        print(name)
    finally:
        window.close()
