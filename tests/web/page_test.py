#!/usr/bin/python3
"""The game's page in a real browser: headless Chromium (SwiftShader's WebGL 2) at a phone's
2400x1080 with touch, driven through the DevTools protocol; the first visit as the phone's
browser sees it (800x360 CSS pixels, three device pixels each), the rest with every device pixel
drawn.

    tests/web/page_test.py PAGE_DIR [--shots DIR] [--native BIN] [--small-shots DIR] [--bench-only N]
                           [--record-minutes M]

1. A new player's first visit, by taps alone from the first screen: the splash, the consent
   dialog's Yes, the showroom's PLAY (no advert in a new player's first minute), then free
   roam, where a finger on the on-screen stick walks the player. The showroom and free roam are drawn.
2. The walk lab loads and draws; two fingers at once hold the on-screen stick and tap the jump
   button: the player walks and jumps. A value is saved.
3. A finger lifted from the screen and tapping Get in, the three touch events sent before one
   frame: the player boards the lab's car.
4. The page is loaded again, on the city: the saved value is still there (IndexedDB), and the
   screenshot of the city is not blank.
5. A browser without WebGL 2 (Chromium with its 3D interfaces off) says so in a player's words.
6. With --native BIN: one scripted headless replay in the page and in the desktop program ends
   in the same state, and the time both take for the same seconds of the city is printed; a long
   page session (--record-minutes of game time, a finger moving every frame) keeps its flight
   record whole, and that record replayed by the desktop program ends where the page did.
7. Where WebKit's driver and Xvfb are installed, tests/web/webkit_test.py (a new load of the page
   in the same tab after a save).
Exit 0 when all holds; prints "N passed, N failed".
"""
import argparse
import json
import math
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

import websocket  # Debian's python3-websocket

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "web"))
import serve  # noqa: E402

WIDTH, HEIGHT = 2400, 1080
# The same phone as the browser sees it: 800x360 CSS pixels at three device pixels each. The
# page draws at its CSS size, as it does on a phone.
PHONE_CSS = (800, 360, 3)
# The walk lab's canvas is laid out for 1280x720 and scales with the height (x1.5 here): the
# stick's centre is 140,140 from the bottom left, the jump button's 110,110 from the bottom right.
SCALE = HEIGHT / 720
STICK = (140 * SCALE, HEIGHT - 140 * SCALE)
JUMP = (WIDTH - 110 * SCALE, HEIGHT - 110 * SCALE)
# The boarding lab's Get in control: centred 120,90 from the bottom right.
GET_IN = (WIDTH - 120 * SCALE, HEIGHT - 90 * SCALE)
FLOAT = r"(-?[0-9.]+(?:e[-+]?[0-9]+)?)"
POSITION = r"Player position = " + FLOAT + " " + FLOAT + " " + FLOAT


class Page:
    """One page target over the DevTools protocol: calls, and the console lines it printed."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=30)
        self.next_id = 0
        self.console = []
        self.lock = threading.Lock()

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
            self._event(msg)

    def _event(self, msg):
        if msg.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"])
            self.console.append(text)
        elif msg.get("method") == "Runtime.exceptionThrown":
            self.console.append("EXCEPTION " + json.dumps(msg["params"]["exceptionDetails"])[:400])

    def pump(self, seconds):
        """Reads events for a while (the page's console lines)."""
        end = time.time() + seconds
        while time.time() < end:
            self.ws.settimeout(max(0.01, end - time.time()))
            try:
                self._event(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                pass
        self.ws.settimeout(30)

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        return r.get("result", {}).get("value")

    def wait_for(self, what, test, timeout):
        end = time.time() + timeout
        while time.time() < end:
            found = test()
            if found:
                return found
            self.pump(0.25)
        raise TimeoutError(f"timed out waiting for {what}; the page printed:\n  " + "\n  ".join(self.console[-30:]))

    def wait_line(self, pattern, timeout, after=0):
        rx = re.compile(pattern)

        def find():
            for i, line in enumerate(self.console[after:], after):
                m = rx.search(line)
                if m:
                    self.last_line = i
                    return m
            return None
        return self.wait_for(repr(pattern), find, timeout)

    def touch(self, kind, points):
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])

    def touches_in_one_frame(self, events):
        """Touch events (kind, points) that reach the page before its next frame: the page is kept
        busy while they are sent, so they queue and are handled together."""
        ids = []

        def send(method, **params):
            self.next_id += 1
            ids.append(self.next_id)
            self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        send("Runtime.evaluate", expression="var t = performance.now(); while (performance.now() - t < 600);")
        time.sleep(0.1)
        for kind, points in events:
            send("Input.dispatchTouchEvent", type=kind, touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in points])
        while ids:
            msg = json.loads(self.ws.recv())
            if msg.get("id") in ids:
                ids.remove(msg["id"])
            else:
                self._event(msg)


