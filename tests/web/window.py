"""The page's window as the tests see it: opened from file://, read back from its DOM."""

import os

from browser import Browser

FIELDS = ('EditDepart', 'EditArrivee', 'EditNet')
ITEMS = ('ItemDepart', 'ItemArrivee', 'ItemNet')

READ = """(() => {
  const field = id => { const e = document.getElementById(id); return e && {
    text: e.value, enabled: !e.disabled, bold: e.classList.contains('bold'),
    selected: e.value.slice(e.selectionStart, e.selectionEnd),
    description: e.getAttribute('aria-description') || '' }; };
  const items = ['ItemDepart', 'ItemArrivee', 'ItemNet'].map(id => document.getElementById(id));
  const box = document.getElementById('ErrorBox');
  return { EditDepart: field('EditDepart'), EditArrivee: field('EditArrivee'), EditNet: field('EditNet'),
    focused: document.activeElement ? document.activeElement.id : '',
    mode: items.findIndex(i => i && i.checked),
    box: box.open ? { title: document.getElementById('ErrorTitle').textContent,
                      text: box.dataset.text } : null,
    ended: !document.getElementById('Form1') };
})()"""


def page_path():
    path = os.environ.get('TEMPOLIX_PAGE')
    if not path:
        raise RuntimeError('TEMPOLIX_PAGE names the built tempolix.html')
    return os.path.abspath(path)


class Window:
    """A fresh browser with the page loaded and activated."""

    def __init__(self, extra_args=(), dark=False, scale=None, width=480, height=320):
        self.browser = Browser(extra_args)
        self.requests = []
        try:
            self.page = self.browser.new_page()
            self.page.send('Network.enable')
            self.page.send('Page.enable')
            self.page.send('Runtime.enable')
            if dark:
                self.page.send('Emulation.setEmulatedMedia',
                               {'features': [{'name': 'prefers-color-scheme', 'value': 'dark'}]})
            metrics = {'width': width, 'height': height, 'deviceScaleFactor': scale or 1, 'mobile': False}
            self.page.send('Emulation.setDeviceMetricsOverride', metrics)
            self.reload()
        except BaseException:
            self.browser.close()
            raise

    def reload(self):
        """The page opened anew, as a fresh start of the program."""
        self.page.evaluate("document.documentElement.dataset.ready = ''")
        self.page.send('Page.navigate', {'url': 'file://' + page_path()})
        self.page.wait_for("document.documentElement.dataset.ready === '1'")

    def close(self):
        self.browser.close()

    def read(self):
        return self.page.evaluate(READ)

    def click(self, element_id):
        box = self.page.evaluate(
            f"(() => {{ const r = document.getElementById('{element_id}').getBoundingClientRect();"
            " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        for kind in ('mousePressed', 'mouseReleased'):
            self.page.send('Input.dispatchMouseEvent', {'type': kind, 'x': box[0], 'y': box[1],
                                                        'button': 'left', 'clickCount': 1})

    def network_requests(self):
        """The URLs of the requests the page has made, besides the page itself."""
        urls = []
        while not self.browser.events.empty():
            event = self.browser.events.get()
            if event.get('method') == 'Network.requestWillBeSent':
                urls.append(event['params']['request']['url'])
        self.requests += urls
        return [url for url in self.requests if url != 'file://' + page_path()]
