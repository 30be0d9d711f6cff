#!/usr/bin/env python3
"""A real browser plays tintflux-render's GIF loop and shows its PNG: headless Chromium, driven
through its DevTools pipe, shows both in one page; two screenshots a little apart must differ, each
showing one of the loop's 128 frames, and the PNG must show the BMP's colours."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import browser, driver
from harness.bmp import Bmp
from harness.cycling import LOOP_FRAMES, frame_colors

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
RENDER = None  # set from the command line
PNG_TOP = 260  # where the page puts the PNG, below the GIF
PAGE_SIZE = (400, 600)

PAGE = f"""<!DOCTYPE html>
<html><body style="margin:0; background:#fff">
<img src="press-001.gif" style="position:absolute; left:0; top:0">
<img src="press-001.png" style="position:absolute; left:0; top:{PNG_TOP}px">
</body></html>
"""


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
        return browser.screenshots("file://" + os.path.join(self.work, "page.html"), count,
                                   apart, *PAGE_SIZE)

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
    OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
    RENDER = os.path.abspath(OPTIONS.render)
    driver.fail_without(browser.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
