#!/usr/bin/env python3
"""Lists in the page: a .csv, .xlsx or .ods file dropped on the page, or
chosen in the file dialog that Ctrl+O opens, is computed in the page and
offered back as a download under the name the window proposes, with the
window's report box. The downloads are compared with what the window's list
code writes for the same files (lists/, made by the native program:
`tempolix net --sheet FILE -o lists/NAME`), member by member for the
workbooks, whose only difference is the moment they were written; with
TEMPOLIX_LAUNCHER naming a native build's tempolix, also with a fresh run
of it. Failing files give the window's message and no download."""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import zipfile

import keyboard
from case import PageCase

HERE = os.path.dirname(os.path.abspath(__file__))
LISTS = os.path.join(HERE, 'lists')
WORKBOOKS = os.path.join(HERE, '..', 'sheets', 'fixtures')

FORMULAS = ': les formules sont écrites avec leur dernière valeur calculée'
COMPUTED = {
    'course.csv': ('course-net.csv', True,
                   '2 lignes calculées sur 3.\nÉcrit : course-net.csv.\n\nLa ligne non calculée :\n'
                   'course.csv:5: colonne arrivee : "" n\'est pas une heure hh:mm:ss.mmm'),
    'course.xlsx': ('course-net.xlsx', True,
                    '4 lignes calculées sur 5.\nÉcrit : course-net.xlsx.\ncourse.xlsx' + FORMULAS + '\n\n'
                    "La ligne non calculée :\ncourse.xlsx:C7: colonne depart : le nombre 0.5 n'est pas une "
                    "heure (la cellule n'a pas de format d'heure)"),
    'course.ods': ('course-net.ods', True,
                   '4 lignes calculées sur 5.\nÉcrit : course-net.ods.\ncourse.ods' + FORMULAS + '\n\n'
                   "La ligne non calculée :\ncourse.ods:C7: colonne depart : le nombre 0.5 n'est pas une "
                   "heure (la cellule n'a pas de format d'heure)"),
}

# What a workbook says of the moment it was written.
MOMENT = re.compile(rb'<dcterms:(created|modified)[^>]*>[^<]*<')


def same_list(test, written, expected):
    """The same bytes, or for a workbook the same members with the same contents."""
    if not expected.endswith(('.xlsx', '.ods')):
        with open(written, 'rb') as a, open(expected, 'rb') as b:
            test.assertEqual(a.read(), b.read())
        return
    with zipfile.ZipFile(written) as a, zipfile.ZipFile(expected) as b:
        test.assertEqual(a.namelist(), b.namelist())
        for name in b.namelist():
            test.assertEqual(MOMENT.sub(b'', a.read(name)), MOMENT.sub(b'', b.read(name)), name)


