#!/usr/bin/env python3
"""Speed of the page in Chromium (headless, Debian's): how soon it is ready,
and how soon a keystroke is painted.

- Opening: the file opened in a new tab of a running browser, and in a
  browser started with it (cold), each many times. Figures from the page's
  own clock: the activation done (fields ready, mode set up) and the first
  paint, from the navigation's start; for the cold start also from the launch
  of the browser process.
- Keystrokes: the worked example typed again and again with real key events;
  for each key, the time from the key's release to the end of its handling,
  and to the next animation frame (the frame that paints the new text), from
  the press and from the release, whose handler rewrites the text; and the
  handler's mean cost over many releases, which the page's clock (in steps
  of 0.1 ms) cannot time one by one.

Medians (and the 90th percentile) are printed. A benchmark, not a test.
    /usr/bin/python3 bench/web_page.py [--page build-web/tempolix.html] [--runs 21] [--keys 400]
"""

import argparse
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))

import keyboard  # noqa: E402
from browser import Browser  # noqa: E402

TIMES = """(() => {
  const paint = performance.getEntriesByName('first-paint')[0];
  const ready = performance.getEntriesByName('tempolix-ready')[0];
  return paint && ready ? { paint: paint.startTime, ready: ready.startTime, origin: performance.timeOrigin }
                        : null;
})()"""

KEY_PROBE = """(() => {
  window.keyTimes = [];
  const afterFrame = (from, row, name) => requestAnimationFrame(() => { row[name] = performance.now() - from; });
  document.addEventListener('keydown', () => {
    const row = {};
    window.keyTimes.push(row);
    afterFrame(performance.now(), row, 'pressToFrame');
  }, true);
  // The release: first on its way down (capture), then back up after the
  // field's own handler has run.
  document.addEventListener('keyup', () => {
    window.keyTimes[window.keyTimes.length - 1].released = performance.now();
  }, true);
  document.addEventListener('keyup', () => {
    const row = window.keyTimes[window.keyTimes.length - 1];
    row.releaseHandling = performance.now() - row.released;
    afterFrame(row.released, row, 'releaseToFrame');
  });
})()"""


def median_and_p90(values):
    values = sorted(values)
    return statistics.median(values), values[int(0.9 * (len(values) - 1))]


def show(name, values):
    median, p90 = median_and_p90(values)
    print(f'  {name:<44} median {median:7.2f} ms   90% {p90:7.2f} ms   ({len(values)})')


def opening(page_url, runs):
    warm = {'ready': [], 'paint': []}
    browser = Browser()
    try:
        for _ in range(runs):
            page = browser.new_page()
            page.send('Page.navigate', {'url': page_url})
            times = page.wait_for(TIMES)
            warm['ready'].append(times['ready'])
            warm['paint'].append(times['paint'])
            page.send('Page.close')
    finally:
        browser.close()
    cold = {'ready': [], 'paint': [], 'launch': []}
    for _ in range(runs):
        launched = time.time() * 1000
        browser = Browser([page_url])
        try:
            targets = []
            deadline = time.monotonic() + 20
            while not targets and time.monotonic() < deadline:
                targets = [t for t in browser.send('Target.getTargets')['targetInfos']
                           if t['type'] == 'page' and t['url'] == page_url]
            session = browser.send('Target.attachToTarget', {'targetId': targets[0]['targetId'],
                                                             'flatten': True})['sessionId']
            from browser import Page
            times = Page(browser, session).wait_for(TIMES)
            cold['ready'].append(times['ready'])
            cold['paint'].append(times['paint'])
            cold['launch'].append(times['origin'] + times['paint'] - launched)
        finally:
            browser.close()
    print(f'Opening the file ({runs} runs each)')
    show('new tab: navigation start to fields ready', warm['ready'])
    show('new tab: navigation start to first paint', warm['paint'])
    show('cold browser: navigation start to first paint', cold['paint'])
    show('cold browser: process launch to first paint', cold['launch'])


def keystrokes(page_url, keys):
    browser = Browser()
    try:
        page = browser.new_page()
        page.send('Page.navigate', {'url': page_url})
        page.wait_for("document.documentElement.dataset.ready === '1'")
        page.evaluate(KEY_PROBE)
        typed = 0
        while typed < keys:
            # Each round starts from the departure with its text selected.
            keyboard.type_text(page, 'us', '081530250\r100000000\r')
            typed += 20
        page.wait_for('window.keyTimes.every(r => r.releaseToFrame !== undefined)')
        rows = page.evaluate('window.keyTimes')
        # The clock counts in steps of 0.1 ms: the handler's own cost is
        # the mean over many releases, the departure typed in full each time.
        per_release = page.evaluate("""(() => {
          const field = document.getElementById('EditDepart'), digits = '081530250';
          let releases = 0;
          const start = performance.now();
          for (let round = 0; round < 2000; ++round) {
            field.value = '';
            for (const digit of digits) {
              field.value += digit;
              Module._tempolix_key_up(0, 48 + Number(digit));
              ++releases;
            }
          }
          return (performance.now() - start) / releases;
        })()""")
        assert page.evaluate("document.getElementById('EditNet').value") == '01:44:29.75'
    finally:
        browser.close()
    print(f'Keystrokes ({len(rows)} keys, the worked example over and over)')
    show('release: the field handler (wasm and DOM)', [r['releaseHandling'] for r in rows])
    print(f'  {"release: the field handler, mean of 18,000":<44} {per_release * 1000:9.1f} µs')
    show('press to the next frame (character painted)', [r['pressToFrame'] for r in rows])
    show('release to the next frame (rewrite painted)', [r['releaseToFrame'] for r in rows])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--page', default=os.path.join(HERE, '..', 'build-web', 'tempolix.html'))
    parser.add_argument('--runs', type=int, default=21)
    parser.add_argument('--keys', type=int, default=400)
    args = parser.parse_args()
    page_url = 'file://' + os.path.abspath(args.page)
    print(f'{args.page}: {os.path.getsize(args.page)} bytes')
    opening(page_url, args.runs)
    keystrokes(page_url, args.keys)


if __name__ == '__main__':
    main()
