#!/usr/bin/env python3
"""The browser build in a real browser: headless chromium (SwiftShader's WebGL 2) loads build/web/
from a local server and plays it as a player would, with the mouse and two fingers.

    python3 tools/web_test.py [--web DIR] [--shots DIR] [--fps-seconds S]

Prints one line per check and 'N passed, N failed' at the end; exits 1 when any check failed.
The first-frame time and the in-level frame rate are printed (figures for the README's budgets,
not checks: a busy machine is slower)."""

import argparse
import json
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_cdp import Browser, Server, distinct_colours  # noqa: E402

WIDTH, HEIGHT = 1280, 720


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

    def to_garage(self):
        self.click("Canvas/MainPanel/Play")
        self.wait("the mode panel", lambda s: self.active("Canvas/modeSelection", s))
        self.click("Canvas/modeSelection/DudaDera")
        self.click("Canvas/Ramptrack/Levels/Level1")
        self.wait("the level's scene", lambda s: s["scene"] == "PlayMenu", 60)
        self.rect("PlayCanvas/CarSelectionPanel/Select")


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

    server = Server(args.web)
    browser = Browser(WIDTH, HEIGHT)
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
            return "first frame %.0f ms after navigation%s" % (ms, ", over the 3 s budget" if ms > 3000 else "")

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

        steps = [("the page loads and shows a frame", first_frame),
                 ("the first frame is not blank", not_blank),
                 ("the game fills the window and follows its size", fills_window),
                 ("name typed, Play shows the mode panel", name_and_mode_panel),
                 ("a car bought, kept over a reload", buy_and_reload),
                 ("GAS and steer held with two fingers drive the car", drive_with_two_fingers),
                 ("no WebGL 2: a message on the page, not a blank canvas", without_webgl2),
                 ("storage refused: plays from memory, says so once", storage_refused)]
        for name, fn in steps:
            if not check(name, fn):
                break
        for ev in browser.events:
            if ev.get("method") == "Runtime.exceptionThrown":
                print("page error:", ev["params"]["exceptionDetails"].get("exception", {}).get("description"))
    finally:
        browser.close()
        server.close()
    passed = sum(results)
    failed = len(results) - passed
    skipped = len(steps) - len(results)
    print("%d passed, %d failed%s" % (passed, failed, ", %d skipped" % skipped if skipped else ""))
    return 0 if failed == 0 and skipped == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