class Lists(PageCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.downloads = tempfile.mkdtemp(prefix='tempolix-downloads-')
        cls.window.browser.send('Browser.setDownloadBehavior', {
            'behavior': 'allow', 'downloadPath': cls.downloads, 'eventsEnabled': True})

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        super().setUp()
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        self.window.network_requests()
        self.page.send('DOM.enable')

    def drop(self, *paths, x=240, y=80):
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.page.send('Input.dispatchDragEvent', {
                'type': kind, 'x': x, 'y': y,
                'data': {'items': [], 'files': [os.path.abspath(p) for p in paths], 'dragOperationsMask': 1}})

    def choose(self, path):
        """The file chosen in the dialog that Ctrl+O opens."""
        self.page.send('Page.setInterceptFileChooserDialog', {'enabled': True})
        try:
            key = keyboard.Key('KeyO', 'o', 79)
            keyboard.dispatch(self.page, 'rawKeyDown', keyboard.CONTROL_KEY, keyboard.CONTROL)
            keyboard.press(self.page, key, keyboard.CONTROL)
            keyboard.dispatch(self.page, 'keyUp', keyboard.CONTROL_KEY, 0)
            chooser = self.event('Page.fileChooserOpened')
            self.page.send('DOM.setFileInputFiles', {'files': [os.path.abspath(path)],
                                                     'backendNodeId': chooser['backendNodeId']})
        finally:
            self.page.send('Page.setInterceptFileChooserDialog', {'enabled': False})

    def event(self, method, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                message = self.window.browser.events.get(timeout=0.1)
            except Exception:
                continue
            if message.get('method') == 'Network.requestWillBeSent':
                self.window.requests.append(message['params']['request']['url'])
            if message.get('method') == method:
                return message['params']
        raise AssertionError(f'no {method} within {timeout} s')

    def report(self):
        """The report box's title and text once it is up."""
        self.page.wait_for("document.getElementById('ListBox').open", timeout=30)
        return self.page.evaluate("""(() => { const box = document.getElementById('ListBox');
            return { title: document.getElementById('ListTitle').textContent, text: box.dataset.text,
                     warning: document.getElementById('ListIcon').className === 'warning',
                     focused: document.activeElement.id }; })()""")

    def downloaded(self):
        """The name and path of the one download, once it is complete."""
        begun = self.event('Browser.downloadWillBegin')
        while True:
            progress = self.event('Browser.downloadProgress')
            if progress['guid'] == begun['guid'] and progress['state'] == 'completed':
                return begun['suggestedFilename'], progress['filePath']
            self.assertNotEqual(progress['state'], 'canceled')

    def answer(self, how='Enter'):
        if how == 'Enter':
            keyboard.press_named(self.page, 'Enter')
        else:
            self.click('ListOk')
        self.page.wait_for("!document.getElementById('ListBox').open")

    def test_lists_dropped_and_chosen(self):
        cases = [(name, 'drop') for name in COMPUTED] + [('course.xlsx', 'Ctrl+O')]
        launcher = os.environ.get('TEMPOLIX_LAUNCHER')
        for name, how in cases:
            with self.subTest(list=name, how=how):
                self.window.reload()
                self.page.send('DOM.enable')
                source = os.path.join(WORKBOOKS, name)
                if how == 'drop':
                    self.drop(source)
                else:
                    self.choose(source)
                output, warning, text = COMPUTED[name]
                suggested, path = self.downloaded()
                self.assertEqual(suggested, output)
                same_list(self, path, os.path.join(LISTS, output))
                if launcher:
                    native = os.path.join(self.downloads, 'native-' + output)
                    subprocess.run([launcher, 'net', '--sheet', source, '-o', native],
                                   stderr=subprocess.DEVNULL, check=False)
                    same_list(self, path, native)
                box = self.report()
                self.assertEqual((box['title'], box['text'], box['warning']), ('tempolix', text, warning))
                self.assertEqual(box['focused'], 'ListOk')
                # OK gives the focus back to the field that had it, which
                # takes typing as before. (Answered by Enter, its release
                # then goes to that field, as after the window's box.)
                self.answer('click')
                self.assertEqual(self.read()['focused'], 'EditDepart')
                self.type('us', '0815')
                self.assertEqual(self.text('EditDepart'), '08:15')

    def test_mode_names_the_output(self):
        # The mode shown at the drop, as the window proposes: "-arrivee".
        self.select_mode(1)
        self.drop(os.path.join(LISTS, 'sans-net.csv'))
        box = self.report()
        self.assertTrue(box['text'].startswith('Aucun fichier écrit : sans-net.csv: colonne net : absente'),
                        box['text'])
        self.answer()
        self.select_mode(2)
        self.drop(os.path.join(LISTS, 'sans-net.csv'))
        suggested, path = self.downloaded()
        self.assertEqual(suggested, 'sans-net-net.csv')
        with open(path, encoding='utf-8') as written:
            self.assertEqual(written.read().splitlines()[1].split(';')[-1], '00:30:00,50')
        self.assertEqual(self.report()['text'], '1 ligne calculée sur 1.\nÉcrit : sans-net-net.csv.')

    def test_failing_files_write_nothing(self):
        for name, why in (('vide.xlsx', "vide.xlsx: le classeur n'a pas de feuille"),
                          ('faux.ods', "faux.ods: ce n'est pas un classeur (pas une archive zip)")):
            with self.subTest(name=name):
                self.drop(os.path.join(LISTS, name))
                box = self.report()
                self.assertEqual((box['text'], box['warning']), (f'Aucun fichier écrit : {why}.', True))
                self.answer()
        time.sleep(0.3)
        self.assertEqual(os.listdir(self.downloads), [])

    def test_what_is_not_a_list_is_left_alone(self):
        # Another file, or two lists at once, as on the window: no box, no
        # download, and the page stays where it is.
        other = os.path.join(self.downloads, 'course.txt')
        shutil.copy(os.path.join(WORKBOOKS, 'course.csv'), other)
        self.drop(other)
        self.drop(os.path.join(WORKBOOKS, 'course.csv'), os.path.join(WORKBOOKS, 'course.ods'))
        time.sleep(0.5)
        self.assertFalse(self.page.evaluate("document.getElementById('ListBox').open"))
        self.assertEqual(self.page.evaluate('location.protocol + location.pathname.slice(-13)'),
                         'file:tempolix.html')
        self.assertEqual(os.listdir(self.downloads), ['course.txt'])

    def test_refused_while_busy_or_ended(self):
        # A second list while one is computed, as on the window: only the
        # first is answered.
        big = os.path.join(self.downloads, 'grande.csv')
        with open(big, 'w', encoding='utf-8') as out:
            out.write('Départ;Arrivée\n' + '09:00:00;09:30:00,5\n' * 200000)
        self.drop(big)
        self.drop(os.path.join(WORKBOOKS, 'course.ods'))
        self.assertEqual(self.downloaded()[0], 'grande-net.csv')
        self.assertEqual(self.report()['text'].splitlines()[0], '200000 lignes calculées sur 200000.')
        self.answer('click')
        time.sleep(0.5)
        self.assertFalse(self.page.evaluate("document.getElementById('ListBox').open"))
        # Nor while the error box is up, nor once Cancel has ended the program.
        self.select_mode(0)
        self.type('us', '100000000\rn.')
        self.assertIsNotNone(self.read()['box'])
        self.drop(os.path.join(WORKBOOKS, 'course.ods'))
        time.sleep(0.5)
        self.assertFalse(self.page.evaluate("document.getElementById('ListBox').open"))
        self.click('ErrorCancel')
        self.assertTrue(self.read()['ended'])
        self.drop(os.path.join(WORKBOOKS, 'course.ods'))
        time.sleep(0.5)
        self.assertFalse(self.page.evaluate("document.getElementById('ListBox').open"))
        self.assertEqual(sorted(os.listdir(self.downloads)), ['grande-net.csv', 'grande.csv'])

    def test_module_that_cannot_start(self):
        # A browser without gzip streams: the window's box for an unexpected
        # error, and the next list starts the module afresh.
        self.page.evaluate('window.keptStreams = DecompressionStream; DecompressionStream = undefined')
        self.drop(os.path.join(WORKBOOKS, 'course.csv'))
        box = self.report()
        self.assertEqual((box['text'], box['warning']), ('Aucun fichier écrit : erreur inattendue.', True))
        self.answer('click')
        self.page.evaluate('DecompressionStream = window.keptStreams')
        self.drop(os.path.join(WORKBOOKS, 'course.csv'))
        self.assertEqual(self.downloaded()[0], 'course-net.csv')
        self.assertEqual(self.report()['text'].splitlines()[0], '2 lignes calculées sur 3.')

    def test_nothing_leaves_the_machine(self):
        self.drop(os.path.join(WORKBOOKS, 'course.ods'))
        self.downloaded()
        self.report()
        # The worker's script and the download are addresses of the page's
        # own memory (blob:), never of a network.
        requests = self.window.network_requests()
        self.assertEqual([url for url in requests if not url.startswith('blob:')], [])


if __name__ == '__main__':
    unittest.main()
