#!/usr/bin/python3
"""The browser build in headless Chromium, driven over the DevTools protocol.

  browser_test.py --site build-web --game build/harbour-days [--perf docs/performance.md] [--shots DIR]

Plays a new game by touch, keeps progress over a reload, starts offline,
and runs the console scenarios in the page against the native headless
console's output. Prints the page's download size and start time, and
writes them into the performance page's browser section when asked.
"""
import argparse
import base64
import functools
import gzip
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from web_server import SiteHandler  # noqa: E402 - the site served as scripts/web.sh --serve does, gzip and all
SITE_FILES = ["index.html", "shell.js", "harbour-days.js", "harbour-days.wasm", "harbour-days.data",
              "manifest.webmanifest", "page-texts.json", "sw.js", "icon-192.png", "icon-512.png"]
START_BUDGET_MS = 2000
START_RUNS = 5  # starts measured at each throttling rate
SIZE_BUDGET = 1.6 * 1024 * 1024  # every file the page fetches, gzip -9


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class QuietHandler(SiteHandler):
    settings = None  # the text served as settings.json; None: there is none
    settings_delay = 0  # seconds before settings.json is answered (a slow network)

    def log_message(self, *args):
        pass

    # Answers for the update check, served from memory.
    extra = {"/version.txt": "1.0.1\n", "/big.json": "a" * 70000}

    def do_GET(self):
        path = self.path.split("?")[0]
        if path.endswith("/settings.json") or path in self.extra:
            if path.endswith("/settings.json") and QuietHandler.settings_delay:
                time.sleep(QuietHandler.settings_delay)
            text = QuietHandler.settings if path.endswith("/settings.json") else self.extra[path]
            if text is None:
                self.send_error(404)
            else:
                body = text.encode()
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
            return
        super().do_GET()


class Page:
    """One tab, spoken to over its DevTools web socket."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)

    def eval(self, expression, timeout_s=60):
        r = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True,
                      timeout=timeout_s * 1000)
        if "exceptionDetails" in r:
            d = r["exceptionDetails"]
            raise RuntimeError(f"page threw: {d.get('exception', {}).get('description') or d.get('text')}")
        return r["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def reload(self):
        # A mark on the old document tells it from the new one.
        self.eval("window.hdOldPage = true")
        self.call("Page.reload", ignoreCache=False)

    def wait_ready(self, timeout_s=30):
        deadline = time.time() + timeout_s
        while time.time() < deadline:
            try:
                state = self.eval(
                    "window.hdOldPage ? 'loading' : window.harbourDays ? window.harbourDays.ready.then(() => 'ready', e => 'failed: ' + e.message)"
                    " : 'loading'", timeout_s=timeout_s)
                if state == "ready":
                    return
                if state != "loading":
                    raise AssertionError(f"the game did not start: {state}")
            except RuntimeError:
                pass  # the page is still navigating
            time.sleep(0.05)
        raise AssertionError("the title never drew")

    def settings_fetched(self):
        """What the page did with the network's settings.json (it fetches it in the background)."""
        result = None

        def fetched():
            nonlocal result
            result = self.eval("!window.hdOldPage && window.harbourDays && harbourDays.settingsFetched"
                               " ? harbourDays.settingsFetched : null")
            return result is not None
        self.wait_for("settings.json in the background", fetched, timeout_s=30)
        return result

    def tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.15)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def run(self, text):
        return self.eval(f"window.harbourDays.run({json.dumps(text)})")

    def get(self, query):
        r = self.run(f"get {query}")
        assert r["status"] == 0, f"get {query}: {r}"
        return r["output"].strip().split(" = ", 1)[-1]

    def wait_for(self, what, predicate, timeout_s=20):
        deadline = time.time() + timeout_s
        while time.time() < deadline:
            try:
                if predicate():
                    return
            except RuntimeError:
                pass  # asked while the page was navigating
            time.sleep(0.1)
        raise AssertionError(f"timed out waiting for {what}")


# The loudest sample the game's audio output carried over about a second,
# read by an analyser tapped onto SDL's script node; with the context's state.
AUDIO_PROBE = """(async () => {
  const sdl = Module.SDL2, ctx = sdl && sdl.audioContext;
  if (!ctx || !sdl.audio || !sdl.audio.scriptProcessorNode) return ["no audio", 0];
  if (!window.hdAnalyser) {
    const a = ctx.createAnalyser(), mute = ctx.createGain();
    a.fftSize = 2048;
    mute.gain.value = 0;  // the analyser is pulled through a silent path to the output
    sdl.audio.scriptProcessorNode.connect(a);
    a.connect(mute).connect(ctx.destination);
    window.hdAnalyser = a;
  }
  const d = new Float32Array(2048);
  let peak = 0;
  for (let i = 0; i < 20; ++i) {
    await new Promise((r) => setTimeout(r, 50));
    hdAnalyser.getFloatTimeDomainData(d);
    for (const v of d) peak = Math.max(peak, Math.abs(v));
  }
  return [ctx.state, peak];
})()"""

