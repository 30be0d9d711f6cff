#!/usr/bin/env python3
"""tintflux.scr under Wine, in a private X server, as Windows runs a screensaver: /s opens a
window of the screen's size with the picture at the largest whole scale, centred on black, and
a key, a click or a mouse move ends it with 0; /p draws inside a window another program made,
until that window goes away; /c says there is nothing to set."""

import os
import subprocess
import tempfile
import unittest

from harness import driver, programs, shots, wine, xsession
from harness.bmp import Bmp
from harness.fitted import wait_for_fitted

PARSER = driver.parser(__doc__)
PARSER.add_argument("--scr", required=True, help="the Windows tintflux.scr")
PARSER.add_argument("--preview-host", required=True,
                    help="screensaver_preview_host.exe, which gives the preview its window")
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
SCR, HOST, RENDER = OPTIONS.scr, OPTIONS.preview_host, OPTIONS.render
SCREENSHOTS = OPTIONS.screenshots
SCREEN = (1024, 768)


class ScreensaverUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        renders = programs.Renders(RENDER, 44)
        cls.first = Bmp(renders.press(44))  # pattern 0 with its fresh palette
        renders.cleanup()
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        wine.make_prefix(cls.prefix)

    @classmethod
    def tearDownClass(cls):
        wine.stop(cls.prefix)
        cls.tmp.cleanup()

    def setUp(self):
        self.x = xsession.Xvfb(*SCREEN).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def start(self, *command):
        process = subprocess.Popen(["wine", *command], env=wine.env(self.prefix, self.x.display),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.addCleanup(programs.stop, process)
        return process

    def wait_for_fitted(self, target, size, name, timeout=30.0):
        shot, mismatch = wait_for_fitted(lambda: self.x.screenshot(target), size, self.first,
                                         timeout, interval=0.2)
        shots.save_png(shot, SCREENSHOTS, name)
        self.assertIsNone(mismatch)

    def test_full_screen_ends_on_a_key_a_click_or_a_mouse_move(self):
        for end in (("key", "a"), ("click", "1"), ("mousemove", "300", "300")):
            with self.subTest(end=end[0]):
                self.x.run("xdotool", "mousemove", "10", "10")
                saver = self.start(SCR, "/s")
                window = self.x.find_window("tintflux", timeout=120)
                self.assertIsNotNone(window, "no window appeared")
                self.assertEqual(self.x.geometry(window), (0, 0, *SCREEN))
                self.wait_for_fitted("root", SCREEN, f"scr-full-screen-{end[0]}")
                self.assertIsNone(saver.poll())
                self.x.run("xdotool", *end)
                self.assertEqual(saver.wait(timeout=30), 0)

    def test_preview_lives_inside_the_given_window_until_it_goes_away(self):
        # Wine does not show a window inside another process's window (on Windows the preview
        # draws there as /s draws full screen); the host program sees it from within.
        host = self.start(HOST, "6")
        handle = host.stdout.readline().decode().strip()
        self.assertTrue(handle.isdigit(), handle)
        saver = self.start(SCR, "/p", handle)
        self.assertEqual(host.stdout.readline().decode().split(), ["child", "400", "300"])
        self.assertIsNone(saver.poll(), "the preview ended before its window")
        self.assertEqual(host.wait(timeout=60), 0)
        self.assertEqual(saver.wait(timeout=30), 0, "the preview outlived its window")

    def test_settings_say_there_is_nothing_to_set(self):
        saver = self.start(SCR, "/c")
        box = self.x.find_window("tintflux", timeout=120)
        self.assertIsNotNone(box, "no message box appeared")
        shots.save_png(self.x.screenshot(box), SCREENSHOTS, "scr-settings")
        self.x.run("xdotool", "key", "--window", str(box), "Return")
        self.x.run("xdotool", "windowfocus", str(box), "key", "Return", check=False)
        self.assertEqual(saver.wait(timeout=30), 0)


if __name__ == "__main__":
    driver.fail_without(wine.missing_tools() + xsession.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
