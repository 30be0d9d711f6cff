#!/usr/bin/env python3
"""tintflux.scr under Wine, in a private X server, as Windows runs a screensaver: /s opens a
window of the screen's size with the whole picture, without its caption, at the largest whole
scale, centred on black, shows the next pattern as often as the registry says, and a key, a click
or a mouse move away from where the mouse was at the start ends it with 0; /p draws inside a
window another program made, until that window goes away; /c opens the settings dialog, which
stores a number typed into it and refuses one out of range."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import driver, programs, shots, wine, xsession
from harness.bmp import Bmp
from harness.fitted import caption_cells_differing, wait_for_fitted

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
SETTINGS_KEY = r"HKCU\Software\tintflux"


class ScreensaverUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first = Bmp(programs.start_picture(RENDER))
        renders = programs.Renders(RENDER, 1)
        cls.second = Bmp(renders.press(1))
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

    def wait_for_fitted(self, target, size, name, picture=None, timeout=30.0):
        picture = picture or self.first
        shot, mismatch = wait_for_fitted(lambda: self.x.screenshot(target), size, picture,
                                         timeout, interval=0.2)
        shots.save_png(shot, SCREENSHOTS, name)
        self.assertIsNone(mismatch)
        return shot

    def registry(self, *args):
        return subprocess.run(["wine", "reg", *args], env=wine.env(self.prefix), check=False,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=120)

    def stored_seconds(self):
        """NextEverySeconds as the registry holds it, or None."""
        answer = self.registry("query", SETTINGS_KEY, "/v", "NextEverySeconds")
        for line in answer.stdout.splitlines():
            fields = line.split()
            if fields[:2] == ["NextEverySeconds", "REG_DWORD"]:
                return int(fields[2], 16)
        return None

    def store_seconds(self, seconds):
        if seconds is None:
            self.registry("delete", SETTINGS_KEY, "/f")
        else:
            self.assertEqual(self.registry("add", SETTINGS_KEY, "/v", "NextEverySeconds", "/t",
                                           "REG_DWORD", "/d", str(seconds), "/f").returncode, 0)

    def start_full_screen(self):
        saver = self.start(SCR, "/s")
        window = self.x.find_window("WindowEngine", timeout=120)
        self.assertIsNotNone(window, "no window appeared")
        return saver, window

    def test_full_screen_shows_the_whole_picture_and_ends_on_a_key_a_click_or_a_mouse_move(self):
        self.store_seconds(None)
        for end in (("key", "a"), ("click", "1"), ("mousemove", "300", "300")):
            with self.subTest(end=end[0]):
                # Where the mouse is at the start is its origin: the first move that goes far
                # ends the screensaver, not the second.
                self.x.run("xdotool", "mousemove", "10", "10")
                saver, window = self.start_full_screen()
                self.assertEqual(self.x.geometry(window), (0, 0, *SCREEN))
                shot = self.wait_for_fitted("root", SCREEN, f"scr-full-screen-{end[0]}")
                self.assertEqual(caption_cells_differing(shot, SCREEN, self.first), 0,
                                 "the picture carries the caption")
                self.assertIsNone(saver.poll())
                self.x.run("xdotool", *end)
                self.assertEqual(saver.wait(timeout=30), 0)

    def test_the_registry_sets_when_the_next_pattern_comes(self):
        self.store_seconds(2)
        saver, _ = self.start_full_screen()
        seen = time.monotonic()
        # Well before the default 20 s, with room for a busy machine.
        shot = self.wait_for_fitted("root", SCREEN, "scr-next-every-2", picture=self.second,
                                    timeout=max(0.0, seen + 12 - time.monotonic()))
        self.assertEqual(caption_cells_differing(shot, SCREEN, self.second), 0)
        self.assertIsNone(saver.poll())
        self.x.run("xdotool", "key", "a")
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

    def test_settings_store_a_number_typed_and_refuse_one_out_of_range(self):
        self.store_seconds(None)
        saver = self.start(SCR, "/c")
        dialog = self.x.find_window("tintflux", timeout=120)
        self.assertIsNotNone(dialog, "no dialog appeared")
        self.x.run("xdotool", "windowfocus", "--sync", str(dialog), check=False)
        shots.save_png(self.x.screenshot(dialog), SCREENSHOTS, "scr-settings")
        # The number is selected when the dialog opens: typing replaces it.
        self.x.run("xdotool", "type", "--delay", "100", "3601")
        self.x.run("xdotool", "key", "Return")
        time.sleep(1)
        shots.save_png(self.x.screenshot(dialog), SCREENSHOTS, "scr-settings-refused")
        self.assertIsNone(saver.poll(), "a number out of range closed the dialog")
        self.assertIsNone(self.stored_seconds())
        # Refused, the field is selected again.
        self.x.run("xdotool", "type", "--delay", "100", "7")
        self.x.run("xdotool", "key", "Return")
        self.assertEqual(saver.wait(timeout=30), 0)
        self.assertEqual(self.stored_seconds(), 7)


if __name__ == "__main__":
    driver.fail_without(wine.missing_tools() + xsession.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
