#!/usr/bin/env python3
"""The viewer on a Wayland output of scale 2 (Weston's headless backend with --scale=2): its
buffers are at the output's scale, so every picture pixel is a block of one colour on the
screen, never smoothed by the compositor; --scale auto follows the output's scale. The viewer
saves into the test's own folder (--picture)."""

import os
import tempfile
import time
import unittest

from harness import driver, programs, shots, started, weston_session
from harness.bmp import Bmp
from harness.cycling import matching_rotation
from harness.fitted import PICTURE_SIZE
from harness.waiting import wait_until

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--seat-module", required=True, help="the built weston_test_seat module")
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SEAT_MODULE = OPTIONS.viewer, OPTIONS.render, OPTIONS.seat_module
SCREENSHOTS = OPTIONS.screenshots
OUTPUT_SCALE = 2


class ViewerOnHiDpiOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.start_picture = Bmp(programs.start_picture(RENDER))

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def start(self, *args):
        self.weston = weston_session.WestonHeadless(SEAT_MODULE, 1024, 768,
                                                    OUTPUT_SCALE).__enter__()
        self.addCleanup(self.weston.__exit__, None, None, None)
        viewer, window = started.start(
            self, self.weston, [VIEWER, "--picture", os.path.join(self.tmp.name, "p.bmp"), *args],
            env=self.weston.env(ASAN_OPTIONS="detect_leaks=0"))
        time.sleep(0.4)  # the first ticks paint it
        return viewer, window

    def expect_blocks(self, shot, left, top, size, block, name):
        """The picture as `block` x `block` pixels of one colour each, at (left, top)."""
        shots.save_png(shot, SCREENSHOTS, name)
        picture = shots.blocks(shots.crop(shot, left, top, size[0] * block, size[1] * block),
                               block)
        self.assertIsNotNone(picture, f"a {block} x {block} block holds more than one colour")
        self.assertIsNotNone(matching_rotation(picture, self.start_picture),
                             "the blocks are not the picture through a rotation")

    def test_every_picture_pixel_is_a_block_of_one_colour(self):
        # Auto: one point a pixel, the output's scale in blocks; --scale 2: two points a pixel.
        for args, points in (((), 1), (("--scale", "2"), 2), (("--scale", "auto"), 1)):
            with self.subTest(args=args):
                viewer, window = self.start(*args)
                left, top, width, height = window
                self.assertEqual((width, height),
                                 (PICTURE_SIZE[0] * points, PICTURE_SIZE[1] * points))
                self.expect_blocks(self.weston.screenshot(), left * OUTPUT_SCALE,
                                   top * OUTPUT_SCALE, PICTURE_SIZE, points * OUTPUT_SCALE,
                                   f"wayland-scale-2-output-{'-'.join(args) or 'default'}")
                started.close_and_expect_clean_exit(self, viewer)

    def test_full_screen_at_the_outputs_pixels(self):
        viewer, _ = self.start("--fullscreen")
        full = (0, 0, 1024, 768)
        self.assertEqual(wait_until(lambda: self.weston.window_geometry("WindowEngine"), 20,
                                    interval=0.1, until=lambda geometry: geometry == full),
                         full, "the window is not full screen")
        time.sleep(0.4)
        # 1024 x 768 points hold the picture 3 times, 6 pixels a block: 1914 x 1434, centred on
        # black to the point.
        shot = self.weston.screenshot()
        self.expect_blocks(shot, 2 * 33, 2 * 25, PICTURE_SIZE, 6,
                           "wayland-scale-2-output-full-screen")
        self.assertEqual({shots.pixel(shot, x, y) for x, y in ((0, 0), (65, 768), (1980, 768))},
                         {(0, 0, 0)})
        started.close_and_expect_clean_exit(self, viewer)


if __name__ == "__main__":
    driver.fail_without(weston_session.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
