#!/usr/bin/env python3
"""The viewer on a desktop with a window manager (Openbox in a private X server), as a user meets
it there: a framed window, closed from the window manager; maximized, resized, minimized and
restored as a Windows window is, with the picture at the top-left on white (and so the Windows
build under Wine in the same session, when it is given); covered whole by another window and
uncovered, its colours turning on meanwhile; bigger pictures with --scale and in full
screen, which change neither the pattern nor the saved file. The viewer saves into the test's
own folder (--picture)."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import driver, programs, shots, started, wine, xsession
from harness.bmp import Bmp
from harness.cycling import CAPTION_COLUMNS, CAPTION_ROWS, matching_rotation, rotated
from harness.waiting import wait_until, wait_for_file
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
PARSER.add_argument("--exe", help="the Windows tintflux.exe, to run under Wine beside it")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER = OPTIONS.viewer, OPTIONS.render
SCREENSHOTS, VIEWER_EXE = OPTIONS.screenshots, OPTIONS.exe
SCREEN = (1024, 768)
PICTURE_SIZE = (319, 239)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
NAVY = (0, 0, 128)
RESIZED = (500, 400)


def top_left_on_white_mismatch(shot, start):
    """Where a client area differs from the picture (outside its caption) through the palette's
    rotation of the moment at the top-left, on white elsewhere; None if nowhere."""
    n = matching_rotation(shots.crop(shot, 0, 0, *PICTURE_SIZE), start)
    if n is None:
        return "the top-left corner is not the picture through a rotation"
    colours = rotated(start.palette, n)
    width, height, _ = shot
    for y in range(height):
        for x in range(width):
            if x < PICTURE_SIZE[0] and y < PICTURE_SIZE[1]:
                if y in CAPTION_ROWS and x in CAPTION_COLUMNS:
                    continue
                expected = colours[start.index(x, y)]
            else:
                expected = WHITE
            if shots.pixel(shot, x, y) != expected:
                return f"pixel ({x}, {y}) is {shots.pixel(shot, x, y)}, not {expected}"
    return None


class ViewerUnderOpenbox(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.renders = programs.Renders(RENDER, PATTERN_COUNT)
        # Pattern 0 with its fresh palette.
        cls.start_picture = Bmp(cls.renders.press(PATTERN_COUNT))
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        if VIEWER_EXE:
            wine.make_prefix(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        if VIEWER_EXE:
            wine.stop(cls.prefix)
        cls.renders.cleanup()
        cls.tmp.cleanup()

    def setUp(self):
        self.picture = os.path.join(self.tmp.name, "tintflux.bmp")
        if os.path.exists(self.picture):
            os.remove(self.picture)
        self.x = xsession.Openbox(*SCREEN).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def start(self, *args, command=None, env=None):
        viewer, window = started.start(self, self.x,
                                       command or [VIEWER, "--picture", self.picture, *args],
                                       env=env)
        self.x.activate(window)
        return viewer, window

    def close_and_expect_clean_exit(self, viewer, window):
        started.close_and_expect_clean_exit(self, viewer,
                                            lambda: self.x.close_through_manager(window))

    def settled_shot(self, window, name):
        """The client area after the next ticks have painted it."""
        time.sleep(0.3)
        shot = self.x.screenshot(window)
        shots.save_png(shot, SCREENSHOTS, name)
        return shot

    def test_framed_window_closed_by_the_window_manager(self):
        viewer, window = self.start()
        self.assertEqual(self.x.geometry(window)[2:], PICTURE_SIZE)
        left, right, top, bottom = self.x.frame_extents(window)
        self.assertGreater(top, bottom, "no title bar above the window")
        self.assertGreater(min(left, right, bottom), -1)
        time.sleep(0.3)
        shots.save_png(self.x.screenshot("root"), SCREENSHOTS, "openbox-framed")
        self.assertIsNone(top_left_on_white_mismatch(self.x.screenshot(window),
                                                     self.start_picture))
        self.close_and_expect_clean_exit(viewer, window)

    def grow_as_a_user_would(self, window, label):
        """Maximizes, then restores and resizes the window; the client area's screenshots after
        each step."""
        original = self.x.geometry(window)
        self.x.maximize(window)
        maximized = self.x.wait_for_geometry(window, lambda g: g[2] > 900)
        self.assertGreater(maximized[2], 900, "the window did not maximize")
        after_maximize = self.settled_shot(window, f"{label}-maximized")
        self.x.restore(window)
        self.x.wait_for_geometry(window, lambda g: g[2:] == original[2:])
        self.x.resize(window, *RESIZED)
        resized = self.x.wait_for_geometry(window, lambda g: g[2:] == RESIZED)
        self.assertEqual(resized[2:], RESIZED, "the window did not take the size asked for")
        after_resize = self.settled_shot(window, f"{label}-resized")
        return maximized[2:], after_maximize, after_resize

    def test_grows_like_a_windows_window(self):
        viewer, window = self.start()
        size, maximized, resized = self.grow_as_a_user_would(window, "openbox")
        for shot in (maximized, resized):
            self.assertIsNone(top_left_on_white_mismatch(shot, self.start_picture))

        # Minimized, its show goes on; restored, it shows the picture at once.
        self.x.minimize(window)
        time.sleep(0.5)
        self.x.activate(window)
        self.assertIsNone(top_left_on_white_mismatch(self.settled_shot(window, "restored"),
                                                     self.start_picture))
        self.close_and_expect_clean_exit(viewer, window)

        if not VIEWER_EXE:
            return
        viewer, window = self.start(command=["wine", VIEWER_EXE],
                                    env=wine.env(self.prefix, self.x.display))
        wine_size, wine_maximized, wine_resized = self.grow_as_a_user_would(window, "wine")
        self.assertEqual(wine_size, size, "maximized, the two builds' client areas differ")
        for shot in (wine_maximized, wine_resized):
            self.assertIsNone(top_left_on_white_mismatch(shot, self.start_picture))
        self.close_and_expect_clean_exit(viewer, window)

    def screen_cover(self):
        """A window as big as the screen, shown; killing its program takes it away."""
        cover = subprocess.Popen(["display", "-geometry", f"{SCREEN[0]}x{SCREEN[1]}+0+0", "-size",
                                  f"{SCREEN[0]}x{SCREEN[1]}", "xc:navy"],
                                 env=self.x.env(), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(programs.stop, cover)
        found = wait_until(lambda: self.x.run("xdotool", "search", "--onlyvisible", "--class",
                                              "display", check=False).stdout.split(), 30)
        if not found:
            self.fail("the covering window never appeared")
        window = int(found[0])
        self.x.wmctrl(window, "-e", f"0,0,0,{SCREEN[0]},{SCREEN[1]}")
        return cover, window

    def test_covered_it_turns_on_unseen_and_shows_the_moment_once_uncovered(self):
        cover, cover_window = self.screen_cover()
        viewer, window = self.start()
        before = time.monotonic()
        first = matching_rotation(self.x.screenshot(window), self.start_picture)
        self.assertIsNotNone(first, "before it was covered")
        self.x.activate(cover_window)
        covered_at = time.monotonic()
        time.sleep(1.0)
        left, top, width, height = self.x.geometry(window)
        screen = self.x.screenshot("root")
        self.assertEqual({shots.pixel(screen, x, y) for x in (left, left + width - 1)
                          for y in (top, top + height - 1)}, {NAVY}, "the cover is not on top")
        uncovered_at = time.monotonic()
        programs.stop(cover)
        shot = self.settled_shot(window, "uncovered")
        after = time.monotonic()
        self.assertIsNone(viewer.poll(), "the viewer ended while covered")
        self.assertIsNone(top_left_on_white_mismatch(shot, self.start_picture))
        # One step a tick of 10 ms: a loaded machine may lose ticks, never gain any. A picture
        # left from before the cover would show only the few steps taken before it. The palette
        # comes round every 256 steps.
        fewest = int((uncovered_at - covered_at) * 100 * 0.5)
        most = int((after - before) * 100) + 5
        turned = (matching_rotation(shot, self.start_picture) - first) % 256
        self.assertTrue(any(fewest <= turned + 256 * n <= most for n in range(most // 256 + 1)),
                        f"turned {turned} (+ 256 n), not between {fewest} and {most}")
        self.close_and_expect_clean_exit(viewer, window)

    def test_scale_shows_every_pixel_as_a_block(self):
        viewer, window = self.start("--scale", "3")
        self.assertEqual(self.x.geometry(window)[2:], (957, 717))
        shot = self.settled_shot(window, "scale-3")
        picture = shots.blocks(shot, 3)
        self.assertIsNotNone(picture, "a 3 x 3 block holds more than one colour")
        self.assertIsNone(top_left_on_white_mismatch(picture, self.start_picture))
        self.close_and_expect_clean_exit(viewer, window)

    def test_auto_scale_follows_the_desktop(self):
        for dpi, env, size in ((None, {"GDK_SCALE": "2"}, (638, 478)),
                               (192, {}, (638, 478)),
                               (191, {}, PICTURE_SIZE)):
            with xsession.Xvfb(*SCREEN, dpi=dpi) as x:
                viewer, window = started.start(self, x, [VIEWER], env=x.env(**env))
                self.assertEqual(x.geometry(window)[2:], size, f"{dpi} dpi, {env}")
                viewer.stop()

    def test_full_screen_leaves_the_show_alone(self):
        viewer, window = self.start()
        before = self.x.geometry(window)
        self.x.type_keys(window, "F11")
        full = self.x.wait_for_geometry(window, lambda g: g[2:] == SCREEN)
        self.assertEqual(full, (0, 0, *SCREEN), "F11 did not make the window full screen")
        shot = self.settled_shot(window, "full-screen")
        # The largest integer scale that fits 1024 x 768 is 3: 957 x 717, centred on black.
        left, top = (SCREEN[0] - 957) // 2, (SCREEN[1] - 717) // 2
        picture = shots.blocks(shots.crop(shot, left, top, 957, 717), 3)
        self.assertIsNotNone(picture, "a 3 x 3 block holds more than one colour")
        self.assertIsNotNone(matching_rotation(picture, self.start_picture))
        for x, y in ((0, 0), (left - 1, 384), (left + 957, 384), (512, top - 1), (512, top + 717),
                     (SCREEN[0] - 1, SCREEN[1] - 1)):
            self.assertEqual(shots.pixel(shot, x, y), BLACK, f"at ({x}, {y})")

        self.x.type_keys(window, "F11")
        self.assertEqual(self.x.wait_for_geometry(window, lambda g: g == before), before)
        self.x.type_keys(window, "alt+Return")
        self.x.wait_for_geometry(window, lambda g: g[2:] == SCREEN)
        self.x.type_keys(window, "alt+Return")
        self.assertEqual(self.x.wait_for_geometry(window, lambda g: g == before), before)

        # Neither key advanced the pattern: the next character key saves the first press.
        self.assertFalse(os.path.exists(self.picture))
        self.x.type_keys(window, "a")
        self.assertEqual(wait_for_file(self.picture, self.renders.press(1)), self.renders.press(1))
        self.close_and_expect_clean_exit(viewer, window)


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools(*xsession.WINDOW_MANAGER_TOOLS, "display")
                        + (wine.missing_tools() if VIEWER_EXE else []))
    driver.run_tests(UNITTEST_ARGS)
