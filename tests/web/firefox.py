"""Debian's Firefox ESR, headless, driven over WebDriver BiDi: a second
engine for the page, with its own key events and key codes.

Firefox's own services would go to the network; the profile sends every
request of the browser's to a closed port of this machine, so nothing leaves
it. The protocol is a WebSocket on the loopback (python3-websocket), which
refuses a connection that sends an Origin."""

import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

PREFERENCES = {
    # Everything through a proxy that does not answer: a closed local port.
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': 9,
    'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': 9,
    'network.proxy.socks': '127.0.0.1', 'network.proxy.socks_port': 9,
    'network.proxy.socks_remote_dns': True,
    'network.proxy.no_proxies_on': '',
    'network.proxy.allow_hijacking_localhost': True,
    'network.captive-portal-service.enabled': False,
    'network.connectivity-service.enabled': False,
    'app.update.disabledForTesting': True,
    'app.normandy.enabled': False,
    'browser.safebrowsing.malware.enabled': False,
    'browser.safebrowsing.phishing.enabled': False,
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': False,
    'extensions.update.enabled': False,
    'toolkit.telemetry.enabled': False,
}


class Firefox:
    def __init__(self):
        path = shutil.which('firefox-esr') or shutil.which('firefox')
        if not path:
            raise FileNotFoundError('firefox-esr is not on the PATH (tools/packages.d/web.txt)')
        self._profile = tempfile.mkdtemp(prefix='tempolix-firefox-')
        with open(os.path.join(self._profile, 'user.js'), 'w') as prefs:
            for name, value in PREFERENCES.items():
                prefs.write(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n')
        self._process = subprocess.Popen(
            [path, '--headless', '--profile', self._profile, '--no-remote', '--remote-debugging-port=0',
             'about:blank'],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            start_new_session=True)
        address = None
        for line in self._process.stderr:
            found = re.search(r'WebDriver BiDi listening on (ws://\S+)', line)
            if found:
                address = found.group(1)
                break
        if not address:
            self.close()
            raise RuntimeError('Firefox gave no WebDriver BiDi address')
        # The rest of its output is not read: to nowhere, so that it never blocks.
        self._socket = websocket.create_connection(address + '/session', suppress_origin=True, timeout=30)
        self._next_id = 0
        self.send('session.new', {'capabilities': {}})
        self.context = self.send('browsingContext.getTree', {})['contexts'][0]['context']

    def send(self, method, params):
        self._next_id += 1
        self._socket.send(json.dumps({'id': self._next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self._socket.recv())
            if message.get('id') == self._next_id:
                if message.get('type') == 'error':
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message['result']

    def navigate(self, url):
        self.send('browsingContext.navigate', {'context': self.context, 'url': url, 'wait': 'complete'})

    def evaluate(self, expression):
        result = self.send('script.evaluate', {'expression': expression, 'target': {'context': self.context},
                                               'awaitPromise': False})
        if result.get('type') == 'exception':
            raise RuntimeError(f"{expression}: {result['exceptionDetails']['text']}")
        return result['result'].get('value')

    def keys(self, keys):
        """Key values pressed and released one after the other; "\\ue007" is Enter."""
        actions = []
        for key in keys:
            actions += [{'type': 'keyDown', 'value': key}, {'type': 'keyUp', 'value': key}]
        self.send('input.performActions', {'context': self.context,
                                           'actions': [{'type': 'key', 'id': 'keyboard', 'actions': actions}]})

    def click(self, x, y):
        self.send('input.performActions', {'context': self.context, 'actions': [
            {'type': 'pointer', 'id': 'mouse', 'actions': [
                {'type': 'pointerMove', 'x': int(x), 'y': int(y)},
                {'type': 'pointerDown', 'button': 0}, {'type': 'pointerUp', 'button': 0}]}]})

    def close(self):
        try:
            self._socket.close()
        except Exception:
            pass
        try:
            os.killpg(self._process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(self._process.pid, signal.SIGKILL)
            self._process.wait()
        self._process.stderr.close()
        time.sleep(0.2)
        shutil.rmtree(self._profile, ignore_errors=True)