def tap(page, point):
    page.touch("touchStart", [(0, point)])
    page.pump(0.05)
    page.touch("touchEnd", [])


def printed_point(match):
    return float(match.group(1)), float(match.group(2))


def phone_viewport(page, width, height, scale):
    page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale, mobile=True,
              screenOrientation={"type": "landscapePrimary", "angle": 90})
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)


def journey(page, base, shots, check, small_shots=None):
    """From the first screen to free roam by taps, as a new player on a phone does. The script
    only reports where the next control is once its screen is up; the taps are the browser's."""
    phone_viewport(page, *PHONE_CSS)
    mark = len(page.console)
    # The longest frame from PLAY to free roam's first screen: loading the scene inside frames.
    worst = page.call("Page.addScriptToEvaluateOnNewDocument", source=WORST_FRAME)["identifier"]
    page.call("Page.navigate", url=base + "index.html?script=journey.script")
    page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=worst)
    yes = page.wait_line(r"Consent/Dialog/Yes position = " + FLOAT + " " + FLOAT, 300, after=mark)
    tap(page, printed_point(yes))
    page.wait_line(r"MainMenu.score = ", 300, after=page.last_line + 1)
    menu = "\n".join(page.console[mark:page.last_line + 1])
    check("Yes on the consent dialog leads to the showroom", "Menu active=1" in menu,
          "the showroom is " + ("up" if "Menu active=1" in menu else "not up"))
    coins = re.search(r"MainMenu.score = (\d+)", menu)
    check("a new player has 1000 coins in the showroom", bool(coins) and coins.group(1) == "1000",
          "MainMenu.score " + (coins.group(1) if coins else "not printed"))
    png = shot(page, os.path.join(shots, "menu.png"), small_shots)
    check("the showroom is drawn", colours_in(png) > 20, f"{colours_in(png)} colours")
    for control in ("Menu/SettingsButton", "Menu/Settings/Box/Low", "Menu/Settings/Box/Done"):
        at = page.wait_line(re.escape(control) + " position = " + FLOAT + " " + FLOAT, 120, after=page.last_line + 1)
        tap(page, printed_point(at))
    quality = page.wait_line(r"pref GraphicsQuality (= \S+|absent)", 120, after=page.last_line + 1)
    check("Low in the showroom's settings, by taps, is stored", quality.group(1) == "= 0",
          "pref GraphicsQuality " + quality.group(1))
    play = page.wait_line(r"Menu/Play position = " + FLOAT + " " + FLOAT, 300, after=page.last_line + 1)
    page.evaluate("window.citydriveWorstFrameMs = 0")
    tap(page, printed_point(play))
    # A new player's first minute has no full-screen advert: PLAY leads straight into free roam.
    ads = page.wait_line(r"ads interstitial \d+: .*", 120, after=page.last_line + 1)
    check("a new player's first minute shows no full-screen advert", "showing" not in ads.group(0), ads.group(0))
    fade = page.wait_line(r"HUD/FadePanel active=(\d)", 600, after=page.last_line + 1)
    check("free roam's fade panel is gone before the stick is touched", fade.group(1) == "0",
          "HUD/FadePanel active=" + fade.group(1))
    print(f"worst frame from PLAY into free roam: {page.evaluate('window.citydriveWorstFrameMs'):.1f} ms "
          "(its drawing on the processor included)", flush=True)
    before = page.wait_line(POSITION, 60, after=page.last_line + 1)
    stick = page.wait_line(r"HUD/Controls/Stick position = " + FLOAT + " " + FLOAT, 60, after=page.last_line + 1)
    mark = page.last_line + 1
    # The stick pushed all the way forwards (up the screen) with one finger, held.
    centre = printed_point(stick)
    page.touch("touchStart", [(0, centre)])
    page.pump(0.1)
    # Full deflection is 110 of the layout's 720 pixels of height from the centre; the finger
    # goes a little past it.
    page.touch("touchMove", [(0, (centre[0], centre[1] - 120 * PHONE_CSS[1] / 720))])
    after = page.wait_line(POSITION, 600, after=mark)
    page.touch("touchEnd", [])
    start = tuple(float(v) for v in before.groups())
    end = tuple(float(v) for v in after.groups())
    moved = ((end[0] - start[0]) ** 2 + (end[2] - start[2]) ** 2) ** 0.5
    check("PLAY opens free roam, where the stick walks the player", moved > 1.0,
          f"moved {moved:.2f} m from {start} to {end}")
    png = shot(page, os.path.join(shots, "free-roam.png"), small_shots)
    check("free roam is drawn", colours_in(png) > 20, f"{colours_in(png)} colours")


