"""Headless Chromium for the Python drivers, through the tests' one DevTools client
(tests/web/chromium.mjs, in Node)."""

import base64
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:  # said by missing_tools()
    Image = None

HERE = os.path.dirname(os.path.abspath(__file__))
SCREENSHOTS = os.path.join(HERE, "page_screenshots.mjs")
PAGE_SESSION = os.path.join(HERE, "page_session.mjs")
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")


def missing_tools():
    missing = [tool for tool, path in (("node", shutil.which("node")), ("chromium", CHROMIUM))
               if path is None or not os.access(path, os.X_OK)]
    return missing + ([f"Pillow (python3-pil) in {sys.executable}"]
                      if Image is None else [])


def screenshots(url, count, apart, width, height):
    """`count` screenshots of the page's top-left width x height pixels as RGB Pillow images,
    `apart` seconds after the page loaded and after each other."""
    # The browser's profile goes into the folder too: helpers of the browser may outlive it.
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as folder:
        prefix = os.path.join(folder, "shot-")
        subprocess.run(["node", SCREENSHOTS, url, str(count), str(int(apart * 1000)), str(width),
                        str(height), prefix],
                       env=dict(os.environ, CHROMIUM=CHROMIUM, TMPDIR=folder),
                       check=True, stdin=subprocess.DEVNULL, timeout=240)
        shots = []
        for number in range(1, count + 1):
            with Image.open(f"{prefix}{number}.png") as shot:
                shots.append(shot.convert("RGB"))
        return shots


class Page:
    """A page opened from disk in a headless Chromium of its own with the network off, on a screen
    of `viewport` CSS pixels of `ratio` device pixels each (page_session.mjs); close() ends it."""

    def __init__(self, path, viewport=(1000, 800), ratio=1, reduced_motion=False):
        self.url = "file://" + path
        # The browser's profile goes into the folder too: helpers of the browser may outlive it.
        self._folder = tempfile.TemporaryDirectory(ignore_cleanup_errors=True)
        self._stderr = open(os.path.join(self._folder.name, "stderr"), "w+")
        width, height = viewport
        self._node = subprocess.Popen(
            ["node", PAGE_SESSION, self.url, str(width), str(height), str(ratio),
             *(["--reduced-motion"] if reduced_motion else [])],
            env=dict(os.environ, CHROMIUM=CHROMIUM, TMPDIR=self._folder.name),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self._stderr, text=True,
            start_new_session=True)
        try:
            self._answer()
        except BaseException:
            self.close()
            raise

    def _answer(self):
        line = self._node.stdout.readline()
        if not line:
            self._node.wait(timeout=60)
            self._stderr.seek(0)
            raise RuntimeError(f"the browser's page ended: {self._stderr.read().strip()}")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(answer["error"])
        return answer

    def _ask(self, **request):
        self._node.stdin.write(json.dumps(request) + "\n")
        self._node.stdin.flush()
        return self._answer()

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page."""
        return self._ask(evaluate=expression)["value"]

    def click(self, x, y):
        """A left click at CSS pixel (x, y)."""
        self._ask(click=[x, y])

    def press(self, key, code, key_code, text=None):
        """A key pressed and let go, by its DOM key and code, its Windows key code and the text it
        types, if any."""
        self._ask(press={"key": key, "code": code, "keyCode": key_code, "text": text})

    def screenshot(self):
        """The whole screen in device pixels, as an RGB Pillow image."""
        png = base64.b64decode(self._ask(screenshot=True)["png"])
        with Image.open(io.BytesIO(png)) as shot:
            return shot.convert("RGB")

    def report(self):
        """(what the page threw, the set of URLs it asked for) since it was opened."""
        answer = self._ask(report=True)
        return answer["thrown"], set(answer["asked"])

    def close(self):
        if self._node.poll() is None:
            self._node.stdin.close()
            try:
                self._node.wait(timeout=60)
            except subprocess.TimeoutExpired:
                os.killpg(self._node.pid, signal.SIGKILL)  # Node and the browser it started
                self._node.wait()
        self._node.stdout.close()
        self._stderr.close()
        self._folder.cleanup()
