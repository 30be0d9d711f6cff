#!/usr/bin/env python3
"""The viewer as a user meets it, in a private X server: the window, the cycling picture with its
caption, keys that advance and save the picture, and a clean close. It runs in a /tmp of its
own, where the viewer saves by default."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import driver, private_mounts, programs, started, xsession
from harness.bmp import Bmp
from harness.cycling import matching_rotation
from harness.waiting import wait_for_file
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER = OPTIONS.viewer, OPTIONS.render
PICTURE = "/tmp/tintflux.bmp"


class ViewerSession(unittest.TestCase):
    """The viewer started in a fresh private X server for every test, and the pictures it should
    save, rendered once."""

    @classmethod
    def setUpClass(cls):
        cls.renders = programs.Renders(RENDER, 200)

    @classmethod
    def tearDownClass(cls):
        cls.renders.cleanup()

    arguments = []

    def setUp(self):
        if os.path.exists(PICTURE):
            os.remove(PICTURE)
        self.x = xsession.Xvfb().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.viewer, self.window = started.start(self, self.x, [VIEWER, *self.arguments])

    def close_and_expect_clean_exit(self):
        started.close_and_expect_clean_exit(self, self.viewer,
                                            lambda: self.x.close_window(self.window))


class ViewerInXvfb(ViewerSession):
    def test_window_cycles_colours_under_its_caption(self):
        x, y, width, height = self.x.geometry(self.window)
        self.assertEqual((width, height), (319, 239))
        # The first run's placement: the outer corner 41 above and 67 left of the centre of the
        # full-screen client area (the screen less a 19-pixel caption), the client area inside
        # a 4-pixel frame below a 19-pixel caption.
        self.assertEqual((x, y), (1024 // 2 - 67 + 4, (768 - 19) // 2 - 41 + 23))

        time.sleep(0.3)  # the first tick paints the window
        # Press PATTERN_COUNT holds pattern 0 with the fresh palette.
        start = Bmp(self.renders.press(PATTERN_COUNT))
        first = self.x.screenshot(self.window)
        time.sleep(0.25)
        second = self.x.screenshot(self.window)
        n1, n2 = matching_rotation(first, start), matching_rotation(second, start)
        self.assertIsNotNone(n1, "the first screenshot is not pattern 0 through a rotation")
        self.assertIsNotNone(n2, "the second screenshot is not pattern 0 through a rotation")
        self.assertNotEqual(n1, n2, "the colours did not move")

        # The caption: two colours only, both unlike the picture beneath it.
        w, _, pixels = first
        caption = {tuple(pixels[3 * (row * w + col):3 * (row * w + col) + 3])
                   for row in range(1, 17) for col in range(1, 1 + 34 * 8)}
        self.assertEqual(len(caption), 2, "the caption's cells hold glyphs and their background")
        self.close_and_expect_clean_exit()

    def test_keys_advance_and_save_the_picture(self):
        for press, key in enumerate(["a", "Return", "space", "Escape", "z"], start=1):
            self.x.type_keys(self.window, key)
            self.assertEqual(wait_for_file(PICTURE, self.renders.press(press)),
                             self.renders.press(press),
                             f"the file after press {press}")
        # Keys that give no character do not advance.
        self.x.type_keys(self.window, "Left", "F1", "Shift_L")
        self.x.type_keys(self.window, "b")
        self.assertEqual(wait_for_file(PICTURE, self.renders.press(6)), self.renders.press(6))
        self.close_and_expect_clean_exit()

    def test_two_hundred_fast_keys(self):
        self.x.type_text(self.window, "q" * 200)
        self.assertEqual(wait_for_file(PICTURE, self.renders.press(200)), self.renders.press(200))
        self.assertIsNone(self.viewer.poll(), "the viewer is still running")
        self.close_and_expect_clean_exit()

    def test_every_key_gives_one_character_at_full_speed(self):
        # Typed through the X server's test extension with no delay at all, as fast as keys can
        # come: a modified letter beside a plain one must give exactly one character each (Alt
        # gives none).
        press = 0
        for pair, characters in [("ctrl+c a", 2), ("alt+a b", 1), ("ctrl+a a shift+b", 3)]:
            keys = pair.split() * 20
            self.x.run("xdotool", "key", "--delay", "0", *keys)
            press += 20 * characters
            self.assertEqual(wait_for_file(PICTURE, self.renders.press(press)),
                             self.renders.press(press),
                             f"after {pair} twenty times: not the picture of press {press}")
        self.close_and_expect_clean_exit()


class ViewerSavingElsewhere(ViewerSession):
    """--picture PATH: the same pictures, in a file of the user's choosing, and none in /tmp."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.picture = os.path.join(self.folder.name, "mine.bmp")
        self.arguments = ["--picture", self.picture]
        super().setUp()

    def tearDown(self):
        super().tearDown()
        self.folder.cleanup()

    def test_keys_save_to_the_chosen_path(self):
        for press in range(1, 4):
            self.x.type_keys(self.window, "k")
            self.assertEqual(wait_for_file(self.picture, self.renders.press(press)),
                             self.renders.press(press))
        self.assertFalse(os.path.exists(PICTURE), "a picture went to the default path as well")
        self.assertEqual(os.listdir(self.folder.name), ["mine.bmp"])
        self.close_and_expect_clean_exit()


class ViewerCommandLine(unittest.TestCase):
    """What the command line answers without opening a window."""

    def run_viewer(self, *arguments):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        return subprocess.run([VIEWER, *arguments], env=env, capture_output=True, timeout=30)

    def test_help_and_version(self):
        help_text = self.run_viewer("--help")
        self.assertEqual(help_text.returncode, 0)
        self.assertTrue(help_text.stdout.startswith(b"Usage: tintflux [--scale N|auto]"))
        for option in (b"--scale", b"--fullscreen", b"--picture", b"--version", b"F11"):
            self.assertIn(option, help_text.stdout)
        version = self.run_viewer("--version")
        self.assertEqual((version.returncode, version.stdout), (0, b"tintflux 1.0.0\n"))

    def test_bad_arguments_get_one_line_and_exit_code_2(self):
        cases = [
            (["--bogus"], b"--bogus"),
            (["--scale", "9"], b"--scale 9"),
            (["--scale"], b"--scale"),
            (["--picture", "a.bmp", "--picture", "b.bmp"], b"--picture: given more than once"),
            (["\x1b[2J"], b"\\x1b[2J"),
        ]
        for arguments, named in cases:
            with self.subTest(arguments=arguments):
                result = self.run_viewer(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertIn(named, lines[0])
                self.assertNotIn(b"\x1b", result.stderr, "a control character reached the terminal")


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools())
    private_mounts.enter()
    driver.run_tests(UNITTEST_ARGS)
