"""Headless chromium driven through the DevTools protocol over its pipe (no websocket, no npm),
and a local web server for a folder. Used by tools/web_test.py."""

import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import tempfile
import threading
import time
import zlib

import web_serve


class Server:
    """Serves `folder` on `host` (127.0.0.1) at a free port, in a thread, until closed (as
    `web.sh --serve` does: gzip, ETags)."""

    def __init__(self, folder, host="127.0.0.1"):
        self.folder = folder
        self.host = host
        self.httpd = web_serve.server(folder, host=host)
        self.port = self.httpd.server_address[1]
        self.url = "http://%s:%d/" % (host, self.port)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        if self.httpd:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.httpd = None

    def restart(self):
        """Back on the same port (the same origin, so the same storage and service worker)."""
        self.httpd = web_serve.server(self.folder, host=self.host, port=self.port)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()


class Browser:
    """One headless chromium with a fresh profile; `page()` opens a tab and attaches to it."""

    def __init__(self, width=1280, height=720, extra_flags=()):
        exe = shutil.which("chromium") or shutil.which("chromium-browser")
        if not exe:
            raise RuntimeError("no chromium (apt-get install chromium)")
        self.profile = tempfile.mkdtemp(prefix="sky-chromium-")
        flags = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                 "--window-size=%d,%d" % (width, height), "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run", "--disable-quic",
                 "--disable-default-apps", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
                 *extra_flags]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        # The protocol's pipe: chromium reads commands on fd 3 and writes answers on fd 4.
        to_r, self._to_w = os.pipe()
        self._from_r, from_w = os.pipe()
        def pipe_fds():
            # Through high numbers first, so neither end lands on the other's place.
            hi_r, hi_w = fcntl.fcntl(to_r, fcntl.F_DUPFD, 10), fcntl.fcntl(from_w, fcntl.F_DUPFD, 10)
            os.dup2(hi_r, 3)
            os.dup2(hi_w, 4)

        # Our own pipe ends are close-on-exec; only 3 and 4 (dup2 clears the flag) reach chromium.
        self.proc = subprocess.Popen([exe, *flags, "about:blank"], close_fds=False,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     preexec_fn=pipe_fds)
        os.close(to_r)
        os.close(from_w)
        self._buf = b""
        self._next = 0
        self.events = []

    @classmethod
    def start(cls, width=1280, height=720, extra_flags=(), say=print):
        """A browser that answers; one that does not (chromium sometimes dies at start on a busy
        machine) is tried once more."""
        for attempt in (1, 2):
            b = cls(width, height, extra_flags)
            try:
                b.send("Browser.getVersion", timeout=30)
                return b
            except (TimeoutError, RuntimeError, OSError) as e:
                b.close()
                if attempt == 2:
                    raise RuntimeError("chromium did not start twice: %s" % e)
                say("chromium did not start (%s); trying once more" % e)

    def close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self._to_w)
        os.close(self._from_r)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read(self, timeout):
        end = time.monotonic() + timeout
        while b"\0" not in self._buf:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("chromium did not answer")
            ready, _, _ = select.select([self._from_r], [], [], left)
            if ready:
                chunk = os.read(self._from_r, 1 << 20)
                if not chunk:
                    raise RuntimeError("chromium closed its pipe")
                self._buf += chunk
        msg, self._buf = self._buf.split(b"\0", 1)
        return json.loads(msg)

    def send(self, method, params=None, session=None, timeout=30):
        self._next += 1
        msg = {"id": self._next, "method": method, "params": params or {}}
        if session:
            msg["sessionId"] = session
        os.write(self._to_w, json.dumps(msg).encode() + b"\0")
        while True:
            m = self._read(timeout)
            if m.get("id") == self._next:
                if "error" in m:
                    raise RuntimeError("%s: %s" % (method, m["error"]))
                return m.get("result", {})
            self.events.append(m)

    def page(self, context=None):
        """A new tab; in `context` (a browser context's id) when given."""
        params = {"url": "about:blank"}
        if context:
            params["browserContextId"] = context
        target = self.send("Target.createTarget", params)["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self, session)

    def context(self):
        """A browser context of its own: storage, caches and service workers apart from every other,
        kept in memory and dropped with it, as a private window's are."""
        return self.send("Target.createBrowserContext")["browserContextId"]

    def drop_context(self, context):
        self.send("Target.disposeBrowserContext", {"browserContextId": context})


class Page:
    def __init__(self, browser, session):
        self.b = browser
        self.s = session

    def send(self, method, params=None, timeout=30):
        return self.b.send(method, params, self.s, timeout)

    def eval(self, expression, timeout=30):
        r = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": True}, timeout)
        if "exceptionDetails" in r:
            raise RuntimeError("page: %s" % r["exceptionDetails"].get("exception", {}).get(
                "description", r["exceptionDetails"].get("text")))
        return r["result"].get("value")

    def wait_for(self, expression, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            v = self.eval(expression)
            if v:
                return v
            time.sleep(0.05)
        raise TimeoutError("waited %g s for %s" % (timeout, what))

    def screenshot(self):
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])

    def mouse_click(self, x, y, hold=0.08):
        """Moves there, presses, holds for a few frames (as a finger or a hand does) and lets go."""
        self.send("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": x, "y": y})
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})
            time.sleep(hold)

    def type_text(self, text):
        """Letters and digits as key presses (the page's keypress handler makes text of them)."""
        for ch in text:
            code = ("Key" + ch.upper()) if ch.isalpha() else ("Digit" + ch)
            key = {"key": ch, "code": code, "windowsVirtualKeyCode": ord(ch.upper())}
            self.send("Input.dispatchKeyEvent", {"type": "keyDown", **key})
            self.send("Input.dispatchKeyEvent", {"type": "char", "text": ch, **key})
            self.send("Input.dispatchKeyEvent", {"type": "keyUp", **key})

    def tap(self, x, y, hold=0.08):
        """One finger down at (x, y) in CSS px, held for a few frames, and lifted."""
        self.touch("touchStart", [(x, y)])
        time.sleep(hold)
        self.touch("touchEnd", [])

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y), ...] (all fingers down after it)."""
        self.send("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)]})


def png_pixels(png):
    """(width, height, rows of RGB(A) bytes) of an 8-bit RGB or RGBA PNG."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(png):
        n = int.from_bytes(png[pos:pos + 4], "big")
        kind, body = png[pos + 4:pos + 8], png[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, colour = (int.from_bytes(body[0:4], "big"),
                                            int.from_bytes(body[4:8], "big"), body[8], body[9])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB(A) screenshots"
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], (prev[i - bpp] if i >= bpp else 0)
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def distinct_colours(png, step=8, box=None):
    """How many different colours a grid of every `step`-th pixel holds (a blank page has 1), in
    the whole picture or in `box` (x0, y0, x1, y1)."""
    width, height, bpp, rows = png_pixels(png)
    x0, y0, x1, y1 = box or (0, 0, width, height)
    seen = set()
    for y in range(y0, min(y1, height), step):
        row = rows[y]
        for x in range(x0, min(x1, width), step):
            seen.add(row[x * bpp:x * bpp + 3])
    return len(seen)
