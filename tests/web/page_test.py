#!/usr/bin/python3
"""The game's page in a real browser: headless Chromium (SwiftShader's WebGL 2) at a phone's
2400x1080 with touch, driven through the DevTools protocol.

    tests/web/page_test.py PAGE_DIR [--shots DIR]

1. The walk lab loads and draws; two fingers at once hold the on-screen stick and tap the jump
   button: the player walks and jumps. A value is saved.
2. The page is loaded again, on the city: the saved value is still there (IndexedDB), and the
   screenshot of the city is not blank.
3. With --native BIN: one scripted headless replay in the page and in the desktop program ends
   in the same state, and the time both take for the city's frames is printed.
Exit 0 when all holds; prints "N passed, N failed".
"""
import argparse
import json
import os
import re
import shutil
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
# The walk lab's canvas is laid out for 1280x720 and scales with the height (x1.5 here): the
# stick's centre is 140,140 from the bottom left, the jump button's 110,110 from the bottom right.
SCALE = HEIGHT / 720
STICK = (140 * SCALE, HEIGHT - 140 * SCALE)
JUMP = (WIDTH - 110 * SCALE, HEIGHT - 110 * SCALE)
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


def start_browser(profile):
    cmd = ["chromium", "--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader",
           "--ignore-gpu-blocklist", "--enable-webgl", "--autoplay-policy=user-gesture-required",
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
    # The simulation's cost: ten seconds of the city's game time, headless, in both.
    def native_run(seconds):
        with tempfile.TemporaryDirectory() as data:
            t0 = time.time()
            subprocess.run([native, "--headless", "--seed", "7", "--data-dir", data, "--scene", "City",
                            "--quit-after", str(seconds)], capture_output=True, timeout=600,
                           env={**os.environ, "ALSOFT_DRIVERS": "null"})
            return time.time() - t0
    # Without its start-up (the same run stopped before its first frame), as the page counts.
    native_s = max(native_run(10) - native_run(0), 1e-3)
    page.call("Page.navigate", url=base + "index.html?args=--headless%20--seed%207%20--scene%20City%20--quit-after%2010")
    page.wait_for("the city replay's end", lambda: page.evaluate("window.citydriveExitCode") is not None, 900)
    first = page.evaluate("window.citydriveFirstFrameMs")
    end = page.evaluate("window.citydriveEndMs")
    page_s = (end - first) / 1000.0
    print(f"bench: 10 s of the city's game time, headless: desktop {native_s:.2f} s, "
          f"page {page_s:.2f} s (both without start-up), ratio {page_s / native_s:.2f}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--shots", default=None, help="where the screenshots go (default: beside the page)")
    parser.add_argument("--native", default=None, help="the desktop program, for the replay comparison")
    args = parser.parse_args()
    page_dir = os.path.abspath(args.page)
    shots = os.path.abspath(args.shots or os.path.join(page_dir, "..", "page-shots"))
    os.makedirs(shots, exist_ok=True)

    served = tempfile.mkdtemp(prefix="citydrive-page-")
    profile = tempfile.mkdtemp(prefix="citydrive-chromium-")
    for name in os.listdir(page_dir):
        os.symlink(os.path.join(page_dir, name), os.path.join(served, name))
    for name in ("walk-touch.script", "saved-check.script", "replay.script"):
        shutil.copy(os.path.join(HERE, name), served)
    server = serve.make_server(served)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/"

    passed, failed = 0, 0

    def check(name, ok, detail=""):
        nonlocal passed, failed
        print(("PASS " if ok else "FAIL ") + name + (": " + detail if detail else ""), flush=True)
        if ok:
            passed += 1
        else:
            failed += 1

    proc, ws = start_browser(profile)
    try:
        page = Page(ws)
        page.call("Runtime.enable")
        page.call("Page.enable")
        page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True,
                  screenOrientation={"type": "landscapePrimary", "angle": 90})
        page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

        # 1. The walk lab, two fingers.
        page.call("Page.navigate", url=base + "index.html?args=--scene%20WalkLab&script=walk-touch.script")
        page.wait_for("the first frame", lambda: page.evaluate("window.citydriveFirstFrameMs"), 300)
        first = page.evaluate("window.citydriveFirstFrameMs")
        print(f"page load to first frame: {first:.0f} ms", flush=True)
        before = page.wait_line(POSITION, 300)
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

        # 2. Loaded again, on the city: the saved value is back.
        mark = len(page.console)
        page.call("Page.navigate", url=base + "index.html?args=--scene%20City&script=saved-check.script")
        saved = page.wait_line(r"pref WebTestSaved (= \S+|absent)", 300, after=mark)
        check("saved progress survives a reload", saved.group(1) == "= 7", "pref WebTestSaved " + saved.group(1))
        page.wait_for("the first frame of the city", lambda: page.evaluate("window.citydriveFirstFrameMs"), 300)
        print(f"page load to first frame (city): {page.evaluate('window.citydriveFirstFrameMs'):.0f} ms", flush=True)
        page.pump(3)
        png = screenshot(page, os.path.join(shots, "city.png"))
        check("the city is drawn", colours_in(png) > 20, f"{colours_in(png)} colours")
        if args.native:
            replay(page, base, args.native, check)
        errors = [line for line in page.console if "EXCEPTION" in line or "shader compile failed" in line or "[error]" in line]
        check("the page logs no error", not errors, "; ".join(errors[:5]))
    except (TimeoutError, RuntimeError) as e:
        check("the page runs", False, str(e))
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        server.shutdown()
        shutil.rmtree(served, ignore_errors=True)
        shutil.rmtree(profile, ignore_errors=True)
    print(f"screenshots in {shots}")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