# Collects each animation frame's cost, steps and game time for `seconds` of
# wall time: [wall ms, game seconds advanced, frame costs in ms]. With
# `finish` each frame waits for its drawing (the GPU's filling of pixels,
# SwiftShader's here), which the frame callback alone does not see.
FRAME_PROBE = """(async (seconds, finish) => {
  const costs = [];
  Module.hdFinishFrames = !!finish;
  let first = null, last = null;
  Module.hdOnFrame = (ms, steps, game) => {
    const now = performance.now();
    if (first === null) first = [now, game];
    last = [now, game];
    costs.push(ms);
  };
  await new Promise((r) => setTimeout(r, seconds * 1000));
  Module.hdOnFrame = null;
  Module.hdFinishFrames = false;
  return [last[0] - first[0], last[1] - first[1], costs];
})"""


def percentile(values, p):
    v = sorted(values)
    return v[min(len(v) - 1, int(p / 100 * len(v)))] if v else float("nan")


def png_pixels(data):
    """An 8-bit, non-interlaced RGB or RGBA PNG (as Chromium's screenshots are): rows of bytes."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and ctype in (2, 6) and not interlace, (depth, ctype, interlace)
        elif kind == b"IDAT":
            idat += body
    bpp = 3 if ctype == 2 else 4
    raw, stride, rows = zlib.decompress(idat), w * bpp, []
    prev = bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, bpp)])
        prev = line
    return rows


def title_pixels(page):
    """The Settings panel's title as the page shows it (a 1280 x 720 page)."""
    time.sleep(0.2)  # the frame on the screen
    shot = page.call("Page.captureScreenshot", format="png",
                     clip={"x": 480, "y": 125, "width": 320, "height": 70, "scale": 1})
    return png_pixels(base64.b64decode(shot["data"]))


def pixels_apart(a, b):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if max(abs(x - y) for x, y in zip(pa, pb)) > 48)


def native_output(game, script):
    with tempfile.TemporaryDirectory() as data:
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        p = subprocess.run([game, "--headless", "--seed", "1", "--data-dir", data, "--script", script],
                           capture_output=True, text=True, env=env, timeout=300)
        return p.returncode, p.stdout


def gzip_sizes(site):
    return {f: len(gzip.compress(open(os.path.join(site, f), "rb").read(), 9)) for f in SITE_FILES}


def write_perf(path, size_total, raw_total, start_ms, cold_ms, trip=None, throttled=None):
    begin, end = "<!-- browser: begin -->", "<!-- browser: end -->"
    section = (f"{begin}\n## Browser build\n\n"
               "Measured by `scripts/web.sh --test` in headless Chromium (SwiftShader) on this machine "
               f"({time.strftime('%Y-%m-%dT%H:%M:%S%z')}, load average "
               f"{', '.join(f'{x:.2f}' for x in os.getloadavg())}). Download: every file the page fetches, "
               "compressed with `gzip -9`. Start: `performance.now()` when the title's first frame is drawn, "
               "from the navigation's start.\n\n"
               "| What | Value | Budget |\n|---|---|---|\n"
               f"| Page download (gzip -9 of every file) | {size_total / 1048576:.2f} MiB "
               f"({raw_total / 1048576:.2f} MiB uncompressed) | {SIZE_BUDGET / 1048576:.1f} MiB |\n"
               f"| Navigation to the first title frame, first visit | {cold_ms:.0f} ms | 2000 ms |\n"
               f"| Navigation to the first title frame, reload | {start_ms:.0f} ms | 2000 ms |\n")
    if throttled:
        section += (f"| Start from the offline cache at 1×, 4×, 6× CPU throttling (median of {START_RUNS}) | "
                    f"{throttled[1][2]:.0f} ms, {throttled[4][2]:.0f} ms, {throttled[6][2]:.0f} ms | 1000 ms at 4× |\n")
        section += ("| Of that start: code compiled and files in place, game set up, first title frame drawn | "
                    + "; ".join(f"{r}×: {t[0]:.0f}, {t[1]:.0f}, {t[2]:.0f} ms" for r, t in throttled.items())
                    + " | |\n")
    if trip:
        section += (f"| Trip frame cost at 844 × 390, density 3 (drawn at 2): median, 95th percentile | "
                    f"{trip['median']:.1f} ms, {trip['p95']:.1f} ms ({trip['fps']:.0f} frames a second) | 16.7 ms |\n"
                    f"| The same with each frame's drawing waited for (the fill, on SwiftShader) | "
                    f"{trip['drawn']:.1f} ms, {trip['drawn95']:.1f} ms | 16.7 ms |\n"
                    f"| Trip at 6× CPU throttling: game time over 10 s of wall time | "
                    f"{trip['game6']:.2f} s ({trip['fps6']:.0f} frames a second) | 9.5–10.5 s |\n")
    section += ("\nFrame cost: the time inside the game's animation-frame callback (its steps and its drawing "
                "handed to WebGL); waited for, the callback also waits until the GPU has drawn the frame. "
                "Start steps: times from the navigation's start.\n" f"{end}\n")
    text = open(path).read() if os.path.exists(path) else "# Performance\n"
    if begin in text and end in text:
        text = text[:text.index(begin)] + section + text[text.index(end) + len(end) + 1:]
    else:
        text = text.rstrip("\n") + "\n\n" + section
    with open(path, "w") as f:
        f.write(text)


