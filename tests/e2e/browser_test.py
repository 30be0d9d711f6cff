#!/usr/bin/env python3
"""A real browser plays tintflux-render's GIF loop and shows its PNG: headless Chromium, driven
through its DevTools pipe, shows both in one page; two screenshots a little apart must differ, each
showing one of the loop's 128 frames, and the PNG must show the BMP's colours.

Usage: browser_test.py PATH/TO/tintflux-render [unittest options]
Exits with 77 (skipped) when no Chromium is installed.
"""
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bmp import Bmp  # noqa: E402
from cycling import LOOP_FRAMES, frame_colors  # noqa: E402

RENDER = None  # set from the command line
CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser")
PNG_TOP = 260  # where the page puts the PNG, below the GIF

PAGE = f"""<!DOCTYPE html>
<html><body style="margin:0; background:#fff">
<img src="press-001.gif" style="position:absolute; left:0; top:0">
<img src="press-001.png" style="position:absolute; left:0; top:{PNG_TOP}px">
</body></html>
"""


class DevTools:
    """Chromium's DevTools protocol over the pipe it reads on fd 3 and answers on fd 4."""

    def __init__(self, profile):
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()

        def as_fds_3_and_4():
            os.dup2(commands_read, 3)
            os.dup2(answers_write, 4)

        args = [CHROMIUM, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={profile}", "--force-color-profile=srgb",
                "--force-device-scale-factor=1", "--window-size=400,600",
                "--allow-file-access-from-files", "--remote-debugging-pipe", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=as_fds_3_and_4,
                                        pass_fds=(3, 4))
        os.close(commands_read)
        os.close(answers_write)
        self.next_id = 0
        self.pending = b""
        self.events = []

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        os.close(self.answers)

    def _message(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.answers, 1 << 20)
            if not chunk:
                raise RuntimeError("Chromium closed its DevTools pipe")
            self.pending += chunk
        text, self.pending = self.pending.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def wait_for(self, method):
        while True:
            for event in self.events:
                if event.get("method") == method:
                    self.events.remove(event)
                    return event
            self.events.append(self._message())


@unittest.skipIf(CHROMIUM is None, "no Chromium installed")
class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-browser-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        for fmt in ("bmp", "png", "gif"):
            result = subprocess.run([RENDER, "--format", fmt, "--presses", "1", self.work],
                                    capture_output=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.work, "page.html"), "w") as f:
            f.write(PAGE)
        self.bmp = Bmp.read(os.path.join(self.work, "press-001.bmp"))

    def screenshots(self, count, apart):
        browser = DevTools(os.path.join(self.work, "profile"))
        try:
            target = browser.call("Target.createTarget", url="about:blank")["targetId"]
            session = browser.call("Target.attachToTarget", targetId=target,
                                   flatten=True)["sessionId"]
            browser.call("Page.enable", session)
            browser.call("Page.navigate", session,
                         url="file://" + os.path.join(self.work, "page.html"))
            browser.wait_for("Page.loadEventFired")
            shots = []
            for _ in range(count):
                time.sleep(apart)
                data = browser.call("Page.captureScreenshot", session, format="png")["data"]
                with Image.open(io.BytesIO(base64.b64decode(data))) as shot:
                    shots.append(shot.convert("RGB"))
            return shots
        finally:
            browser.close()

    def test_the_loop_plays_and_the_png_shows_the_bmp(self):
        width, height = self.bmp.width, self.bmp.height
        frames = [frame_colors(self.bmp, frame) for frame in range(LOOP_FRAMES)]
        shots = self.screenshots(count=2, apart=0.35)
        shown = []
        for number, shot in enumerate(shots, start=1):
            gif = shot.crop((0, 0, width, height)).tobytes()
            self.assertIn(gif, frames, f"screenshot {number} shows no frame of the loop")
            shown.append(frames.index(gif))
            png = shot.crop((0, PNG_TOP, width, PNG_TOP + height)).tobytes()
            self.assertTrue(png == frames[0], f"screenshot {number}: the PNG is not the BMP")
        self.assertNotEqual(shown[0], shown[1], "the loop did not move between the screenshots")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    RENDER = os.path.abspath(sys.argv.pop(1))
    if CHROMIUM is None:
        print("no Chromium installed: skipped", file=sys.stderr)
        sys.exit(77)
    unittest.main()
