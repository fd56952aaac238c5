#!/usr/bin/python3
"""The game's page in WebKit, the engine of every iPhone browser: WebKitGTK's MiniBrowser under
Xvfb, driven through WebKitWebDriver (Debian's webkit2gtk-driver and xvfb).

    tests/web/webkit_test.py PAGE_DIR

WebKit keeps a page that is left frozen in its back/forward cache, IndexedDB work and all.
1. The page saves a value while it runs; the same tab then loads the page with other
   arguments: it starts and reads the value back.
2. Away to another address and back: the page runs again.
Exit 0 when all holds, 77 when WebKit's driver or Xvfb is not installed; prints
"N passed, N failed".
"""
import json
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_test  # noqa: E402  (the page's server and the checks' lines)

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# A headless run (no drawing needed) that keeps running until the tab moves on.
HEADLESS = "--headless%20--scene%20WalkLab"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    """One WebDriver session on MiniBrowser."""

    def __init__(self, port, args=()):
        self.base = f"http://127.0.0.1:{port}"
        caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
            "binary": MINIBROWSER, "args": ["--automation"] + list(args)}}}}
        self.session = self._send("POST", "/session", caps)["sessionId"]

    def _send(self, method, path, body=None, timeout=60):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.base + path, data=data, method=method,
                                     headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return json.load(r)["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError(f"{method} {path}: {e.read().decode(errors='replace')[:300]}")

    def call(self, method, what, body=None):
        return self._send(method, f"/session/{self.session}{what}", body)

    def go(self, url):
        # A page that hangs in its start-up still answers the navigation.
        self.call("POST", "/url", {"url": url})

    def js(self, expression):
        return self.call("POST", "/execute/sync", {"script": "return " + expression + ";", "args": []})

    def status(self):
        return self.js("(document.getElementById('text') || {}).textContent || ''")

    def wait_for(self, what, test, timeout):
        end = time.time() + timeout
        while time.time() < end:
            try:
                found = test()
            except RuntimeError:
                found = None  # between two pages
            if found:
                return found
            time.sleep(0.25)
        raise TimeoutError(f"timed out waiting for {what}; the page shows {self.status()!r}")

    def log(self):
        """The running game's log (its data directory is the page's file system)."""
        return self.js("(typeof FS !== 'undefined' && FS.analyzePath('/save/citydrive.log').exists) ? "
                       "FS.readFile('/save/citydrive.log', {encoding: 'utf8'}) : ''") or ""

    def quit(self):
        try:
            self._send("DELETE", f"/session/{self.session}", timeout=10)
        except (RuntimeError, OSError):
            pass


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("webkit_test: stopped"))
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    missing = [p for p in ("WebKitWebDriver", "Xvfb") if not shutil.which(p)]
    if missing or not os.path.exists(MINIBROWSER):
        print("webkit_test: skipped, not installed: " + ", ".join(missing or [MINIBROWSER]))
        return 77
    served, server, base = page_test.serve_page(os.path.abspath(sys.argv[1]), "citydrive-webkit-page-")
    profile = tempfile.mkdtemp(prefix="citydrive-webkit-")
    value = random.randint(1000, 999999)
    with open(os.path.join(served, "save.script"), "w") as f:
        f.write(f"pref get WebKitSaved\npref set int WebKitSaved {value}\nwait 100000\n")
    with open(os.path.join(served, "check.script"), "w") as f:
        f.write("pref get WebKitSaved\nwait 100000\n")
    with open(os.path.join(served, "elsewhere.html"), "w") as f:
        f.write("<!doctype html><title>elsewhere</title><p>another address</p>\n")
    check = page_test.Checks()
    procs = []
    driver = None
    try:
        # Xvfb picks a free display and writes its number.
        rfd, wfd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                pass_fds=(wfd,), stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        os.close(wfd)
        display = os.read(rfd, 16).decode().strip()
        os.close(rfd)
        env = {**os.environ, "DISPLAY": ":" + display}
        port = free_port()
        procs.append(subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=env,
                                      stdout=subprocess.DEVNULL, stderr=open(os.path.join(profile, "driver.log"), "w")))
        end = time.time() + 30
        while True:
            try:
                driver = Driver(port)
                break
            except (OSError, RuntimeError):
                if time.time() > end:
                    raise RuntimeError("WebKitWebDriver did not start; see " + os.path.join(profile, "driver.log"))
                time.sleep(0.5)

        def started_with(line, timeout):
            driver.wait_for(repr(line), lambda: line in driver.log(), timeout)

        # 1. Saved while running, then the same page with other arguments in the same tab.
        driver.go(base + f"index.html?args={HEADLESS}&script=save.script")
        started_with("pref WebKitSaved absent", 120)
        driver.wait_for("the value copied to IndexedDB", lambda: driver.js("Module.savedCopies || 0"), 60)
        time.sleep(1)  # the game goes on logging (and its hidden-page copy has work when the tab moves)
        driver.go(base + f"index.html?args={HEADLESS}%20--seed%203&script=check.script")
        try:
            started_with(f"pref WebKitSaved = {value}", 60)
            check("a new load of the page in the same tab starts and reads the saved value back", True)
        except TimeoutError as e:
            check("a new load of the page in the same tab starts and reads the saved value back", False, str(e))

        # 2. Another address, and back.
        driver.go(base + "elsewhere.html")
        driver.wait_for("the other address", lambda: driver.js("document.title") == "elsewhere", 30)
        driver.call("POST", "/back", {})
        try:
            driver.wait_for("the game running again", lambda: f"pref WebKitSaved = {value}" in driver.log() and
                            driver.js("window.citydriveFirstFrameMs !== undefined"), 60)
            check("away to another address and back, the page runs with the saved value", True)
        except TimeoutError as e:
            check("away to another address and back, the page runs with the saved value", False, str(e))
    except (TimeoutError, RuntimeError) as e:
        check("the page runs in WebKit", False, str(e))
    finally:
        if driver:
            driver.quit()
        for p in reversed(procs):
            page_test.stop(p)
        server.shutdown()
        shutil.rmtree(served, ignore_errors=True)
        shutil.rmtree(profile, ignore_errors=True)
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
