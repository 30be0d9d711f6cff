#!/usr/bin/env python3
"""The viewer on a Wayland compositor, not through X11: Weston's headless backend, with only
WAYLAND_DISPLAY set. The window opens, its colours cycle at 100 palette steps a second, keys
reach it, and SIGTERM ends it cleanly. The viewer saves into the test's own folder (--picture)."""

import os
import tempfile
import time
import unittest

from harness import driver, programs, shots, started, weston_session
from harness.bmp import Bmp
from harness.cycling import matching_rotation
from harness.mapped_files import graphics_libraries
from harness.palette_pace import window_steps_per_second
from harness.waiting import wait_for_file, wait_until
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--seat-module", required=True, help="the built weston_test_seat module")
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SEAT_MODULE = OPTIONS.viewer, OPTIONS.render, OPTIONS.seat_module
SCREENSHOTS = OPTIONS.screenshots


class ViewerOnWeston(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.renders = programs.Renders(RENDER, PATTERN_COUNT)

    @classmethod
    def tearDownClass(cls):
        cls.renders.cleanup()

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.picture = os.path.join(folder.name, "tintflux.bmp")
        self.weston = weston_session.WestonHeadless(SEAT_MODULE).__enter__()
        self.addCleanup(self.weston.__exit__, None, None, None)
        # In a sanitized build: the Wayland stack's own libraries (libdecor's plugin, fontconfig,
        # Mesa) leave allocations behind at exit that are none of ours; the X11 tests check ours.
        env = self.weston.env(ASAN_OPTIONS="detect_leaks=0")
        self.viewer, self.window = started.start(self, self.weston,
                                                 [VIEWER, "--picture", self.picture], env=env)

    def wait_for_geometry(self, wanted, timeout=20.0):
        return wait_until(lambda: self.weston.window_geometry("WindowEngine"), timeout,
                          interval=0.1, until=lambda seen: seen[2:] == wanted[2:])

    def client_area(self):
        return shots.crop(self.weston.screenshot(), *self.window)

    def test_the_picture_goes_out_without_opengl(self):
        """Our own shared-memory buffers show the picture: once it cycles on the screen, no
        OpenGL, EGL or Mesa driver library is in the process."""
        start = Bmp(self.renders.press(PATTERN_COUNT))
        self.assertIsNotNone(wait_until(lambda: matching_rotation(self.client_area(), start), 20,
                                        interval=0.1),
                             "the window does not show pattern 0 through a rotation")
        self.assertEqual(graphics_libraries(self.viewer.pid), set())

    def test_a_hundred_palette_steps_a_second(self):
        """Weston's screenshots carry no time: they are timed by the asking, over 8 s."""
        start = Bmp(self.renders.press(PATTERN_COUNT))
        self.assertIsNotNone(wait_until(lambda: matching_rotation(self.client_area(), start), 20,
                                        interval=0.1),
                             "the window does not show pattern 0 through a rotation")
        self.assertAlmostEqual(window_steps_per_second(self.weston, self.window, start, 8.0), 100,
                               delta=2)

    def test_window_cycles_takes_keys_and_ends_on_sigterm(self):
        self.assertEqual(self.window[2:], (319, 239))
        start = Bmp(self.renders.press(PATTERN_COUNT))  # pattern 0 with its fresh palette
        time.sleep(0.3)  # the first tick paints the window
        first = self.client_area()
        time.sleep(0.25)
        second = self.client_area()
        shots.save_png(self.weston.screenshot(), SCREENSHOTS, "wayland-window")
        n1, n2 = matching_rotation(first, start), matching_rotation(second, start)
        self.assertIsNotNone(n1, "the window does not show pattern 0 through a rotation")
        self.assertIsNotNone(n2, "the window does not show pattern 0 through a rotation")
        self.assertNotEqual(n1, n2, "the colours did not move")

        # F11: full screen, the picture at the largest whole scale, centred on black; again:
        # the window as it was. Neither key advances the pattern.
        self.weston.press("F11")
        full = self.wait_for_geometry((0, 0, 1024, 768))
        self.assertEqual(full, (0, 0, 1024, 768), "F11 did not make the window full screen")
        time.sleep(0.3)
        shot = self.weston.screenshot()
        shots.save_png(shot, SCREENSHOTS, "wayland-full-screen")
        picture = shots.blocks(shots.crop(shot, 33, 25, 957, 717), 3)
        self.assertIsNotNone(picture, "a 3 x 3 block holds more than one colour")
        self.assertIsNotNone(matching_rotation(picture, start))
        self.assertEqual({shots.pixel(shot, x, y) for x, y in ((0, 0), (32, 384), (990, 384))},
                         {(0, 0, 0)})
        self.weston.press("F11")
        self.assertEqual(self.wait_for_geometry(self.window)[2:], (319, 239))

        self.weston.press("a")
        self.assertEqual(wait_for_file(self.picture, self.renders.press(1)), self.renders.press(1))

        # SIGTERM. Nothing on the error stream: in particular no word of a failed X11 connection.
        started.close_and_expect_clean_exit(self, self.viewer)


if __name__ == "__main__":
    driver.fail_without(weston_session.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
