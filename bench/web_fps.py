#!/usr/bin/env python3
"""The browser build's frame rate while driving, per quality choice, in headless chromium
(SwiftShader's WebGL 2) on a phone-sized page: 800x360 CSS px at pixel ratio 3 (2400x1080 pixels).

    python3 bench/web_fps.py [--web DIR] [--mode M] [--level L] [--seconds S] [--quality 0 1 ...]

Unlocks every level, has the autopilot drive the chosen one (default Deadly 7, the one with the
most meshes) and prints, per stored "quality" value (0 AUTO, 1 HIGH .. 4 LOWEST), the frames per second
over the last part of the drive and the step the automatic choice ended on. A figure, not a check."""

import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools"))
from web_cdp import Browser, Server  # noqa: E402

W, H, RATIO = 800, 360, 3


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--web", default=os.path.join(here, "build", "web"))
    ap.add_argument("--mode", type=int, default=2)
    ap.add_argument("--level", type=int, default=7, help="1-based")
    ap.add_argument("--seconds", type=float, default=12, help="of driving measured, after 6 s settling")
    ap.add_argument("--quality", type=int, nargs="+", default=[0, 1, 2, 3, 4])
    ap.add_argument("--ratio", type=float, default=RATIO, help="device pixels per CSS px")
    ap.add_argument("--shots", default="", help="keep a screenshot per choice in this folder")
    args = ap.parse_args()

    server = Server(args.web)
    browser = Browser(W, H)
    page = browser.page()
    page.send("Page.enable")
    page.send("Runtime.enable")
    page.send("Emulation.setDeviceMetricsOverride",
              {"width": W, "height": H, "deviceScaleFactor": args.ratio, "mobile": True})
    page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def state():
        return json.loads(page.eval("Module.ccall('sky_state', 'string', [], [])"))

    def active(st, path):
        return any(o["path"] == path and o["active"] for o in st["objects"])

    def wait(test, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            st = state()
            if test(st):
                return st
            time.sleep(0.1)
        raise SystemExit("web_fps: timed out")

    def centre(path):
        st = wait(lambda s: path in s["rects"] and active(s, path))
        x, y, w, h = st["rects"][path]
        return x + w / 2, y + h / 2

    def tap(path):
        page.mouse_click(*centre(path))
        time.sleep(0.2)

    def set_int(key, value):
        page.eval("Module.ccall('sky_set_int', null, ['string', 'number'], ['%s', %d])" % (key, value))
        # Kept in the page's storage once a frame has copied the store out.
        synced = page.eval("window.skyStore.synced")
        page.wait_for("window.skyStore.synced > %d && !window.skyStore.busy" % synced, 10, "the store copied out")

    def load():
        page.send("Page.navigate", {"url": server.url + "index.html"})
        page.wait_for("window.skyFirstFrameMs", 90, "the first frame")

    load()
    st = state()
    if active(st, "Canvas/AvatarPanel"):
        tap("Canvas/AvatarPanel/NameField")
        page.type_text("Bench")
        tap("Canvas/AvatarPanel/Confirm")
    for key in ("compare", "compare2", "compare3"):
        set_int(key, 9)
    panels = ["Ramptrack", "Impossibletrack", "deadlylvlpanel"]
    modes = ["DudaDera", "Impossible", "Deadly"]
    try:
        for q in args.quality:
            set_int("quality", q)
            load()  # the menu opens the modes as stored
            tap("Canvas/MainPanel/Play")
            tap("Canvas/modeSelection/" + modes[args.mode])
            tap("Canvas/%s/Levels/Level%d" % (panels[args.mode], args.level))
            wait(lambda s: s["scene"] == "PlayMenu")
            page.eval("Module.ccall('sky_autopilot', null, ['number'], [1])")
            tap("PlayCanvas/CarSelectionPanel/Select")
            time.sleep(6)
            st0, t0 = state(), time.monotonic()
            time.sleep(args.seconds)
            st1 = state()
            fps = (st1["frames"] - st0["frames"]) / (time.monotonic() - t0)
            if args.shots:
                os.makedirs(args.shots, exist_ok=True)
                with open(os.path.join(args.shots, "quality%d.png" % q), "wb") as f:
                    f.write(page.screenshot())
            qs = st1["quality"]
            print("quality %d: %.1f fps over %.0f s (drawn at scale %.2f, shadows %s, smoothing %s; "
                  "automatic step %s, judged %.1f fps)" % (
                      q, fps, args.seconds, qs["scale"], qs["shadows"], qs["smoothing"], qs["autoStep"],
                      qs["autoFps"]), flush=True)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