def png_pixels(data):
    """Decodes the 8-bit RGB(A) PNGs Chromium writes: (width, height, channels, rows)."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], (prev[i - channels] if i >= channels else 0)
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def colours_in(png, step=16):
    """How many distinct colours a coarse grid of the picture shows (a blank page shows 1)."""
    width, height, channels, rows = png_pixels(png)
    seen = set()
    for y in range(0, height, step):
        for x in range(0, width, step):
            seen.add(bytes(v // 8 for v in rows[y][x * channels:x * channels + 3]))
    return len(seen)


def screenshot(page, path):
    png = __import__("base64").b64decode(page.call("Page.captureScreenshot", format="png")["data"])
    with open(path, "wb") as f:
        f.write(png)
    return png


def shot(page, path, small_dir=None):
    """The full-size screenshot for the checks and, when asked, a small copy for the README."""
    png = screenshot(page, path)
    if small_dir:
        os.makedirs(small_dir, exist_ok=True)
        # 960 pixels wide, whatever the viewport.
        metrics = page.call("Page.getLayoutMetrics")["cssVisualViewport"]
        width, height = metrics["clientWidth"], metrics["clientHeight"]
        ratio = page.evaluate("window.devicePixelRatio")
        small = page.call("Page.captureScreenshot", format="png",
                          clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 960 / (width * ratio)})["data"]
        with open(os.path.join(small_dir, "phone-" + os.path.basename(path)), "wb") as f:
            f.write(__import__("base64").b64decode(small))
    return png


def stop(proc):
    proc.terminate()
    try:
        proc.wait(10)
    except subprocess.TimeoutExpired:
        proc.kill()


def serve_page(page_dir, served_prefix="citydrive-page-"):
    """The page's files (linked) in a folder of their own, served on a free port: (folder,
    server, base address). Scripts and other files the test needs go into the folder."""
    served = tempfile.mkdtemp(prefix=served_prefix)
    for name in os.listdir(page_dir):
        os.symlink(os.path.join(page_dir, name), os.path.join(served, name))
    server = serve.make_server(served)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return served, server, f"http://127.0.0.1:{server.server_address[1]}/"


class Checks:
    """PASS and FAIL lines, counted."""

    def __init__(self):
        self.passed, self.failed = 0, 0

    def __call__(self, name, ok, detail=""):
        print(("PASS " if ok else "FAIL ") + name + (": " + detail if detail else ""), flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1

    def summary(self):
        print(f"{self.passed} passed, {self.failed} failed")
        return 0 if self.failed == 0 else 1


def start_browser(profile, webgl=True):
    graphics = (["--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist", "--enable-webgl"]
                if webgl else ["--disable-webgl", "--disable-3d-apis"])
    cmd = ["chromium", "--headless=new", *graphics, "--autoplay-policy=user-gesture-required",
           f"--user-data-dir={profile}", "--remote-debugging-port=0", "--remote-allow-origins=*",
           f"--window-size={WIDTH},{HEIGHT}", "--no-first-run", "--no-default-browser-check", "about:blank"]
    if os.geteuid() == 0:
        cmd.insert(1, "--no-sandbox")
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=open(os.path.join(profile, "chromium.log"), "w"))
    port_file = os.path.join(profile, "DevToolsActivePort")
    end = time.time() + 60
    while not os.path.exists(port_file) or not open(port_file).read().strip():
        if time.time() > end or proc.poll() is not None:
            raise RuntimeError("chromium did not start; see " + os.path.join(profile, "chromium.log"))
        time.sleep(0.2)
    port = int(open(port_file).read().split()[0])
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
    ws = next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")
    return proc, ws


def end_state(lines):
    marks = ("Player position =", "WalkingCharacter.jumpCount =")
    return [line[line.index(m):] for line in lines for m in marks if m in line]


def replay(page, base, native, check):
    script = os.path.join(HERE, "replay.script")
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([native, "--headless", "--seed", "7", "--data-dir", data, "--scene", "WalkLab",
                              "--script", script], capture_output=True, text=True, timeout=300,
                             env={**os.environ, "SDL_VIDEODRIVER": "offscreen", "ALSOFT_DRIVERS": "null"})
    want = end_state(out.stdout.splitlines())
    mark = len(page.console)
    page.call("Page.navigate", url=base + "index.html?args=--headless%20--seed%207%20--scene%20WalkLab&script=replay.script")
    page.wait_for("the replay's end", lambda: page.evaluate("window.citydriveExitCode") is not None, 300)
    got = end_state(page.console[mark:])
    check("a replay ends in the same state in the page and on the desktop", bool(want) and got == want,
          f"desktop {want}, page {got}")
    simulation_cost(page, base, native)


def without_webgl(base, check):
    """Chromium without WebGL: the page tells the player the browser cannot draw the game."""
    profile = tempfile.mkdtemp(prefix="citydrive-chromium-nogl-")
    proc, ws = start_browser(profile, webgl=False)
    try:
        page = Page(ws)
        page.call("Runtime.enable")
        page.call("Page.navigate", url=base + "index.html")
        said = page.wait_for("the page's message", lambda: "cannot draw" in (page.evaluate(
            "document.getElementById('text').textContent") or "") and page.evaluate("document.getElementById('text').textContent"), 120)
        check("without WebGL 2 the page says the browser cannot draw the game, and how to turn it on",
              "WebGL" in said and "settings" in said and "--headless" not in said, said)
    except (TimeoutError, RuntimeError) as e:
        check("without WebGL 2 the page says the browser cannot draw the game, and how to turn it on", False, str(e))
    finally:
        stop(proc)
        shutil.rmtree(profile, ignore_errors=True)


def newcomer(base, check):
    """The desktop's newcomer journey (tests/program) played in a browser of its own, a new
    player's: from the first screen to the coin run passed, its taps and drags the script's."""
    name = "a newcomer's first minutes by touch, from the first screen to the coin run passed, in the page"
    profile = tempfile.mkdtemp(prefix="citydrive-chromium-newcomer-")
    proc, ws = start_browser(profile)
    try:
        page = Page(ws)
        page.call("Runtime.enable")
        page.call("Page.navigate", url=base + "index.html?args=--headless%20--seed%201&script=newcomer-journey.script")
        ended = page.wait_line(r"the run has ended \(exit code (\d+)\)", 600)
        said = [line for line in page.console if "expected" in line or line.startswith("pref Scores")]
        check(name, ended.group(1) == "0" and said == ["pref Scores = 4000"], "; ".join(said[-2:] + [ended.group(0)]))
    except (TimeoutError, RuntimeError) as e:
        check(name, False, str(e))
    finally:
        stop(proc)
        shutil.rmtree(profile, ignore_errors=True)


# Another tab of the same site holds the saved progress's database: it starts an upgrade and keeps
# it going, so every other opening of the database waits (as a frozen page's write can make it).
HOLDER = """<!doctype html><title>holder</title><script>
var open = indexedDB.open('/save', 1000);
open.onupgradeneeded = function (e) {
  var tx = e.target.transaction, db = e.target.result;
  var store = db.objectStoreNames.contains('held') ? tx.objectStore('held') : db.createObjectStore('held');
  (function again() { store.get(0).onsuccess = again; })();
  document.title = 'holding';
};
</script>"""


def read_stalls(page, base, served, check):
    """The start-up read of saved progress that does not answer: the page says so, and starts once
    the database is free again."""
    with open(os.path.join(served, "holder.html"), "w") as f:
        f.write(HOLDER)
    holder = page.call("Target.createTarget", url=base + "holder.html")["targetId"]
    mark = len(page.console)
    try:
        time.sleep(2)
        page.call("Page.navigate", url=base + "index.html?args=--headless%20--scene%20WalkLab&script=saved-check.script")
        said = page.wait_for("the page's word on the stalled read", lambda: (lambda t: "saved game" in t and t)(
            page.evaluate("document.getElementById('text').textContent") or ""), 60)
        check("a start-up read that does not answer is told to the player", "reload" in said, said)
    except TimeoutError as e:
        check("a start-up read that does not answer is told to the player", False, str(e))
    finally:
        page.call("Target.closeTarget", targetId=holder)
    try:
        saved = page.wait_line(r"pref WebTestSaved (= \S+|absent)", 120, after=mark)
        check("once the database is free the page starts with the saved progress", saved.group(1) == "= 7",
              "pref WebTestSaved " + saved.group(1))
    except TimeoutError as e:
        check("once the database is free the page starts with the saved progress", False, str(e))


def long_session(page, base, native, served, minutes, check):
    """A page session of `minutes` of game time with a finger moving on the stick every frame
    (played by a script at 1/60 s steps, faster than real time), recorded: its flight record is
    whole, and the desktop program replaying it ends where the page did."""
    frames = int(minutes * 3600)
    lines = ["# A long free roam session: a finger circles on the stick every frame.", "wait 5.2",
             "finger down 0 200 520"]
    for i in range(frames):
        a = i * 2 * math.pi / 600
        lines += [f"finger move 0 {200 + 90 * math.cos(a):.1f} {520 - 90 * math.sin(a):.1f}", "frames 1"]
    lines += ["finger up 0", "frames 30", "print Player position"]
    with open(os.path.join(served, "long-session.script"), "w") as f:
        f.write("\n".join(lines) + "\n")
    record = "/save/long-session.rec"
    mark = len(page.console)
    t0 = time.time()
    page.call("Page.navigate", url=base + "index.html?args=--headless%20--seed%207%20--scene%20GamePlay1%20--record%20"
              + record + "&script=long-session.script")
    # The end of the run, or the program's refusal to start (shown on the page).
    page.wait_for("the long session's end", lambda: page.evaluate(
        "window.citydriveExitCode !== undefined || /^citydrive: /.test(document.getElementById('text').textContent)"),
        max(600, frames / 10))
    took = time.time() - t0
    ended = [m.group(0) for line in page.console[mark:] for m in [re.search(POSITION, line)] if m]
    broken = [line for line in page.console[mark:] if "cannot be written" in line]
    text = page.evaluate(f"FS.readFile('{record}', {{encoding: 'utf8'}})") or ""
    text = text.rstrip("\0")  # a record still open ends in the room it had grown for
    check(f"a {minutes:g}-minute page session keeps its whole flight record",
          not broken and text.count("\nframe") >= frames and text.endswith("\n"),
          f"{len(text) // 1024} KB, {text.count(chr(10))} lines, in {took:.0f} s" + "".join("; " + b for b in broken))
    # The record, and a line after its last sum (no part of it) that tells where it ended.
    replay_text = text + "print Player position\n"
    with open(os.path.join(served, "long-session-replay.rec"), "w") as f:
        f.write(replay_text)
    mark = len(page.console)
    page.call("Page.navigate", url=base + "index.html?args=--headless&script=long-session-replay.rec")
    page.wait_for("the record's replay in the page", lambda: page.evaluate("window.citydriveExitCode") is not None,
                  max(600, frames / 10))
    replayed = [m.group(0) for line in page.console[mark:] for m in [re.search(POSITION, line)] if m]
    check("the long session's record replayed in the page ends where the session did",
          bool(ended) and replayed == ended[-1:], f"session {ended[-1:]}, replay {replayed}")
    with tempfile.TemporaryDirectory() as data:
        rec = os.path.join(data, "page.rec")
        with open(rec, "w") as f:
            f.write(replay_text)
        out = subprocess.run([native, "--headless", "--data-dir", data, "--script", rec], capture_output=True,
                             text=True, timeout=1800, env={**os.environ, "SDL_VIDEODRIVER": "offscreen",
                                                           "ALSOFT_DRIVERS": "null"})
    desktop = [m.group(0) for line in out.stdout.splitlines() for m in [re.search(POSITION, line)] if m]
    check("the desktop program plays the page's record to its end", out.returncode == 0 and bool(desktop),
          f"exit {out.returncode}, {desktop} {out.stderr.strip()[-200:]}")


# Keeps the longest animation-frame callback (one game frame) since it was last set to 0.
WORST_FRAME = """(function () {
  var raf = window.requestAnimationFrame.bind(window);
  window.citydriveWorstFrameMs = 0;
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      var begin = performance.now();
      try { cb(t); } finally {
        window.citydriveWorstFrameMs = Math.max(window.citydriveWorstFrameMs, performance.now() - begin);
      }
    });
  };
})();"""


# Counts how long the page's animation-frame callbacks (the game's frames) run once the first
# frame is done: the page's busy time, apart from the time it leaves the browser between frames.
BUSY_COUNTER = """(function () {
  var raf = window.requestAnimationFrame.bind(window);
  window.citydriveBusyMs = 0;
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      var counted = window.citydriveFirstFrameMs !== undefined, begin = performance.now();
      try { cb(t); } finally { if (counted) window.citydriveBusyMs += performance.now() - begin; }
    });
  };
})();"""


def simulation_cost(page, base, native, seconds=30, scene="GamePlay1"):
    """A figure, not a check: how much longer the page takes than the desktop program for the
    same seconds of free roam's game time (or another scene's), headless, both without their
    start-up."""
    def native_run(game_seconds):
        with tempfile.TemporaryDirectory() as data:
            t0 = time.time()
            subprocess.run([native, "--headless", "--seed", "7", "--data-dir", data, "--scene", scene,
                            "--quit-after", str(game_seconds)], capture_output=True, timeout=600,
                           env={**os.environ, "ALSOFT_DRIVERS": "null"})
            return time.time() - t0
    # The same run stopped before its first frame is the desktop's start-up; the middle of three.
    native_s = max(sorted(native_run(seconds) - native_run(0) for _ in range(3))[1], 1e-3)
    script = page.call("Page.addScriptToEvaluateOnNewDocument", source=BUSY_COUNTER)["identifier"]
    page.call("Page.navigate", url=base + f"index.html?args=--headless%20--seed%207%20--scene%20{scene}"
              f"%20--quit-after%20{seconds}")
    page.wait_for(f"the {scene} run's end", lambda: page.evaluate("window.citydriveExitCode") is not None, 900)
    page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=script)
    first = page.evaluate("window.citydriveFirstFrameMs")
    end = page.evaluate("window.citydriveEndMs")
    busy_s = page.evaluate("window.citydriveBusyMs") / 1000.0
    page_s = (end - first) / 1000.0
    print(f"bench: {seconds} s of {scene}'s game time, headless, without start-up: desktop {native_s:.2f} s, "
          f"page {page_s:.2f} s (ratio {page_s / native_s:.2f}), of which the page's frames ran "
          f"{busy_s:.2f} s (ratio {busy_s / native_s:.2f}; the rest is the browser between frames); "
          f"load average {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores", flush=True)


def main():
    # Stopped from outside (a time limit, ^C), the browser and the server still go.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("page_test: stopped"))
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--shots", default=None, help="where the screenshots go (default: beside the page)")
    parser.add_argument("--native", default=None, help="the desktop program, for the replay comparison")
    parser.add_argument("--bench-only", type=int, default=0, metavar="N",
                        help="only print the simulation's cost against --native, N times")
    parser.add_argument("--record-minutes", type=float, default=1.5,
                        help="game minutes of the long recorded page session (with --native)")
    parser.add_argument("--record-only", action="store_true",
                        help="only the long recorded page session (with --native)")
    parser.add_argument("--small-shots", default=None,
                        help="also write small copies of the showroom and free roam screenshots here")
    args = parser.parse_args()
    page_dir = os.path.abspath(args.page)
    shots = os.path.abspath(args.shots or os.path.join(page_dir, "..", "page-shots"))
    os.makedirs(shots, exist_ok=True)

    served, server, base = serve_page(page_dir)
    profile = tempfile.mkdtemp(prefix="citydrive-chromium-")
    for name in ("journey.script", "walk-touch.script", "saved-check.script", "replay.script", "quick-tap.script"):
        shutil.copy(os.path.join(HERE, name), served)
    shutil.copy(os.path.join(HERE, "..", "program", "newcomer-journey.script"), served)
    check = Checks()

    proc, ws = start_browser(profile)
    try:
        page = Page(ws)
        page.call("Runtime.enable")
        page.call("Page.enable")

        if args.record_only:
            if not args.native:
                raise RuntimeError("--record-only needs --native BIN")
            long_session(page, base, args.native, served, args.record_minutes, check)
            args.bench_only = 0
        elif args.bench_only:
            if not args.native:
                raise RuntimeError("--bench-only needs --native BIN")
            for _ in range(args.bench_only):
                simulation_cost(page, base, args.native)
            return 0
        else:
            full_test(page, base, args, shots, served, check)
    except (TimeoutError, RuntimeError) as e:
        check("the page runs", False, str(e))
    finally:
        stop(proc)
        server.shutdown()
        shutil.rmtree(served, ignore_errors=True)
        shutil.rmtree(profile, ignore_errors=True)
    if not args.record_only:
        # 7. WebKit, where installed (the engine of every iPhone browser).
        webkit = subprocess.run([sys.executable, os.path.join(HERE, "webkit_test.py"), page_dir], capture_output=True,
                                text=True, timeout=600)
        print("\n".join("webkit: " + line for line in webkit.stdout.splitlines()), flush=True)
        if webkit.returncode != 77:
            check("the page in WebKit", webkit.returncode == 0, webkit.stderr.strip()[-300:])
        print(f"screenshots in {shots}")
    return check.summary()


def full_test(page, base, args, shots, served, check):
    """Steps 1 to 6 in one browser."""
    # 1. A new player's first visit, by taps (the browser's storage is still empty).
    journey(page, base, shots, check, args.small_shots and os.path.abspath(args.small_shots))

    # 2. The walk lab, two fingers, with every device pixel drawn.
    phone_viewport(page, WIDTH, HEIGHT, 1)
    mark = len(page.console)
    page.call("Page.navigate", url=base + "index.html?args=--scene%20WalkLab&script=walk-touch.script")
    page.wait_for("the first frame", lambda: page.evaluate("window.citydriveFirstFrameMs"), 300)
    first = page.evaluate("window.citydriveFirstFrameMs")
    print(f"page load to first frame: {first:.0f} ms", flush=True)
    before = page.wait_line(POSITION, 300, after=mark)
    mark = page.last_line + 1
    start = tuple(float(v) for v in before.groups())
    # Finger 0 on the stick, then pushed up; finger 1 taps the jump button meanwhile.
    page.touch("touchStart", [(0, STICK)])
    page.touch("touchMove", [(0, (STICK[0], STICK[1] - 120 * SCALE))])
    page.pump(0.3)
    page.touch("touchStart", [(0, (STICK[0], STICK[1] - 120 * SCALE)), (1, JUMP)])
    page.pump(0.3)
    # Chromium lifts the fingers a touchEnd names (none named: all of them).
    page.touch("touchEnd", [(1, JUMP)])  # finger 1 lifted, finger 0 still on the stick
    after = page.wait_line(POSITION, 300, after=mark)
    jumps = page.wait_line(r"WalkingCharacter.jumpCount = (\d+)", 60, after=page.last_line + 1)
    page.touch("touchEnd", [])
    end = tuple(float(v) for v in after.groups())
    moved = ((end[0] - start[0]) ** 2 + (end[2] - start[2]) ** 2) ** 0.5
    check("the stick walks the player", moved > 1.0, f"moved {moved:.2f} m from {start} to {end}")
    check("the jump button, pressed with the stick held, jumps", int(jumps.group(1)) >= 1, f"jumpCount {jumps.group(1)}")
    png = screenshot(page, os.path.join(shots, "walk-lab.png"))
    check("the walk lab is drawn", colours_in(png) > 20, f"{colours_in(png)} colours")
    page.wait_for("the saved progress copied to IndexedDB", lambda: page.evaluate("Module.savedCopies || 0"), 60)

    # 3. A finger lifted and Get in tapped before one frame (the same finger id, as phones
    # number touches): the player boards.
    mark = len(page.console)
    page.call("Page.navigate", url=base + "index.html?args=--scene%20BoardingLab&script=quick-tap.script")
    page.wait_line(r"HUD/GetIn position", 300, after=mark)
    page.touch("touchStart", [(0, (WIDTH / 2, HEIGHT / 3))])
    page.pump(0.3)
    page.touches_in_one_frame([("touchEnd", []), ("touchStart", [(0, GET_IN)]), ("touchEnd", [])])
    status = page.wait_line(r"AIVehicle.vehicleStatus = (\S+)", 300, after=mark)
    check("a finger lifted and tapping Get in before one frame boards the car", status.group(1) == "Player",
          "the car is " + status.group(1))

    # 4. Loaded again, on the city: the saved value is back.
    mark = len(page.console)
    page.call("Page.navigate", url=base + "index.html?args=--scene%20City&script=saved-check.script")
    saved = page.wait_line(r"pref WebTestSaved (= \S+|absent)", 300, after=mark)
    check("saved progress survives a reload", saved.group(1) == "= 7", "pref WebTestSaved " + saved.group(1))
    quality = page.wait_line(r"pref GraphicsQuality (= \S+|absent)", 60, after=mark)
    check("the graphics quality set in the settings survives a reload", quality.group(1) == "= 0",
          "pref GraphicsQuality " + quality.group(1))
    page.wait_for("the first frame of the city", lambda: page.evaluate("window.citydriveFirstFrameMs"), 300)
    print(f"page load to first frame (city): {page.evaluate('window.citydriveFirstFrameMs'):.0f} ms", flush=True)
    page.pump(3)
    png = screenshot(page, os.path.join(shots, "city.png"))
    check("the city is drawn", colours_in(png) > 20, f"{colours_in(png)} colours")
    if args.native:
        replay(page, base, args.native, check)
        long_session(page, base, args.native, served, args.record_minutes, check)
    errors = [line for line in page.console if "EXCEPTION" in line or "shader compile failed" in line or "[error]" in line]
    check("the page logs no error", not errors, "; ".join(errors[:5]))
    read_stalls(page, base, served, check)
    # 5. No WebGL 2: a browser of its own, with its 3D interfaces off.
    without_webgl(base, check)
    newcomer(base, check)


if __name__ == "__main__":
    sys.exit(main())
