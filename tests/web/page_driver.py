"""A small DevTools-protocol driver for the browser build's pages: starts
headless Chromium on its software renderer with a fresh profile, serves the
site and the test files from this machine, opens a page, sends it real input
and reads back what the page reports."""
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import websocket

CHROMIUM_FLAGS = [
    "--headless", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--no-first-run", "--mute-audio", "--disable-gpu-vsync",
]


class Files(http.server.SimpleHTTPRequestHandler):
    """The site at /, and the test files (the repository) under /repo/."""

    def __init__(self, *args, site, repo, **kwargs):
        self.site, self.repo = site, repo
        super().__init__(*args, directory=site, **kwargs)

    def translate_path(self, path):
        path = path.split("?", 1)[0]
        if path.startswith("/repo/"):
            return str(Path(self.repo) / path[len("/repo/"):])
        return super().translate_path(path)

    def log_message(self, *args):
        pass


class Browser:
    def __init__(self, site, repo):
        handler = functools.partial(Files, site=str(site), repo=str(repo))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.profile = tempfile.mkdtemp(prefix="velmora-chromium-")
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        self.process = subprocess.Popen(
            [chromium, *CHROMIUM_FLAGS, f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        url = None
        deadline = time.time() + 60
        while url is None and time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            found = re.search(r"DevTools listening on (ws://\S+)", line)
            if found:
                url = found.group(1)
        if url is None:
            self.close()
            raise RuntimeError("chromium did not start its DevTools endpoint")
        threading.Thread(target=self._drain, daemon=True).start()
        self.socket = websocket.create_connection(url, timeout=120)
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target,
                                 flatten=True)["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)
        # Headless, the page has the focus only when asked for.
        self.call("Emulation.setFocusEmulationEnabled", session=True, enabled=True)

    def _drain(self):
        for _ in self.process.stderr:
            pass

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            self.events.append(reply)

    def evaluate(self, expression, wait=False):
        result = self.call("Runtime.evaluate", session=True, expression=expression,
                           awaitPromise=wait, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression[:80]}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def until(self, expression, timeout, step=0.05):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(step)
        raise TimeoutError(f"timed out waiting for {expression}")

    def open(self, page, settings=None, wait=True):
        """Opens NAME.html with its settings in the query string; with wait,
        the program starts only at start()."""
        query = dict(settings or {})
        if wait:
            query["wait"] = "1"
        text = "&".join(f"{k}={v}" for k, v in query.items())
        self.call("Page.navigate", session=True, url=f"{self.base}/{page}.html?{text}")
        self.until("window.velmora && (velmora.ready || velmora.started !== null || velmora.ended)", 180)

    def put_files(self, folder, files):
        """Copies files of the repository into the page's file system."""
        urls = json.dumps([f"/repo/{f}" for f in files])
        names = json.dumps([Path(f).name for f in files])
        self.evaluate(f"""(async () => {{
          const urls = {urls}, names = {names};
          Module.FS.mkdirTree('{folder}');
          for (let i = 0; i < urls.length; i++) {{
            const r = await fetch(urls[i]);
            if (!r.ok) throw new Error(urls[i] + ': ' + r.status);
            Module.FS.writeFile('{folder}/' + names[i], new Uint8Array(await r.arrayBuffer()));
          }}
          return true;
        }})()""", wait=True)

    def read_file(self, path):
        data = self.evaluate(f"""(() => {{
          const b = Module.FS.readFile('{path}'); let s = '';
          for (let i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
          return btoa(s); }})()""")
        return base64.b64decode(data)

    def list_files(self, folder):
        return [f for f in self.evaluate(f"Module.FS.readdir('{folder}')") if f not in (".", "..")]

    def start(self):
        self.evaluate("velmoraStart(), true")

    def ended(self, timeout):
        self.until("velmora.ended", timeout, step=0.2)
        return self.evaluate("velmora.exitCode")

    def output(self):
        return self.evaluate("velmora.output.join('\\n')")

    # Real input, as the browser takes it from a person.
    def key(self, code, key, key_code, down):
        self.call("Input.dispatchKeyEvent", session=True, type="keyDown" if down else "keyUp",
                  code=code, key=key, windowsVirtualKeyCode=key_code)

    def canvas_origin(self):
        return self.evaluate("(() => { const r = Module.canvas.getBoundingClientRect(); "
                             "return [r.left, r.top]; })()")

    def mouse(self, kind, x, y, button="none", buttons=0, delta_y=0):
        ox, oy = self.canvas_origin()
        params = dict(type=kind, x=ox + x, y=oy + y, button=button, buttons=buttons, clickCount=1)
        if kind == "mouseWheel":
            params.update(deltaX=0, deltaY=delta_y)
        self.call("Input.dispatchMouseEvent", session=True, **params)

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)
