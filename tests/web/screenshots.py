#!/usr/bin/env python3
"""The page's screenshots for the README: light, dark and at 200 %, each
after the worked example, and the report box after a list was dropped, light
and dark. Writes docs/screenshot-browser*.png.
    TEMPOLIX_PAGE=build-web/tempolix.html /usr/bin/python3 tests/web/screenshots.py"""

import base64
import os
import time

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

WORKBOOK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sheets', 'fixtures', 'course.xlsx')
for name, options in (('screenshot-browser-list.png', {}), ('screenshot-browser-list-dark.png', {'dark': True})):
    window = Window(width=560, height=300, **options)
    try:
        window.browser.send('Browser.setDownloadBehavior', {'behavior': 'deny'})
        for kind in ('dragEnter', 'dragOver', 'drop'):
            window.page.send('Input.dispatchDragEvent', {
                'type': kind, 'x': 240, 'y': 80,
                'data': {'items': [], 'files': [os.path.abspath(WORKBOOK)], 'dragOperationsMask': 1}})
        window.page.wait_for("document.getElementById('ListBox').open", timeout=30)
        time.sleep(0.2)
        shot = window.page.send('Page.captureScreenshot', {'format': 'png'})
        with open(os.path.join(DOCS, name), 'wb') as out:
            out.write(base64.b64decode(shot['data']))
        print(name)
    finally:
        window.close()