def apply_settings(page, text, ready=True):
    """Serves `text` as settings.json; it counts from the start after the one that fetched it."""
    QuietHandler.settings = text
    page.reload()
    got = page.settings_fetched()
    assert got in ("kept", "removed", "same"), f"settings.json: {got}"
    page.reload()
    if ready:
        page.wait_ready()


def open_tab(debug_port):
    req = urllib.request.Request(f"http://127.0.0.1:{debug_port}/json/new?about:blank", method="PUT")
    with urllib.request.urlopen(req) as r:
        target = json.load(r)
    page = Page(target["webSocketDebuggerUrl"])
    page.target_id = target["id"]
    page.call("Page.enable")
    page.call("Runtime.enable")
    page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1, mobile=False)
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    return page


def close_tab(debug_port, page):
    with urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/close/{page.target_id}"):
        pass
    try:
        page.ws.close()
    except OSError:
        pass


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--game", required=True, help="the native game, for the console's reference output")
    ap.add_argument("--perf", help="performance page to write the browser figures into")
    ap.add_argument("--shots", help="a folder for pictures of the screens in Thai at 844 x 390")
    args = ap.parse_args()
    site = os.path.abspath(args.site)

    port = free_port()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(QuietHandler, directory=site))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{port}/index.html"

    profile = tempfile.mkdtemp(prefix="hd-chromium-")
    debug_port = free_port()
    # SwiftShader for WebGL; left to choose its own ANGLE back end it starts the fastest here.
    flags = ["--headless=new", "--enable-unsafe-swiftshader", "--no-first-run",
             "--no-default-browser-check", "--disable-background-timer-throttling",
             f"--remote-debugging-port={debug_port}", "--remote-debugging-address=127.0.0.1",
             f"--user-data-dir={profile}", "--window-size=1280,720", "about:blank"]
    if os.geteuid() == 0:
        flags.insert(0, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
    browser = subprocess.Popen(["chromium"] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    failures = []
    try:
        targets = None
        for _ in range(200):
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json") as r:
                    targets = [t for t in json.load(r) if t["type"] == "page"]
                if targets:
                    break
            except OSError:
                pass
            time.sleep(0.05)
        assert targets, "Chromium did not open its debugging port"
        page = Page(targets[0]["webSocketDebuggerUrl"])
        page.target_id = targets[0]["id"]
        page.call("Page.enable")
        page.call("Runtime.enable")
        page.call("Network.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1, mobile=False)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        def check(name, fn):
            t0 = time.time()
            try:
                fn()
                print(f"ok    {name} ({time.time() - t0:.1f} s)")
            except Exception as e:  # noqa: BLE001 - every failure is reported, then the run fails
                failures.append(name)
                print(f"FAIL  {name}: {e}")

        timings = {}
        trip = {}

        def first_visit():
            page.navigate(url)
            page.wait_ready()
            timings["cold"] = page.eval("window.harbourDays.startMs")
            size = page.eval("[innerWidth, innerHeight, document.getElementById('canvas').width,"
                             " document.getElementById('canvas').height]")
            assert size[:2] == [1280, 720], f"page is {size[0]} x {size[1]}"
            page.wait_for("the canvas to fill the page",
                          lambda: page.eval("[canvas.width, canvas.height]") == [1280, 720])
            r = page.run("scene")
            assert r["output"].strip() == "scene = Main", r

        def new_game_by_touch():
            # The title's Start button (the scene's 640, 330 at a 1280 x 720 page).
            page.tap(640, 330)
            page.wait_for("the harbour", lambda: page.run("scene")["output"].strip() == "scene = Home")
            # The welcome card's buttons, one after the other, by finger too.
            for button, (x, y) in [("FirstHomeButton", (640, 440)), ("First1Next", (640, 450)),
                                   ("First2Next", (640, 450)), ("GiftAcceptButton", (640, 450))]:
                page.wait_for(button, lambda: page.run(f"expect active {button} == true")["status"] == 0)
                page.tap(x, y)
            page.wait_for("the gift", lambda: page.run("expect HomeController.Money == 500")["status"] == 0)
            # Out to the near ground: setting off is a save point.
            page.wait_for("the harbour to take taps", lambda: page.run(
                "expect HomeController.clickReady == true")["status"] == 0)
            page.tap(1090, 670)
            page.wait_for("the fishing grounds", lambda: page.run("expect active Go100mButton == true")["status"] == 0)
            page.tap(770, 680)  # Near ground
            page.wait_for("the trip", lambda: page.run("scene")["output"].strip() in ("scene = Load", "scene = Game"))
            assert page.run("expect prefs Money == 500")["status"] == 0, page.run("prefs Money")
            # The store goes to IndexedDB within a second of the write.
            time.sleep(1.5)

        def trip_sound():
            # The taps that set off woke the page's audio: it runs and carries the game's sound.
            page.wait_for("the trip", lambda: page.run("scene")["output"].strip() == "scene = Game", timeout_s=30)
            heard = [None, 0]

            def loud():
                heard[:] = page.eval(AUDIO_PROBE)
                return heard[0] == "running" and heard[1] > 0.01
            try:
                page.wait_for("the trip's sound", loud, timeout_s=20)
            except AssertionError:
                raise AssertionError(f"audio {heard[0]}, loudest sample {heard[1]}") from None

        def trip_frames():
            # A phone's screen: drawn at density 2, the frames' cost measured, then a slow phone.
            page.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True)
            try:
                page.wait_for("the canvas at density 2",
                              lambda: page.eval("[canvas.width, canvas.height]") == [1688, 780])
                page.eval(FRAME_PROBE + "(1)")  # the new size settles
                wall, _, costs = page.eval(FRAME_PROBE + "(4)")
                trip.update(median=percentile(costs, 50), p95=percentile(costs, 95), fps=len(costs) * 1000 / wall)
                wall, _, costs = page.eval(FRAME_PROBE + "(4, true)")
                trip.update(drawn=percentile(costs, 50), drawn95=percentile(costs, 95))
                page.call("Emulation.setCPUThrottlingRate", rate=6)
                try:
                    wall, game, costs = page.eval(FRAME_PROBE + "(10)", timeout_s=120)
                finally:
                    page.call("Emulation.setCPUThrottlingRate", rate=1)
                trip.update(game6=game * 10000 / wall, fps6=len(costs) * 1000 / wall)
                print(f"      trip frames: {trip['median']:.1f} ms median, {trip['p95']:.1f} ms 95th percentile, "
                      f"{trip['fps']:.0f} fps; with the drawing waited for {trip['drawn']:.1f} ms median, "
                      f"{trip['drawn95']:.1f} ms 95th; at 6x {trip['fps6']:.0f} fps, "
                      f"game time {trip['game6']:.2f} s in 10 s")
                assert page.run("scene")["output"].strip() == "scene = Game", "the trip ended while measured"
                assert abs(trip["game6"] - 10) <= 0.5, f"game time {trip['game6']:.2f} s in 10 s at 6x throttling"
            finally:
                page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1,
                          mobile=False)

        def phone_edges():
            # A notched phone on its side: the game inside the safe area, the
            # full-screen button in the margin beside the game, over none of it.
            page.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True)
            page.call("Emulation.setSafeAreaInsetsOverride", insets={"left": 47, "right": 47, "bottom": 21})
            try:
                page.wait_for("the canvas inside the safe area", lambda: page.eval(
                    "(r => [r.left, r.top, r.width, r.height])(canvas.getBoundingClientRect())") == [47, 0, 750, 369])
                page.wait_for("the canvas's pixels", lambda: page.eval("[canvas.width, canvas.height]") == [1500, 738])
                # The game's 16:9 picture in that canvas, and where the button is.
                game_left = 47 + (750 - 369 * 16 / 9) / 2
                page.wait_for("the button placed", lambda: page.eval(
                    "getComputedStyle(document.getElementById('fullscreen')).display") == "block")
                b = page.eval("(r => [r.left, r.top, r.right, r.bottom])"
                              "(document.getElementById('fullscreen').getBoundingClientRect())")
                assert b[0] >= 47 and b[2] <= game_left and b[1] >= 0, f"button at {b}, game from x {game_left:.0f}"
                # A 16:9 window has no margin, and then no button.
                page.call("Emulation.setSafeAreaInsetsOverride", insets={})
                page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1,
                          mobile=False)
                page.wait_for("the button gone", lambda: page.eval(
                    "getComputedStyle(document.getElementById('fullscreen')).display") == "none")
            finally:
                page.call("Emulation.setSafeAreaInsetsOverride", insets={})
                page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1,
                          mobile=False)

        def progress_kept():
            page.reload()
            page.wait_ready()
            timings["warm"] = page.eval("window.harbourDays.startMs")
            page.run("load Home\nframes 2")
            # The trip was still out when the page went: the restart brings it in to the day's end first.
            if page.run("scene")["output"].strip() == "scene = Endday":
                r = page.run("frames 30\npress PopupNextButton\nframes 70\npress SkipCountButton\nframes 1\n"
                             "press SkipCountButton\npress NextDayButton\nuntil scene == Home 10\nframes 2")
                assert r["status"] == 0, r["output"]
            assert page.run("expect prefs Money == 500")["status"] == 0, page.run("prefs Money")
            assert page.run("expect prefs FirstHome == 1")["status"] == 0, page.run("prefs FirstHome")
            assert page.run("expect active FirstHomeUI == false")["status"] == 0, "the gift is offered again"

        def language_in_settings():
            # Settings switches the next frame; the choice outlives a reload, and the page's own
            # texts follow it. The panel's title as the page shows it: English, then Thai in the
            # frame after the switch, and the same Thai after the reload.
            th = json.load(open(os.path.join(ROOT, "assets", "lang", "th.json"), encoding="utf-8"))["texts"]
            open_settings = "load Home\nframes 2\ncall HomeController.SettingOpen\nframes 2\n"
            r = page.run(open_settings + "expect text OptionTitle == " + json.dumps(th["home.OptionTitle"], ensure_ascii=False))
            assert r["status"] != 0, "Thai before the switch: " + r["output"]
            english = title_pixels(page)
            r = page.run("press LanguageButton\nframes 1\ntext OptionTitle")
            assert r["status"] == 0 and th["home.OptionTitle"] in r["output"], r["output"]
            thai = title_pixels(page)
            changed = pixels_apart(english, thai)
            print(f"      Settings title: {changed} pixels changed by the switch", end="")
            assert changed > 100, f"the title drawn after the switch differs from the English one in {changed} pixels"
            time.sleep(1.5)  # the next sync
            page.reload()
            page.wait_ready()
            assert page.run("language")["output"].startswith("language th"), page.run("language")
            page.wait_for("the page's texts in Thai", lambda: page.eval("document.documentElement.lang") == "th")
            assert page.eval("document.getElementById('again').textContent") == th["page.again"]
            r = page.run(open_settings + "text OptionTitle")
            assert r["status"] == 0 and th["home.OptionTitle"] in r["output"], r["output"]
            after = pixels_apart(thai, title_pixels(page))
            print(f", {after} apart from it after the reload")
            assert after < changed // 10, f"the Thai title after the reload differs in {after} pixels of {changed}"
            # English again, on the harbour, for the checks that read English texts.
            r = page.run("language en\nload Home\nframes 2")
            assert r["status"] == 0, r["output"]
            time.sleep(1.5)

        def thai_browser_starts_in_thai():
            # A new player whose browser asks for Thai: a profile of its own (nothing stored),
            # a landscape phone. The screens are kept for a look when asked (--shots).
            with urllib.request.urlopen(f"http://127.0.0.1:{debug_port}/json/version") as r:
                chromium = Page(json.load(r)["webSocketDebuggerUrl"])  # the browser's own session
            ctx = chromium.call("Target.createBrowserContext")["browserContextId"]
            target = chromium.call("Target.createTarget", url="about:blank", browserContextId=ctx)["targetId"]
            thai = Page(f"ws://127.0.0.1:{debug_port}/devtools/page/{target}")
            try:
                thai.call("Page.enable")
                thai.call("Runtime.enable")
                thai.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=2, mobile=True)
                thai.call("Emulation.setUserAgentOverride", userAgent=thai.eval("navigator.userAgent"),
                          acceptLanguage="th-TH")
                thai.navigate(url)
                thai.wait_ready()
                assert thai.eval("navigator.languages") == ["th-TH"], thai.eval("navigator.languages")
                assert thai.run("language")["output"].startswith("language th"), thai.run("language")
                thai.wait_for("the page's texts in Thai", lambda: thai.eval("document.documentElement.lang") == "th")
                th = json.load(open(os.path.join(ROOT, "assets", "lang", "th.json"), encoding="utf-8"))["texts"]
                screens = [("title", "frames 2", "StartGameButton", "main.StartGameButton"),
                           ("harbour", "load Home\nframes 2\npress FirstHomeButton\npress First1Next\n"
                            "press First2Next\npress GiftAcceptButton\nframes 2", "StartButton", "home.StartButton"),
                           ("settings", "call HomeController.SettingOpen\nframes 2", "OptionTitle", "home.OptionTitle"),
                           ("trip", "load Game\nframes 30", None, None)]
                for name, script, label, key in screens:
                    if label:
                        script += f"\nexpect text {label} == {json.dumps(th[key], ensure_ascii=False)}"
                    r = thai.run(script)
                    assert r["status"] == 0, f"{name}: {r['output']}"
                    if args.shots:
                        time.sleep(0.3)
                        shot = thai.call("Page.captureScreenshot", format="png")["data"]
                        os.makedirs(args.shots, exist_ok=True)
                        with open(os.path.join(args.shots, f"th-{name}.png"), "wb") as f:
                            f.write(base64.b64decode(shot))
            finally:
                thai.ws.close()
                chromium.call("Target.closeTarget", targetId=target)
                chromium.call("Target.disposeBrowserContext", browserContextId=ctx)
                chromium.ws.close()

        def screenshot_download():
            page.eval("window.hdOffered = []; Module.hdOfferDownload = (p) => hdOffered.push(p); true")
            page.wait_for("the harbour to take taps", lambda: page.run(
                "expect HomeController.clickReady == true")["status"] == 0)
            page.tap(140, 680)  # the camera button
            page.wait_for("a download", lambda: page.eval("hdOffered.length") == 1)
            path = page.eval("hdOffered[0]")
            name = path.rsplit("/", 1)[-1]
            assert path.startswith("/data/Screenshot") and name.endswith(".png"), path
            time.sleep(1.5)  # the next sync
            page.reload()
            page.wait_ready()
            assert name in page.eval("Module.FS.readdir('/data')"), "the picture did not outlive the reload"
            r = page.run("load Home\nframes 2\npress GalleryButton\nframes 2\nexpect active ScreenshotViewUI == true")
            assert r["status"] == 0, r

        def starts_offline():
            page.wait_for("the service worker", lambda: page.eval(
                "navigator.serviceWorker.getRegistration().then(r => !!(r && r.active))"))
            # No network and no HTTP cache: only the service worker's copy can start the game.
            page.call("Network.setCacheDisabled", cacheDisabled=True)
            page.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                      uploadThroughput=-1)
            try:
                page.reload()
                page.wait_ready()
                assert page.run("expect prefs Money == 500")["status"] == 0
            finally:
                page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                          uploadThroughput=-1)
                page.call("Network.setCacheDisabled", cacheDisabled=False)

        def scenarios():
            folder = os.path.join(ROOT, "tests", "scenarios")
            for name in sorted(os.listdir(folder)):
                if not name.endswith(".hd"):
                    continue
                script = os.path.join(folder, name)
                want_status, want = native_output(args.game, script)
                assert page.eval("window.harbourDays.reset({seed: 1})"), "reset refused"
                got = page.run(open(script, encoding="utf-8").read())
                if got["output"] != want or got["status"] != want_status:
                    w, g = want.splitlines(), got["output"].splitlines()
                    diff = next((i for i in range(max(len(w), len(g)))
                                 if i >= len(w) or i >= len(g) or w[i] != g[i]), None)
                    raise AssertionError(
                        f"{name}: status {got['status']} (native {want_status}); first different line "
                        f"{diff + 1 if diff is not None else '-'}: page {g[diff] if diff is not None and diff < len(g) else None!r}"
                        f" native {w[diff] if diff is not None and diff < len(w) else None!r}")
                print(f"      {name}: {len(want.splitlines())} lines alike")

        def phone_and_settings():
            # A phone held upright: the turn screen, and a canvas at the screen's own pixels.
            page.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
            try:
                # Drawn at most at density 2: 3 fills 2.25 times the pixels for no sharper a picture.
                page.wait_for("the canvas at 2x", lambda: page.eval("[canvas.width, canvas.height]") == [780, 1688])
                assert page.eval("getComputedStyle(document.getElementById('turn')).display") == "flex"
                assert page.eval("getComputedStyle(canvas).touchAction") == "none"
            finally:
                page.call("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1,
                          mobile=False)
            page.wait_for("the turn screen to go", lambda: page.eval(
                "getComputedStyle(document.getElementById('turn')).display") == "none")
            # A bad settings.json stops the game with the key named on the page (from the
            # start after the one that fetched it); a good one from the network mends it.
            try:
                apply_settings(page, '{"fixed_step": 5}', ready=False)
                page.wait_for("the error screen", lambda: page.eval(
                    "getComputedStyle(document.getElementById('error')).display") == "flex")
                text = page.eval("document.getElementById('error-text').textContent")
                assert "fixed_step" in text, text
            finally:
                apply_settings(page, None)

        check("title draws at 1280 x 720", first_visit)
        check("phone in portrait, high density; bad settings named", phone_and_settings)
        check("new game by touch, gift accepted", new_game_by_touch)
        check("the trip's sound plays once a tap woke the audio", trip_sound)
        check("trip frames at phone density; full speed at 6x throttling", trip_frames)
        check("phone edges: safe area, full-screen button beside the game", phone_edges)
        check("reload keeps the progress", progress_kept)
        check("language in Settings: the next frame, and again after a reload", language_in_settings)
        def update_check_by_fetch():
            # The title's version checks go through the browser's fetch, with the desktop's limits.
            cases = [({"version_file_url": f"http://127.0.0.1:{port}/version.txt",
                       "version_document_url": f"http://127.0.0.1:{port}/big.json"},
                      ["Cver 1.0.0  lver1.0.1", "update check failed: response larger than 65536 bytes"]),
                     ({"version_file_url": f"ftp://127.0.0.1:{port}/version.txt",
                       "version_document_url": f"http://127.0.0.1:{port}/missing.json"},
                      ["version check failed: only http and https addresses are fetched",
                       "update check failed: HTTP status 404"])]
            try:
                for settings, lines in cases:
                    apply_settings(page, json.dumps(settings))
                    log = ""

                    def logged():
                        nonlocal log
                        log = page.eval("Module.FS.readFile('/data/harbour-days.log', {encoding: 'utf8'})")
                        return all(line in log for line in lines)
                    try:
                        page.wait_for("the checks' answers", logged, timeout_s=10)
                    except AssertionError:
                        raise AssertionError(f"{settings}: log {log[-600:]!r}") from None
            finally:
                apply_settings(page, None)

        check("a browser asking for Thai starts a new player in Thai", thai_browser_starts_in_thai)
        check("camera picture offered as a download and kept", screenshot_download)
        check("update check through fetch, with its limits", update_check_by_fetch)
        check("offline reload still starts", starts_offline)
        def throttled_starts():
            # A start from the offline cache, as a returning player's, on slower
            # phones: the median of a few, as the machine's other work varies.
            for rate in (1, 4, 6):
                page.call("Emulation.setCPUThrottlingRate", rate=rate)
                runs = []
                try:
                    for _ in range(START_RUNS):
                        page.reload()
                        page.wait_ready(timeout_s=60)
                        runs.append(page.eval("[harbourDays.runtimeMs, harbourDays.setUpMs, harbourDays.startMs]"))
                finally:
                    page.call("Emulation.setCPUThrottlingRate", rate=1)
                # The run with the median start, and its steps.
                runs.sort(key=lambda r: r[2])
                timings[f"x{rate}"] = runs[len(runs) // 2]
            print("      start (median of %d): " % START_RUNS + ", ".join(
                "{2:.0f} ms at {0}x (code and files by {1[0]:.0f}, set up by {1[1]:.0f})".format(
                    r, timings[f"x{r}"], timings[f"x{r}"][2]) for r in (1, 4, 6)))

        def silent_at_zero():
            # Music and effects at 0 in the settings: the audio runs and carries nothing.
            try:
                apply_settings(page, json.dumps({"audio": {"music": 0, "effects": 0}}))
                page.tap(640, 330)  # Start: a tap's cue, the harbour's loop
                page.wait_for("the harbour", lambda: page.run("scene")["output"].strip() == "scene = Home")
                time.sleep(1)
                state, peak = page.eval(AUDIO_PROBE)
                assert state == "running" and peak == 0, f"audio {state}, loudest sample {peak}"
            finally:
                apply_settings(page, None)

        check("start times at 1x, 4x and 6x CPU throttling", throttled_starts)
        check("silent with music and effects at 0", silent_at_zero)
        check("console scenarios print as headless", scenarios)

        # The harbour's changes, made without leaving it: only the page's own save keeps them.
        harbour_changes = "\n".join([
            "load Home", "frames 2",
            "press FirstHomeButton", "press First1Next", "press First2Next", "press GiftAcceptButton", "frames 1",
            "expect HomeController.Money == 500",
            "set HomeController.ClickADS 2", "call HomeController.ReceiveReward", "frames 1",
            "expect HomeController.Money == 1500",
            "press ShopButton", "press BuyRodTab", "press BuyRod2Button", "frames 1",
            "expect DataSave.Rod2 == 1", "press BuyItemCloseButton", "frames 1"])
        kept = ["HomeController.Money", "DataSave.MushroomSeed", "DataSave.OilNumber", "DataSave.Rod2"]

        def harbour_now(p):
            return {k: p.get(k) for k in kept}

        def harbour_state(p):
            """The harbour as a new start of it reads it from the store."""
            r = p.run("load Home\nframes 2\nexpect active FirstHomeUI == false")
            assert r["status"] == 0, "the welcome is shown again: " + r["output"]
            return harbour_now(p)

        def progress_outlives_the_tab():
            nonlocal page
            # A new player: nothing in IndexedDB.
            page.call("Storage.clearDataForOrigin", origin=f"http://127.0.0.1:{port}", storageTypes="indexeddb")
            page.reload()
            page.wait_ready()
            r = page.run(harbour_changes)
            assert r["status"] == 0, r["output"]
            before = harbour_now(page)
            assert before["DataSave.Rod2"] == "1" and before["DataSave.OilNumber"] == "1", before
            assert page.eval("window.harbourDays.persisted") is not None, "persistent storage was not asked for"
            # Closed, then a new tab: the page's hide handler saved the harbour.
            close_tab(debug_port, page)
            page = open_tab(debug_port)
            page.navigate(url)
            page.wait_ready()
            now = harbour_state(page)
            assert now == before, f"{now} != {before}"
            page.reload()
            page.wait_ready()
            now = harbour_state(page)
            assert now == before, f"{now} != {before}"
            # The page hears when a copy is in IndexedDB: the generation it confirms moves on.
            gen = page.eval("harbourDays.saved")
            page.run("set HomeController.Money 1234")
            page.eval("Module._hd_web_hidden(), true")
            page.wait_for("the copy's transaction to complete", lambda: page.eval("harbourDays.saved") > gen)
            # A purchase and at once a reload.
            seeds = int(page.get("DataSave.MushroomSeed"))
            r = page.run("call HomePlantShop.BuyMushroomSeed\nframes 1")
            bought = int(page.get("DataSave.MushroomSeed"))
            assert bought > seeds, (seeds, bought, r)
            page.reload()
            page.wait_ready()
            page.run("load Home\nframes 2")
            assert int(page.get("DataSave.MushroomSeed")) == bought, "the purchase was lost on the reload"

        def banner_shown(p, reason):
            text = "Progress can't be saved: " + reason
            p.wait_for(f"the banner saying {text!r}", lambda: p.run(
                f"expect active SaveProblemBanner == true\nexpect text SaveProblemBannerText == {json.dumps(text)}"
            )["status"] == 0, timeout_s=15)

        def storage_failures_lose_nothing():
            page.run("load Home\nframes 2")
            before = harbour_state(page)
            # IndexedDB refused from the start (blocked site data): a banner, and the
            # good copy is not written over.
            blocked = page.call("Page.addScriptToEvaluateOnNewDocument", source=(
                "IDBFactory.prototype.open = function () {"
                " throw new DOMException('site data blocked', 'SecurityError'); };"))["identifier"]
            try:
                page.reload()
                page.wait_ready()
                banner_shown(page, "this browser does not let the page keep data (private mode or blocked site data)")
                r = page.run("load Home\nframes 2\nexpect active FirstHomeUI == true")
                assert r["status"] == 0, "the store could not be read, yet the game is not new"
            finally:
                page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=blocked)
            page.reload()
            page.wait_ready()
            now = harbour_state(page)
            assert now == before, f"{now} != {before}"
            assert page.run("expect active SaveProblemBanner == true")["status"] != 0, "the banner stays"
            # The storage full while playing: the banner, the change not kept, the earlier copy whole.
            page.eval("IDBObjectStore.prototype.put = function () {"
                      " throw new DOMException('quota', 'QuotaExceededError'); }; true")
            page.run("set HomeController.Money 7")
            page.eval("Module._hd_web_hidden(), true")
            banner_shown(page, "the browser's storage for this page is full")
            page.reload()
            page.wait_ready()
            now = harbour_state(page)
            assert now == before, f"{now} != {before}"

        def slow_settings_do_not_hold_the_start():
            QuietHandler.settings = json.dumps({"version_name": "1.0.0"})
            QuietHandler.settings_delay = 10
            try:
                page.reload()
                page.wait_ready()
                start = page.eval("window.harbourDays.startMs")
                assert start < START_BUDGET_MS, f"the title took {start:.0f} ms"
                timings["slow settings"] = start
            finally:
                QuietHandler.settings_delay = 0
                QuietHandler.settings = None

        def only_what_works_here():
            # Default settings: no store page, no games service, and a page is not quit.
            page.reload()
            page.wait_ready()
            r = page.run("\n".join([
                "load Main", "frames 2",
                "expect active QuitButton == false", "expect active LeaderboardButton == false",
                'expect text SignInText == ""',
                "load Home", "frames 2", "expect active RateButton == false",
                "call HomeController.BuyMoney", "frames 1", "expect active BuyPageTab1 == true",
                "expect active BuyPageTab2 == false", "expect active BuyPageTab3 == false"]))
            assert r["status"] == 0, r["output"]

        check("progress outlives a closed tab, a reload and a reload at once", progress_outlives_the_tab)
        check("IndexedDB blocked or full: banner, nothing earlier lost", storage_failures_lose_nothing)
        check("settings.json answering after 10 s does not hold the start", slow_settings_do_not_hold_the_start)
        check("no Quit, Rate, bundles or sign-in in the page", only_what_works_here)

        sizes = gzip_sizes(site)
        total = sum(sizes.values())
        raw = sum(os.path.getsize(os.path.join(site, f)) for f in SITE_FILES)
        print("download (gzip -9): " + ", ".join(f"{f} {s / 1024:.0f} KiB" for f, s in sizes.items()))
        print(f"download total: {total / 1048576:.2f} MiB gzip ({raw / 1048576:.2f} MiB raw)")
        cold, warm = timings.get("cold"), timings.get("warm")
        if cold is not None:
            print(f"navigation to first title frame: {cold:.0f} ms first visit, "
                  f"{warm if warm is not None else float('nan'):.0f} ms reload, "
                  f"{timings.get('slow settings', float('nan')):.0f} ms with settings.json answering after 10 s")
        if total > SIZE_BUDGET:
            failures.append("download size")
            print(f"FAIL  download {total} bytes > {SIZE_BUDGET}")
        if cold is None or cold > START_BUDGET_MS:
            failures.append("start time")
            print(f"FAIL  start {cold} ms > {START_BUDGET_MS}")
        if args.perf and cold is not None:
            write_perf(args.perf, total, raw, warm if warm is not None else cold, cold, trip if "game6" in trip else None,
                       {r: timings[f"x{r}"] for r in (1, 4, 6)} if "x6" in timings else None)
    finally:
        browser.terminate()
        try:
            browser.wait(10)
        except subprocess.TimeoutExpired:
            browser.kill()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    if failures:
        # What the page said, for the failure's cause.
        for e in page.events[-40:] if "page" in locals() else []:
            if e["method"] == "Runtime.consoleAPICalled":
                print("page: " + " ".join(str(a.get("value", a.get("description", ""))) for a in e["params"]["args"]))
            elif e["method"] == "Runtime.exceptionThrown":
                print("page threw: " + e["params"]["exceptionDetails"].get("text", ""))
        print("browser test failed: " + ", ".join(failures))
        return 1
    print("browser test passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
