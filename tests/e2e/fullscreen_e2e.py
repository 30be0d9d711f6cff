#!/usr/bin/env python3
"""Full screen as a user meets it: in a bare X server (a kiosk, a session started with xinit) the
window takes the whole screen itself, on top and with the keyboard; under a window manager
(Openbox) its own full screen and F11's are one state, left from either side. Every full screen
shows the picture at the largest whole scale, centred on black, pixel for pixel the 1x picture.
The viewer saves into the test's own folder (--picture)."""

import os
import tempfile
import time
import unittest

from harness import driver, programs, shots, started, xsession
from harness.bmp import Bmp
from harness.cycling import matching_rotation
from harness.fitted import PICTURE_SIZE, wait_for_fitted

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SCREENSHOTS = OPTIONS.viewer, OPTIONS.render, OPTIONS.screenshots


class FullScreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.start_picture = Bmp(programs.start_picture(RENDER))

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def start(self, x, *args):
        return started.start(self, x, [VIEWER, "--picture", os.path.join(self.tmp.name, "p.bmp"),
                                       *args])

    def wait_for_geometry(self, x, window, wanted):
        return x.wait_for_geometry(window, lambda geometry: geometry == wanted)

    def expect_fitted(self, x, screen, name):
        shot, mismatch = wait_for_fitted(lambda: x.screenshot("root"), screen,
                                         self.start_picture, timeout=60)
        shots.save_png(shot, SCREENSHOTS, name)
        self.assertIsNone(mismatch)

    def test_without_a_window_manager_the_window_takes_the_screen(self):
        for screen in ((1024, 768), (1920, 1080)):
            with self.subTest(screen=screen), xsession.Xvfb(*screen) as x:
                viewer, window = self.start(x, "--fullscreen")
                full = (0, 0, *screen)
                self.assertEqual(self.wait_for_geometry(x, window, full), full)
                self.assertEqual(int(x.run("xdotool", "getwindowfocus").stdout), window,
                                 "the window does not have the keyboard")
                self.expect_fitted(x, screen, f"bare-fullscreen-{screen[0]}x{screen[1]}")

                # F11 gives the window back at its place; F11 or Alt+Enter take the screen again.
                # The viewer moves the window before it sizes it: at its size, it is in place.
                x.type_keys(window, "F11")
                windowed = x.wait_for_geometry(window, lambda g: g[2:] == PICTURE_SIZE)
                self.assertEqual(windowed[2:], PICTURE_SIZE)
                for key in ("F11", "alt+Return"):
                    x.type_keys(window, key)
                    self.assertEqual(self.wait_for_geometry(x, window, full), full, key)
                    x.type_keys(window, key)
                    self.assertEqual(self.wait_for_geometry(x, window, windowed), windowed, key)
                self.assertFalse(os.path.exists(os.path.join(self.tmp.name, "p.bmp")),
                                 "a full-screen key advanced the pattern")
                started.close_and_expect_clean_exit(self, viewer)

    def test_a_later_window_is_covered_by_none_when_the_screen_is_taken(self):
        with xsession.Xvfb(1024, 768) as x:
            viewer, window = self.start(x)
            x.type_keys(window, "F11")
            self.assertEqual(self.wait_for_geometry(x, window, (0, 0, 1024, 768)),
                             (0, 0, 1024, 768))
            # The whole screen is ours: the root shows nothing of its own anywhere.
            self.expect_fitted(x, (1024, 768), "bare-f11")
            started.close_and_expect_clean_exit(self, viewer)

    def test_the_window_managers_full_screen_is_the_same_as_f11s(self):
        screen = (1024, 768)
        full = (0, 0, *screen)
        with xsession.Openbox(*screen) as x:
            viewer, window = self.start(x)
            x.activate(window)
            windowed = x.geometry(window)

            x.wmctrl(window, "-b", "add,fullscreen")
            self.assertEqual(self.wait_for_geometry(x, window, full), full)
            self.expect_fitted(x, screen, "openbox-manager-fullscreen")
            # F11 leaves the window manager's full screen: its state and the window's size.
            x.type_keys(window, "F11")
            self.assertEqual(self.wait_for_geometry(x, window, windowed), windowed)
            self.assertNotIn("_NET_WM_STATE_FULLSCREEN", x.state(window))
            time.sleep(0.5)  # Openbox may miss a request that comes while it settles

            # F11's full screen is left through the window manager, and F11 then enters again.
            x.type_keys(window, "F11")
            self.assertEqual(self.wait_for_geometry(x, window, full), full)
            self.assertIn("_NET_WM_STATE_FULLSCREEN", x.state(window))
            x.wmctrl(window, "-b", "remove,fullscreen")
            self.assertEqual(self.wait_for_geometry(x, window, windowed), windowed)
            time.sleep(0.5)
            shot = x.screenshot(window)
            shots.save_png(shot, SCREENSHOTS, "openbox-manager-left")
            self.assertIsNotNone(matching_rotation(shot, self.start_picture),
                                 "back in the window, the picture is not at its top-left")
            x.type_keys(window, "F11")
            self.assertEqual(self.wait_for_geometry(x, window, full), full)
            self.expect_fitted(x, screen, "openbox-f11-after-manager")
            started.close_and_expect_clean_exit(self, viewer)


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools(*xsession.WINDOW_MANAGER_TOOLS))
    driver.run_tests(UNITTEST_ARGS)
