#!/usr/bin/env python3
"""The page as a file: one self-contained HTML file that opens from file://
with the network cut off and asks for nothing; its accessible names and the
result's description; its colours, light and dark; and its layout at 200 %."""

import os
import re
import unittest

import keyboard
from case import PageCase
from window import Window, page_path

# The typing page, and the list module's script that it carries as packed
# text (unpacked and compiled only when a list comes).
SIZE_BUDGET = 300 * 1024
LISTS_BUDGET = 768 * 1024
LISTS_MODULE = re.compile(r'<script type="text/plain" id="ListsModule"[^>]*>(.*?)</script>', re.S)


def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(first, second):
    a, b = luminance(first) + 0.05, luminance(second) + 0.05
    return max(a, b) / min(a, b)


COLOURS = """(() => {
  const rgb = (e, p) => getComputedStyle(e)[p].match(/\\d+/g).slice(0, 3).map(Number);
  const net = document.getElementById('EditNet'), depart = document.getElementById('EditDepart');
  return { window: rgb(document.body, 'backgroundColor'),
           caption: rgb(document.getElementById('Label1'), 'color'),
           choice: rgb(document.querySelector('#RadioGroup1 label'), 'color'),
           field: rgb(depart, 'backgroundColor'), fieldText: rgb(depart, 'color'),
           greyed: rgb(net, 'backgroundColor'), greyedText: rgb(net, 'color') };
})()"""


class PageFile(PageCase):
    def test_one_file_within_its_budget(self):
        with open(page_path(), encoding='utf-8') as page:
            html = page.read()
        lists = LISTS_MODULE.search(html)
        self.assertIsNotNone(lists)
        self.assertLess(len(html.encode()) - len(lists.group(1).encode()), SIZE_BUDGET)
        self.assertLess(len(lists.group(1).encode()), LISTS_BUDGET)
        # Nothing to load: no source or link to another file or address.
        self.assertIsNone(re.search(r'<(script|link|img|iframe)[^>]*\b(src|href)=', html))
        self.assertIn("default-src 'none'", html)

    def test_no_request_with_the_network_cut_off(self):
        window = Window()
        try:
            window.page.send('Network.emulateNetworkConditions', {
                'offline': True, 'latency': 0, 'downloadThroughput': 0, 'uploadThroughput': 0})
            window.network_requests()
            window.reload()
            self.assertEqual(window.network_requests(), [])
            keyboard.type_text(window.page, 'us', '0815')
            self.assertEqual(window.read()['EditDepart']['text'], '08:15')
        finally:
            window.close()

    def test_accessible_names_and_the_result_description(self):
        nodes = self.page.send('Accessibility.getFullAXTree')['nodes']
        named = {}
        for node in nodes:
            name = node.get('name', {}).get('value')
            role = node.get('role', {}).get('value')
            if name:
                named[name] = (role, node.get('description', {}).get('value', ''))
        self.assertEqual(named['Heure de départ'], ('textbox', ''))
        self.assertEqual(named["Heure d'arrivée"], ('textbox', ''))
        self.assertEqual(named['Temps net'], ('textbox', 'résultat calculé'))
        self.assertEqual(named['Calcul de'][0], 'radiogroup')
        for choice in ("l'Heure de Départ", "l'Heure d'Arrivée", 'du Temps Net'):
            self.assertEqual(named[choice][0], 'radio')
        self.assertEqual(self.page.evaluate('document.title'), 'Tempolix au millième')

    def test_colours_light_and_dark(self):
        for dark in (False, True):
            with self.subTest(dark=dark):
                scheme = 'dark' if dark else 'light'
                self.page.send('Emulation.setEmulatedMedia',
                               {'features': [{'name': 'prefers-color-scheme', 'value': scheme}]})
                colours = self.page.evaluate(COLOURS)
                # The window's yellow with dark captions, whatever the scheme.
                self.assertEqual(colours['window'], [255, 253, 159])
                self.assertGreater(contrast(colours['caption'], colours['window']), 15)
                self.assertGreater(contrast(colours['choice'], colours['window']), 15)
                # The fields follow the scheme; the greyed result stays readable.
                self.assertEqual(luminance(colours['field']) < 0.2, dark)
                greyed = contrast(colours['greyedText'], colours['greyed'])
                self.assertGreaterEqual(greyed, 4.5)
                self.assertLess(greyed, contrast(colours['fieldText'], colours['field']))
                self.assertNotEqual(colours['greyed'], colours['field'])
        self.page.send('Emulation.setEmulatedMedia', {'features': []})

    def test_zoom_grows_the_whole_design(self):
        rects = """(() => ['RadioGroup1', 'EditDepart', 'EditNet', 'Label1', 'Label2'].map(id => {
            const r = document.getElementById(id).getBoundingClientRect();
            return [r.x, r.y, r.width, r.height].map(v => v * devicePixelRatio); }))()"""
        plain = self.page.evaluate(rects)
        window = Window(scale=2)
        try:
            zoomed = window.page.evaluate(rects)
            self.assertEqual(window.read()['EditNet']['bold'], True)
        finally:
            window.close()
        for before, after in zip(plain, zoomed):
            for a, b in zip(before, after):
                self.assertAlmostEqual(b, 2 * a, delta=2)
        # The design's places, in CSS pixels.
        self.assertEqual(plain[1][:4], [152, 40, 171, 21])


if __name__ == '__main__':
    unittest.main()
