#!/usr/bin/env python3
"""Screenshots of the cycling viewer, taken at any moment, each show the picture of one whole
palette step: every pixel below the caption is the first picture through one and the same
rotation, at scale 1 and at --scale 3, fitted to the screen in full screen and on the root
window, and with an X server that keeps falling behind (stopped
and let go again many times a second), so that the viewer finds the server still reading what
it sent and must draw elsewhere."""

import os
import random
import signal
import tempfile
import threading
import time
import unittest

from harness import driver, fitted, programs, shots, xsession
from harness.bmp import Bmp
from harness.cycling import colors_after
from harness.started import Started
from harness.waiting import wait_until
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER = OPTIONS.viewer, OPTIONS.render
WIDTH, HEIGHT = 319, 239  # the client area; the picture is one pixel wider and higher
BELOW_CAPTION = 18
SCREEN = (1280, 1024)
SHOTS = 20
SAMPLES = [(x, y) for y in range(BELOW_CAPTION, HEIGHT, 23) for x in range(0, WIDTH, 29)]


def screen_rows(start, step, scale):
    """What the window shows below the caption after `step` steps, row by row at `scale`."""
    rgb = colors_after(start, step)
    rows = []
    for y in range(BELOW_CAPTION, HEIGHT):
        row = rgb[3 * y * (WIDTH + 1):3 * (y * (WIDTH + 1) + WIDTH)]
        scaled = b"".join(row[3 * x:3 * x + 3] * scale for x in range(WIDTH))
        rows.extend([scaled] * scale)
    return rows


def steps_matching_samples(start, shot, scale):
    """The steps whose colours the screenshot has at a few scattered pixels."""
    width, _, pixels = shot
    seen = [pixels[3 * (y * scale * width + x * scale):3 * (y * scale * width + x * scale) + 3]
            for x, y in SAMPLES]
    found = []
    for step in range(256):
        rgb = colors_after(start, step)
        if all(rgb[3 * (y * (WIDTH + 1) + x):3 * (y * (WIDTH + 1) + x) + 3] == colour
               for (x, y), colour in zip(SAMPLES, seen)):
            found.append(step)
    return found


def shows_one_whole_step(start, shot, scale):
    width, height, pixels = shot
    if (width, height) != (WIDTH * scale, HEIGHT * scale):
        return False
    shown = [pixels[3 * y * width:3 * (y + 1) * width]
             for y in range(BELOW_CAPTION * scale, height)]
    return any(screen_rows(start, step, scale) == shown
               for step in steps_matching_samples(start, shot, scale))


class WholeSteps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        renders = programs.Renders(RENDER, PATTERN_COUNT)
        cls.start = Bmp(renders.press(PATTERN_COUNT))  # pattern 0 with the fresh palette, as at start-up
        renders.cleanup()

    def check(self, scale, stalling=False, shown_on=None):
        """At --scale `scale` in a window, or, with `shown_on` ("--fullscreen", "--root"), the
        picture fitted to the whole screen."""
        with xsession.Xvfb(*SCREEN) as x, tempfile.TemporaryDirectory() as tmp:
            picture = ["--picture", os.path.join(tmp, "p.bmp")]
            arguments = {None: ["--scale", str(scale), *picture],
                         "--fullscreen": ["--fullscreen", *picture], "--root": ["--root"]}
            viewer = Started([VIEWER, *arguments[shown_on]], env=x.env())
            done = threading.Event()
            staller = threading.Thread(target=stall, args=(x.process.pid, done))
            if shown_on is None:
                take = x.screenshot
            else:
                left, top, width, height, scale = fitted.placement(SCREEN)
                take = lambda window: shots.crop(x.screenshot(window), left, top, width, height)
            try:
                window = "root" if shown_on == "--root" else x.window_of(viewer)
                painted = wait_until(
                    lambda: shows_one_whole_step(self.start, take(window), scale), 30)
                self.assertTrue(painted, "the window never showed the cycling picture: "
                                f"the viewer {viewer.state()}")
                if stalling:
                    staller.start()
                taken = [take(window) for _ in range(SHOTS)]
            finally:
                done.set()
                if staller.is_alive():
                    staller.join()
                viewer.stop()
        torn = [i for i, shot in enumerate(taken)
                if not shows_one_whole_step(self.start, shot, scale)]
        self.assertEqual(torn, [], f"screenshots at scale {scale} that are not one whole step")

    def test_scale_1(self):
        self.check(1)

    def test_scale_3(self):
        self.check(3)

    def test_a_server_that_falls_behind(self):
        for scale in (1, 3):
            self.check(scale, stalling=True)

    def test_fitted_to_the_screen_with_a_server_that_falls_behind(self):
        for shown_on in ("--fullscreen", "--root"):
            with self.subTest(shown_on=shown_on):
                self.check(1, stalling=True, shown_on=shown_on)


def stall(server, done):
    """Stops the X server for a few milliseconds at a time until `done`."""
    while not done.is_set():
        os.kill(server, signal.SIGSTOP)
        time.sleep(random.uniform(0.005, 0.04))
        os.kill(server, signal.SIGCONT)
        time.sleep(random.uniform(0.002, 0.02))


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
