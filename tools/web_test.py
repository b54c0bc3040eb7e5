#!/usr/bin/env python3
"""The browser build in a real browser: headless chromium (SwiftShader's WebGL 2) loads build/web/
from a local server and plays it as a player would, with the mouse, two fingers, and as a phone
(touch at pixel ratio 3, sideways and upright, its keyboard's text, offline, a full storage).

    python3 tools/web_test.py [--web DIR] [--shots DIR] [--fps-seconds S]

Prints one line per check and 'N passed, N failed' at the end; exits 1 when any check failed, 3
when chromium would not start (twice). The download, the first-frame time and the frame rate per
viewport are printed as figures for the README's budgets, not checks: a busy machine is slower."""

import argparse
import json
import os
import re
import shutil
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_serve  # noqa: E402
from web_cdp import Browser, Server, distinct_colours  # noqa: E402

WIDTH, HEIGHT = 1280, 720
# A 20:9 phone (2400x1080 pixels) held sideways, and upright.
SIDEWAYS, UPRIGHT = (800, 360), (360, 800)


def quality(st):
    """The quality step a frame was drawn at, as the figures name it."""
    q = st.get("quality")
    if not q:
        return "no quality setting"
    return "%s, %s: scale %.2f, shadows %s" % ("auto" if not st["settings"].get("quality", {}).get("value")
                                              else "quality %s" % st["settings"]["quality"]["value"],
                                              q["autoStep"], q["scale"], "on" if q["shadows"] else "off")


