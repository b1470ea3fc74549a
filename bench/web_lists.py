#!/usr/bin/env python3
"""Speed of lists in the page, in Chromium (headless, Debian's): a generated
100,000-row workbook (.xlsx and .ods, bench/batch/generate_sheet.py) dropped
on the page again and again, timed by the page's own clock from the drop to
the report box, and the typing meanwhile.

- Each format in a fresh page: the first list (the list module started and
  compiled from the page's text first), then the later ones; the module's
  memory after them.
- Keys typed while a list is computed: press to the next animation frame,
  as bench/web_page.py times them, and whether the list was still being
  computed when the last key was painted.

Medians (and the 90th percentile) are printed. A benchmark, not a test.
    /usr/bin/python3 bench/web_lists.py [--page build-web/tempolix.html] [--rows 100000] [--runs 7]
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))

import keyboard  # noqa: E402
from browser import Browser  # noqa: E402
from web_page import KEY_PROBE, show  # noqa: E402

DROP_PROBE = """(() => {
  window.listTimes = [];
  document.addEventListener('drop', () => { window.listTimes.push({ dropped: performance.now() }); }, true);
  new MutationObserver(() => {
    const box = document.getElementById('ListBox');
    const last = window.listTimes[window.listTimes.length - 1];
    if (box.open && last && last.shown === undefined)
      last.shown = performance.now() - last.dropped;
  }).observe(document.getElementById('ListBox'), { attributes: true, attributeFilter: ['open'] });
})()"""


def drop(page, path):
    for kind in ('dragEnter', 'dragOver', 'drop'):
        page.send('Input.dispatchDragEvent', {'type': kind, 'x': 240, 'y': 80,
                                              'data': {'items': [], 'files': [path], 'dragOperationsMask': 1}})


def answer(page):
    page.wait_for("document.getElementById('ListBox').open", timeout=120)
    page.evaluate("document.getElementById('ListOk').click()")


def lists(page_url, path, runs):
    browser = Browser()
    try:
        browser.send('Browser.setDownloadBehavior', {'behavior': 'deny'})
        page = browser.new_page()
        page.send('Page.navigate', {'url': page_url})
        page.wait_for("document.documentElement.dataset.ready === '1'")
        page.evaluate(DROP_PROBE)
        for _ in range(runs + 1):
            drop(page, path)
            answer(page)
        page.wait_for('window.listTimes.every(t => t.shown !== undefined)')
        times = [t['shown'] for t in page.evaluate('window.listTimes')]
        text = page.evaluate("document.getElementById('ListBox').dataset.text")
        memory = int(page.evaluate('document.documentElement.dataset.listsMemory'))
        # Typing while a list is computed.
        page.evaluate(KEY_PROBE)
        page.evaluate("document.getElementById('EditDepart').focus()")
        drop(page, path)
        keyboard.type_text(page, 'us', '081530250\r')
        busy = page.evaluate("document.documentElement.classList.contains('computing')")
        page.wait_for('window.keyTimes.every(r => r.pressToFrame !== undefined)')
        keys = [r['pressToFrame'] for r in page.evaluate('window.keyTimes')]
        answer(page)
    finally:
        browser.close()
    name = os.path.basename(path)
    print(f'{name} ({os.path.getsize(path)} bytes): {text.splitlines()[0]}')
    print(f'  {"first list, the module compiled first":<44} {times[0]:9.1f} ms')
    show('later lists: drop to the report box', times[1:])
    print(f'  {"the module memory after them":<44} {memory / 2 ** 20:9.1f} MiB')
    show('keys typed meanwhile: press to next frame', keys)
    print(f'  {"still computing after the last key":<44} {"yes" if busy else "no"}')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--page', default=os.path.join(HERE, '..', 'build-web', 'tempolix.html'))
    parser.add_argument('--rows', type=int, default=100000)
    parser.add_argument('--runs', type=int, default=7)
    args = parser.parse_args()
    page_url = 'file://' + os.path.abspath(args.page)
    with tempfile.TemporaryDirectory(prefix='tempolix-lists-') as folder:
        for extension in ('xlsx', 'ods'):
            path = os.path.join(folder, f'race.{extension}')
            subprocess.run([sys.executable, os.path.join(HERE, 'batch', 'generate_sheet.py'), str(args.rows), path],
                           check=True)
            lists(page_url, path, args.runs)


if __name__ == '__main__':
    main()
