"""Debian's Chromium, headless, driven over the DevTools protocol.

The protocol runs over a pair of pipes (--remote-debugging-pipe): no port is
opened, so nothing else on the machine can reach the browser and the tests
need no WebSocket library. Messages are JSON texts, each ended by a NUL byte.
One browser per test case, with a fresh profile folder.
"""

import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time


class ProtocolError(Exception):
    pass


def chromium_path():
    for name in ('chromium', 'chromium-browser'):
        path = shutil.which(name)
        if path:
            return path
    raise FileNotFoundError('chromium is not on the PATH (tools/packages.d/web.txt)')


class Browser:
    def __init__(self, extra_args=(), headless=True):
        self._profile = tempfile.mkdtemp(prefix='tempolix-chromium-')
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        args = [chromium_path(), *(['--headless'] if headless else []), '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--user-data-dir=' + self._profile, '--remote-debugging-pipe', *extra_args]
        # The sandbox refuses to start as root; everyone else keeps it.
        if os.geteuid() == 0:
            args.append('--no-sandbox')

        def to_fds_3_and_4():
            # Copies first, so that neither end is lost when a pipe's own
            # number is 3 or 4; the child keeps 3 and 4 alone.
            reading, writing = os.dup(to_browser_read), os.dup(from_browser_write)
            os.dup2(reading, 3)
            os.dup2(writing, 4)

        self._process = subprocess.Popen(args, pass_fds=(3, 4),
                                         preexec_fn=to_fds_3_and_4, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._lock = threading.Lock()
        self._replies = {}
        self._reply_ready = threading.Condition(self._lock)
        self.events = queue.Queue()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        pending = b''
        while True:
            try:
                chunk = os.read(self._from_browser, 65536)
            except OSError:
                chunk = b''
            if not chunk:
                with self._lock:
                    self._replies[None] = 'closed'
                    self._reply_ready.notify_all()
                return
            pending += chunk
            *messages, pending = pending.split(b'\0')
            for raw in messages:
                message = json.loads(raw)
                if 'id' in message:
                    with self._lock:
                        self._replies[message['id']] = message
                        self._reply_ready.notify_all()
                else:
                    self.events.put(message)

    def send(self, method, params=None, session=None, timeout=30):
        with self._lock:
            self._next_id += 1
            ident = self._next_id
        message = {'id': ident, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        os.write(self._to_browser, json.dumps(message).encode() + b'\0')
        deadline = time.monotonic() + timeout
        with self._lock:
            while ident not in self._replies:
                if None in self._replies:
                    raise ProtocolError('the browser has gone')
                left = deadline - time.monotonic()
                if left <= 0:
                    raise ProtocolError(f'no answer to {method} within {timeout} s')
                self._reply_ready.wait(left)
            reply = self._replies.pop(ident)
        if 'error' in reply:
            raise ProtocolError(f"{method}: {reply['error']}")
        return reply.get('result', {})

    def new_page(self):
        target = self.send('Target.createTarget', {'url': 'about:blank'})['targetId']
        session = self.send('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        return Page(self, session)

    def close(self):
        try:
            self.send('Browser.close', timeout=5)
        except ProtocolError:
            pass
        try:
            self._process.wait(10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()
        for fd in (self._to_browser, self._from_browser):
            try:
                os.close(fd)
            except OSError:
                pass
        shutil.rmtree(self._profile, ignore_errors=True)


class Page:
    def __init__(self, browser, session):
        self.browser = browser
        self.session = session

    def send(self, method, params=None, timeout=30):
        return self.browser.send(method, params, self.session, timeout)

    def evaluate(self, expression, await_promise=False):
        result = self.send('Runtime.evaluate', {'expression': expression, 'returnByValue': True,
                                                'awaitPromise': await_promise})
        if 'exceptionDetails' in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails']}")
        return result['result'].get('value')

    def wait_for(self, expression, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                # Between two documents while a page loads.
                value = None
            if value:
                return value
            time.sleep(0.02)
        raise AssertionError(f'not true within {timeout} s: {expression}')