class Game:
    """The page and the game in it, seen through its state (objects, widgets, settings, rects)."""

    def __init__(self, page, url, shots):
        self.p = page
        self.url = url
        self.shots = shots

    def load(self):
        """Navigates (or reloads) and waits for the first frame; returns its ms from navigation."""
        self.p.send("Page.navigate", {"url": self.url})
        ms = self.p.wait_for("window.skyError ? 'error: ' + window.skyError : window.skyFirstFrameMs",
                             60, "the first frame")
        if isinstance(ms, str):
            raise AssertionError(ms)
        return ms

    def state(self):
        return json.loads(self.p.eval("Module.ccall('sky_state', 'string', [], [])"))

    def active(self, path, st=None):
        for o in (st or self.state())["objects"]:
            if o["path"] == path:
                return o["active"]
        return False

    def wait(self, what, test, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            st = self.state()
            if test(st):
                return st
            time.sleep(0.05)
        self.shot("timeout")
        raise AssertionError("waited %g s for %s" % (timeout, what))

    def rect(self, path):
        st = self.wait(path + " on screen", lambda s: path in s["rects"] and self.active(path, s))
        return st["rects"][path]

    def centre(self, path):
        x, y, w, h = self.rect(path)
        return x + w / 2, y + h / 2

    def click(self, path):
        self.p.mouse_click(*self.centre(path))
        time.sleep(0.15)  # a few frames: the release becomes the click

    def tap(self, path):
        self.p.tap(*self.centre(path))
        time.sleep(0.15)

    def phone(self, size):
        """The page as a phone of `size` CSS px at pixel ratio 3, touch only."""
        self.p.send("Emulation.setDeviceMetricsOverride",
                    {"width": size[0], "height": size[1], "deviceScaleFactor": 3, "mobile": True})
        self.p.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.wait("the widgets laid out %dx%d" % size,
                  lambda s: any(r[2] == size[0] for r in s["rects"].values()), 10)

    def phone_state(self):
        return self.p.eval("window.skyPhone")

    def notes(self):
        return self.p.eval("window.skyNotes || []")

    def setting(self, key, st=None):
        entry = (st or self.state())["settings"].get(key)
        return entry["value"] if entry else None

    def field(self, cls, name, st=None):
        for c in (st or self.state())["components"]:
            if c["class"] == cls and name in c["fields"]:
                return c["fields"][name]
        return None

    def shot(self, name):
        png = self.p.screenshot()
        if self.shots:
            with open(os.path.join(self.shots, name + ".png"), "wb") as f:
                f.write(png)
        return png

    def to_garage(self, press=None):
        press = press or self.click
        press("Canvas/MainPanel/Play")
        self.wait("the mode panel", lambda s: self.active("Canvas/modeSelection", s))
        press("Canvas/modeSelection/DudaDera")
        press("Canvas/Ramptrack/Levels/Level1")
        self.wait("the level's scene", lambda s: s["scene"] == "PlayMenu", 60)
        self.rect("PlayCanvas/CarSelectionPanel/Select")

    def drive_fps(self, seconds, press=None):
        """Select, then GAS held: the frames drawn per second over `seconds` after the first two
        (the automatic quality's first step down), and the quality step drawn then."""
        (press or self.click)("PlayCanvas/CarSelectionPanel/Select")
        gas = self.centre("PlayCanvas/CarCanvas/CarControlsPanel/Gas")
        self.p.touch("touchStart", [gas])
        time.sleep(2)
        st = self.state()
        frames0, t0 = st["frames"], time.monotonic()
        time.sleep(seconds)
        st = self.state()
        fps = (st["frames"] - frames0) / (time.monotonic() - t0)
        self.p.touch("touchEnd", [])
        return fps, quality(st)

    def downloaded(self):
        """(compressed, raw) bytes of the game's files this page fetched from the network."""
        entries = self.p.eval("performance.getEntriesByType('resource').map(e => "
                              "[e.name, e.encodedBodySize, e.decodedBodySize])")
        game = [e for e in entries if re.search(r"/skyway\.(js|wasm|data)$", e[0])]
        return sum(e[1] for e in game), sum(e[2] for e in game)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap.add_argument("--web", default=os.path.join(here, "build", "web"))
    ap.add_argument("--shots", default="", help="keep the screenshots in this folder")
    ap.add_argument("--fps-seconds", type=float, default=5)
    args = ap.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    if not os.path.isfile(os.path.join(args.web, "skyway.wasm")):
        print("web_test: no build in %s (run tools/web.sh)" % args.web)
        return 2

    results = []

    def check(name, fn):
        try:
            detail = fn()
            results.append(True)
            print("ok     %s%s" % (name, " (%s)" % detail if detail else ""), flush=True)
            return True
        except Exception as e:  # one failed check stops the ones that build on it
            results.append(False)
            print("FAILED %s: %s" % (name, e), flush=True)
            if not isinstance(e, AssertionError):
                traceback.print_exc()
            return False

    # A copy is served: the new-build check changes it.
    work = tempfile.mkdtemp(prefix="sky-web-")
    site = os.path.join(work, "web")
    shutil.copytree(args.web, site)
    server = Server(site)
    try:
        browser = Browser.start(WIDTH, HEIGHT)
    except RuntimeError as e:
        print("web_test: %s" % e)
        server.close()
        shutil.rmtree(work, ignore_errors=True)
        return 3
    figures = {}
    try:
        page = browser.page()
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        g = Game(page, server.url + "index.html", args.shots)

        def first_frame():
            # A figure, not a check: a busy machine is slower (the budget is 3 s).
            ms = g.load()
            figures["first frame"] = "%.0f ms" % ms
            return "first frame %.0f ms after navigation%s" % (ms, ", over the 1.5 s budget" if ms > 1500 else "")

        def not_blank():
            time.sleep(0.5)
            png = g.shot("menu")
            n = distinct_colours(png)
            assert n > 20, "only %d colours on the screen" % n
            # The left edge, between the name badge and Quit, shows the world behind the menu.
            world = distinct_colours(png, 4, (0, 130, 240, 600))
            assert world > 10, "the world behind the menu is not drawn (%d colours)" % world
            return "%d colours, %d in the world at the left edge" % (n, world)

        def fills_window():
            def size():
                return page.eval("[Module.canvas.clientWidth, Module.canvas.clientHeight, "
                                 "Module.canvas.width, Module.canvas.height]")
            assert size() == [WIDTH, HEIGHT] * 2, "canvas %s in a %dx%d window" % (size(), WIDTH, HEIGHT)
            # A phone turned upright: the canvas, its pixels and the widgets' screen follow.
            page.send("Emulation.setDeviceMetricsOverride",
                      {"width": 720, "height": 1280, "deviceScaleFactor": 1, "mobile": True})
            try:
                g.wait("the widgets laid out 720 wide", lambda s: s["rects"]["Canvas/MainPanel"][2] == 720, 10)
                assert size() == [720, 1280] * 2, "canvas %s in a 720x1280 window" % size()
                g.shot("portrait")
            finally:
                page.send("Emulation.setDeviceMetricsOverride",
                          {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
            g.wait("the game back at 1280x720", lambda s: s["rects"]["Canvas/MainPanel"][2:] == [WIDTH, HEIGHT], 10)

        def extreme_sizes():
            # A window squeezed to one CSS pixel, then blown up to 10000x10000, mid-run: the game
            # draws on at each, the text element follows the name field, and nothing breaks.
            try:
                for w, h in ((1, 1), (10000, 10000)):
                    page.send("Emulation.setDeviceMetricsOverride",
                              {"width": w, "height": h, "deviceScaleFactor": 1, "mobile": False})
                    f0 = g.state()["frames"]
                    st = g.wait("frames at %dx%d" % (w, h), lambda s: s["frames"] > f0 + 2, 30)
                    assert not page.eval("window.skyError || ''"), page.eval("window.skyError")
                    field = st["rects"].get("Canvas/AvatarPanel/NameField")
                    shown = page.eval("getComputedStyle(typing).display !== 'none' && "
                                      "Math.round(typing.getBoundingClientRect().width)")
                    if field and w > 1:  # at one pixel nothing can be tapped
                        assert shown and abs(shown - field[2]) <= 1, "the text element is %s wide over a %s field" % (
                            shown, field[2])
            finally:
                page.send("Emulation.setDeviceMetricsOverride",
                          {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
            g.wait("the game back at 1280x720", lambda s: s["rects"]["Canvas/MainPanel"][2:] == [WIDTH, HEIGHT], 10)

        def name_and_mode_panel():
            if g.active("Canvas/AvatarPanel"):
                g.click("Canvas/AvatarPanel/NameField")
                page.type_text("Rider")
                time.sleep(0.1)
                g.click("Canvas/AvatarPanel/Confirm")
            g.wait("the avatar panel to close", lambda s: not g.active("Canvas/AvatarPanel", s))
            g.click("Canvas/MainPanel/Play")
            g.wait("the mode panel", lambda s: g.active("Canvas/modeSelection", s))
            g.shot("modes")

        def buy_and_reload():
            # Cash as a finished level would have paid it; model 1 costs 3000.
            page.eval("Module.ccall('sky_set_int', null, ['string', 'number'], ['cashin', 5000])")
            g.click("Canvas/modeSelection/DudaDera")
            g.click("Canvas/Ramptrack/Levels/Level1")
            g.wait("the level's scene", lambda s: s["scene"] == "PlayMenu", 60)
            g.click("PlayCanvas/CarSelectionPanel/Next")
            g.click("PlayCanvas/CarSelectionPanel/Buy")
            st = g.wait("the purchase", lambda s: g.setting("car1", s) == 1, 5)
            assert g.setting("cashin", st) == 2000, "cash %s after buying" % g.setting("cashin", st)
            g.shot("bought")
            # Right after the purchase: what was written must be in the browser's storage already.
            ms = g.load()
            st = g.state()
            kept = (g.setting("cashin", st), g.setting("car1", st))
            assert kept == (2000, 1), "after the reload: cash %s, car1 %s" % kept
            assert not g.active("Canvas/AvatarPanel", st), "the player's name was forgotten"
            return "cash 2000 and car 1 kept; first frame %.0f ms" % ms

        def drive_with_two_fingers():
            g.to_garage()
            g.click("PlayCanvas/CarSelectionPanel/Select")
            gas = g.centre("PlayCanvas/CarCanvas/CarControlsPanel/Gas")
            right = g.centre("PlayCanvas/CarCanvas/CarControlsPanel/Arrows/Right")

            def car(st):
                """The object of the car the player drives (its controller is the active one)."""
                path = next(c["object"] for c in st["components"]
                            if c["class"] == "VehicleController" and c["fields"].get("activeControl"))
                return next(o for o in st["objects"] if o["path"] == path)

            def where(st):
                return car(st)["position"]

            st = g.state()
            start, frames0, t0 = where(st), st["frames"], time.monotonic()
            # The right thumb on GAS; once the car rolls, the left one on > as well.
            page.touch("touchStart", [gas])
            time.sleep(args.fps_seconds / 2)
            st = g.state()
            rolled = sum((a - b) ** 2 for a, b in zip(where(st), start)) ** 0.5
            assert rolled > 3, "the car went %.1f m with GAS held" % rolled
            heading = car(st)["euler"][1]
            page.touch("touchStart", [gas, right])
            g.wait("GAS and > held", lambda s: s["axes"] == {"Horizontal": 1, "Vertical": 1}, 5)
            time.sleep(args.fps_seconds / 2)
            st = g.state()
            fps = (st["frames"] - frames0) / (time.monotonic() - t0)
            turned = abs((car(st)["euler"][1] - heading + 180) % 360 - 180)
            g.shot("driving")
            page.touch("touchEnd", [])
            g.wait("both thumbs lifted", lambda s: s["axes"] == {"Horizontal": 0, "Vertical": 0}, 5)
            assert turned > 5, "the car turned %.1f degrees with > held" % turned
            figures["fps %dx%d at pixel ratio 1, driving" % (WIDTH, HEIGHT)] = "%.1f (%s)" % (fps, quality(st))
            return "%.0f m on GAS, then turned %.0f degrees on GAS and >; %.1f frames/s in the level at %dx%d" % (
                rolled, turned, fps, WIDTH, HEIGHT)

        def fresh_page(script):
            """A new tab whose page runs `script` before its own (a browser that lacks something)."""
            pg = browser.page()
            pg.send("Page.enable")
            pg.send("Runtime.enable")
            pg.send("Emulation.setDeviceMetricsOverride",
                    {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
            pg.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            return Game(pg, g.url, args.shots)

        def without_webgl2():
            other = fresh_page("""
                const real = HTMLCanvasElement.prototype.getContext;
                HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                    return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
                };""")
            other.p.send("Page.navigate", {"url": other.url})
            text = other.p.wait_for("window.skyError", 20, "the page's message")
            assert "WebGL 2" in text, "the message was: " + text
            shown = other.p.eval("getComputedStyle(document.getElementById('error')).display")
            assert shown == "block", "the message is not on the page"
            assert not other.p.eval("!!document.querySelector('script[src=\"skyway.js\"]')"), \
                "the game was loaded anyway"
            other.shot("no-webgl2")
            other.p.send("Page.close")

        def plain_http():
            # A phone on the local network and a build served over plain http: no service worker
            # there (not a secure context). A small note says so once; the game plays on. Served on
            # this machine's own network address when it has one; else a page made to look so.
            lan = web_serve.lan_addresses()
            there = Server(site, lan[0]) if lan else None
            other = fresh_page("" if there else """
                delete Navigator.prototype.serviceWorker;
                Object.defineProperty(window, 'isSecureContext', { value: false });""")
            if there:
                other.url = there.url + "index.html"
            try:
                other.load()
                other.p.wait_for("(window.skyNotes || []).length > 0", 10, "a note")
                notes = other.notes()
                assert notes == ["Offline play not available: the page is not served over https."], "notes: %s" % notes
                assert other.p.eval("document.getElementById('note').className") == "box small", "not a small note"
                other.shot("no-offline-note")
                if other.active("Canvas/AvatarPanel"):  # a first visit there: its own storage
                    other.click("Canvas/AvatarPanel/Confirm")
                other.click("Canvas/MainPanel/Play")
                other.wait("the mode panel", lambda s: other.active("Canvas/modeSelection", s))
                assert len(other.notes()) == 1, "said again: %s" % other.notes()
                other.p.send("Page.close")
            finally:
                if there:
                    there.close()
            return "%s: %s" % (there.url if there else "a page without service workers", notes[0])

        def storage_refused():
            # Private windows of some browsers: IndexedDB is there but every open fails.
            other = fresh_page("""
                IDBFactory.prototype.open = function () {
                    const req = {};
                    setTimeout(() => {
                        req.error = new DOMException('refused', 'SecurityError');
                        if (req.onerror) req.onerror({ target: req, preventDefault() {} });
                    }, 0);
                    return req;
                };""")
            ms = other.load()
            note = other.p.eval("window.skyNote || ''")
            assert "only until this page is closed" in note, "no word about the storage: '%s'" % note
            other.shot("storage-refused")
            # It plays on, from memory, and does not say it again when the store is written.
            other.click("Canvas/AvatarPanel/Confirm")
            other.wait("the avatar panel to close", lambda s: not other.active("Canvas/AvatarPanel", s))
            shown = other.p.eval("window.skyNotesShown")
            assert shown == 1, "said %s times" % shown
            other.p.send("Page.close")
            return "first frame %.0f ms" % ms

        def offline_start():
            # After the visits above, this build's files are in the service worker's cache.
            page.wait_for("window.skyPhone.offline === 'ready' || window.skyPhone.offline", 20, "the service worker")
            state = g.phone_state()["offline"]
            assert state == "ready", "no offline copy: " + state
            server.close()
            try:
                ms = g.load()
                st = g.state()
                assert g.setting("car1", st) == 1, "the stored progress is not there offline"
                controlled = page.eval("!!navigator.serviceWorker.controller")
                assert controlled, "the page was not served by the service worker"
            finally:
                server.restart()
            return "first frame %.0f ms with the server stopped" % ms

        def new_build_replaces_old():
            # A new build on the server: the cached one still starts (whole), fetches the new one
            # beside it, says so, and the next start is the new build, with only its cache left.
            index = os.path.join(site, "index.html")
            with open(index, encoding="utf-8") as f:
                html = f.read()
            with open(index, "w", encoding="utf-8") as f:
                f.write(html.replace("<title>", '<meta name="sky-build" content="next">\n<title>', 1))
            sw = os.path.join(site, "sw.js")
            with open(sw, encoding="utf-8") as f:
                code = f.read()
            old = re.search(r"const VERSION = '([^']*)'", code).group(1)
            with open(sw, "w", encoding="utf-8") as f:
                f.write(code.replace(old, "next-" + old))
            g.load()
            assert not page.eval("!!document.querySelector('meta[name=sky-build]')"), "the new build started at once"
            page.wait_for("(window.skyNotes || []).some(n => n.includes('new version'))", 30, "the new-version note")
            page.wait_for("navigator.serviceWorker.controller && caches.keys().then(k => k.length == 1 && "
                          "k[0] == 'skyway-next-%s')" % old, 20, "the old cache to go")
            g.load()
            assert page.eval("!!document.querySelector('meta[name=sky-build]')"), "the next start is not the new build"
            assert g.setting("car1") == 1, "the stored progress was lost on the update"
            # Done with this tab: a game left running would halve the frame rate of the next.
            page.send("Page.navigate", {"url": "about:blank"})

        def phone_sideways():
            # A first visit on a phone: everything by touch, the name through the keyboard's text.
            ctx = browser.context()
            contexts.append(ctx)
            ph = Game(browser.page(ctx), g.url, args.shots)
            phones.append(ph)
            ph.p.send("Page.enable")
            ph.p.send("Runtime.enable")
            ph.p.send("Emulation.setDeviceMetricsOverride",
                      {"width": SIDEWAYS[0], "height": SIDEWAYS[1], "deviceScaleFactor": 3, "mobile": True})
            ph.p.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            # The bytes the game hands WebGL for its buffers (what the page passes on to it).
            ph.p.send("Page.addScriptToEvaluateOnNewDocument", {"source": """
                window.skyUploaded = 0;
                const gl2 = WebGL2RenderingContext.prototype;
                for (const name of ['bufferData', 'bufferSubData']) {
                    const real = gl2[name];
                    gl2[name] = function (...a) {
                        const src = a[name === 'bufferData' ? 1 : 2];
                        if (typeof src === 'object' && src)
                            window.skyUploaded += a.length >= 5 && a[4] ? a[4] : src.byteLength - (a[3] || 0);
                        return real.apply(this, a);
                    };
                }"""})
            ms = ph.load()
            # At most 2 pixels per CSS px, as phone games draw: a third of a 2400x1080 phone's
            # pixels saved in every pass.
            backing = ph.p.eval("[Module.canvas.width, Module.canvas.height]")
            assert backing == [SIDEWAYS[0] * 2, SIDEWAYS[1] * 2], "the canvas draws %s pixels" % backing
            gz, raw = ph.downloaded()
            figures["download"] = "%.2f MB gzip (%.2f MB raw)" % (gz / 1e6, raw / 1e6)
            figures["first frame, phone"] = "%.0f ms" % ms
            ph.tap("Canvas/AvatarPanel/NameField")
            assert ph.p.eval("document.activeElement.id") == "typing", "the tap focused no text element"
            ph.wait("the field to take typing", lambda s: ph.field("InputField", "text", s) is not None)
            # As a phone's keyboard sends a word, then composes a second one (shown while composed)
            # and commits it.
            ph.p.send("Input.insertText", {"text": "Zoë"})
            ph.p.send("Input.imeSetComposition", {"text": " Ña", "selectionStart": 3, "selectionEnd": 3})
            ph.wait("the word being composed", lambda s: ph.field("InputField", "text", s) == "Zoë Ña", 5)
            ph.p.send("Input.insertText", {"text": " Ñandú"})
            ph.wait("the text in the field", lambda s: ph.field("InputField", "text", s) == "Zoë Ñandú", 5)
            # Letters the game's font has no picture of are left out (not drawn as "?"), and said.
            ph.p.send("Input.insertText", {"text": "日本"})
            ph.wait("the letters left out, said", lambda s: ph.active("Canvas/AvatarPanel/Refused", s), 5)
            kept = (ph.field("InputField", "text"), ph.p.eval("typing.value"))
            assert kept == ("Zoë Ñandú",) * 2, "field and element hold %r" % (kept,)
            ph.shot("phone-name")
            # Return (the keyboard's Done) confirms, as OK does, and closes the keyboard.
            key = {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13}
            ph.p.send("Input.dispatchKeyEvent", {"type": "keyDown", **key})
            ph.p.send("Input.dispatchKeyEvent", {"type": "keyUp", **key})
            assert ph.p.eval("document.activeElement.id") != "typing", "Return left the keyboard open"
            st = ph.wait("the avatar panel to close on Return", lambda s: not ph.active("Canvas/AvatarPanel", s), 5)
            assert ph.setting("username", st) == "Zoë Ñandú", "stored name %r" % ph.setting("username", st)
            ph.to_garage(ph.tap)
            fs = ph.phone_state()["fullscreen"]
            assert fs and fs != "not a touch screen", "Play asked for no fullscreen: %r" % fs
            uploaded0 = ph.p.eval("window.skyUploaded")
            frames0 = ph.state()["frames"]
            fps, q = ph.drive_fps(args.fps_seconds, ph.tap)
            figures["fps %dx%d at pixel ratio 3, driving" % SIDEWAYS] = "%.1f (%s)" % (fps, q)
            # A frame sends what moved and what the camera sees, well under a MB; an empty list once
            # sent the whole rest of the wasm heap (tens of MB) each frame.
            per_frame = (ph.p.eval("window.skyUploaded") - uploaded0) / max(1, ph.state()["frames"] - frames0)
            assert per_frame < 2e6, "%.1f MB sent to WebGL a frame while driving" % (per_frame / 1e6)
            ph.shot("phone-driving")
            wake = ph.phone_state()["wakeLock"]
            assert wake, "no wake lock asked for while driving"
            return "download %s, first frame %.0f ms; Play: %s; wake lock: %s; %.1f frames/s driving, %.0f kB a frame to WebGL" % (
                figures["download"], ms, fs, wake, fps, per_frame / 1e3)

        def phone_upright():
            # Turned upright mid-run: the run waits under "turn your phone" and the screen may sleep;
            # turned back it drives on, kept awake again.
            ph = phones[0]
            ph.phone(UPRIGHT)
            ph.wait("the turn-your-phone panel", lambda s: ph.active("TurnCanvas/TurnPhone", s), 10)
            ph.p.wait_for("window.skyPhone.wakeLock === 'released'", 10, "the wake lock let go")
            ph.shot("phone-upright-driving")
            ph.phone(SIDEWAYS)
            ph.wait("the panel gone", lambda s: not ph.active("TurnCanvas/TurnPhone", s), 10)
            ph.p.wait_for("window.skyPhone.wakeLock === 'held'", 10, "the wake lock held again")
            # A start held upright: the menus by touch, down to the level.
            ph.phone(UPRIGHT)
            ph.load()
            ph.shot("phone-upright-menu")
            st = ph.state()
            t0 = time.monotonic()
            time.sleep(2)
            st2 = ph.state()
            fps = (st2["frames"] - st["frames"]) / (time.monotonic() - t0)
            figures["fps %dx%d at pixel ratio 3, the menu" % UPRIGHT] = "%.1f (%s)" % (fps, quality(st2))
            ph.tap("Canvas/MainPanel/Play")
            ph.wait("the mode panel", lambda s: ph.active("Canvas/modeSelection", s))
            ph.tap("Canvas/modeSelection/DudaDera")
            ph.tap("Canvas/Ramptrack/Levels/Level1")
            ph.wait("the level's scene", lambda s: s["scene"] == "PlayMenu", 60)
            ph.wait("the turn-your-phone panel", lambda s: ph.active("TurnCanvas/TurnPhone", s), 10)
            ph.p.send("Page.close")
            return "menus tapped upright; the run waits for the phone turned; %.1f frames/s in the menu" % fps

        def storage_full():
            # A full quota from the first visit on (the origin localhost: storage of its own): the
            # first copy-out fails, is tried again and the player is told; once there is room it
            # goes through and says so, and the name is there after a reload.
            url = server.url.replace("127.0.0.1", "localhost")
            q = Game(browser.page(), url + "index.html", args.shots)
            q.p.send("Page.enable")
            q.p.send("Runtime.enable")
            q.p.send("Emulation.setDeviceMetricsOverride",
                     {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
            origin = url.rstrip("/")
            q.p.send("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 10000})
            q.load()
            q.p.wait_for("(window.skyNotes || []).some(n => n.includes('could not be saved'))", 20,
                         "the note that nothing was saved")
            q.click("Canvas/AvatarPanel/NameField")
            q.p.send("Input.insertText", {"text": "Full"})
            q.click("Canvas/AvatarPanel/Confirm")
            q.shot("storage-full")
            q.p.wait_for("window.skyStore.failures >= 2", 10, "a second try")
            # Nor could the offline copy be kept: the game plays on from the network.
            q.p.wait_for("window.skyPhone.offline.startsWith('unavailable')", 10, "the service worker's refusal")
            offline = q.phone_state()["offline"]
            q.p.wait_for("(window.skyNotes || []).some(n => n.startsWith('Offline play not available: '))", 10,
                         "the note that there is no offline copy")
            tried = q.p.eval("window.skyStore.failures")
            q.p.send("Storage.overrideQuotaForOrigin", {"origin": origin})
            q.p.wait_for("(window.skyNotes || []).some(n => n.includes('saved again'))", 40, "the note that it saved")
            error = q.p.eval("window.skyStore.error")
            said = sum("could not be saved" in n for n in q.notes())
            assert said == 1, "said %d times" % said
            said = sum(n.startswith("Offline play not available") for n in q.notes())
            assert said == 1, "no offline copy said %d times" % said
            q.load()
            assert q.setting("username") == "Full", "after the reload the name is %r" % q.setting("username")
            q.p.send("Page.close")
            return "%s, said once, tried %d times, saved once there was room; offline copy: %s" % (
                error, tried, offline)

        def private_window():
            # Chromium's private windows keep a site's storage in memory: it lasts over reloads while
            # the window is open and is gone with it. The game cannot tell and says nothing.
            ctx = browser.context()
            pv = Game(browser.page(ctx), g.url, args.shots)
            pv.p.send("Page.enable")
            pv.p.send("Runtime.enable")
            pv.load()
            pv.click("Canvas/AvatarPanel/Confirm")
            pv.p.wait_for("window.skyStore.synced > 0", 10, "the first copy-out")
            pv.load()
            assert not pv.active("Canvas/AvatarPanel"), "forgotten over a reload"
            assert pv.notes() == [], "notes: %s" % pv.notes()
            browser.drop_context(ctx)
            ctx = browser.context()
            pv = Game(browser.page(ctx), g.url, args.shots)
            pv.p.send("Page.enable")
            pv.p.send("Runtime.enable")
            pv.load()
            assert pv.active("Canvas/AvatarPanel"), "remembered after the window closed"
            browser.drop_context(ctx)

        steps = [("the page loads and shows a frame", first_frame),
                 ("the first frame is not blank", not_blank),
                 ("the game fills the window and follows its size", fills_window),
                 ("a window of 1x1 and of 10000x10000 CSS px mid-run: it plays on", extreme_sizes),
                 ("name typed, Play shows the mode panel", name_and_mode_panel),
                 ("a car bought, kept over a reload", buy_and_reload),
                 ("GAS and steer held with two fingers drive the car", drive_with_two_fingers),
                 ("offline: after a visit the game starts with the server stopped", offline_start),
                 ("a new build replaces the cached one whole, at the next start", new_build_replaces_old),
                 ("a phone sideways: touch, the keyboard's text, fullscreen, wake lock", phone_sideways),
                 ("a phone upright: menus by touch, a run waits for the phone turned", phone_upright),
                 ("storage full: said, tried again, saved once there is room", storage_full),
                 ("a private window: kept over reloads, gone with the window", private_window),
                 ("no WebGL 2: a message on the page, not a blank canvas", without_webgl2),
                 ("storage refused: plays from memory, says so once", storage_refused),
                 ("plain http from the local network: no offline copy, said once in small", plain_http)]
        contexts, phones = [], []
        for name, fn in steps:
            if not check(name, fn):
                break
        for name, value in figures.items():
            print("figure %s: %s" % (name, value))
        for ev in browser.events:
            if ev.get("method") == "Runtime.exceptionThrown":
                print("page error:", ev["params"]["exceptionDetails"].get("exception", {}).get("description"))
    finally:
        browser.close()
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    passed = sum(results)
    failed = len(results) - passed
    skipped = len(steps) - len(results)
    print("%d passed, %d failed%s" % (passed, failed, ", %d skipped" % skipped if skipped else ""))
    return 0 if failed == 0 and skipped == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
