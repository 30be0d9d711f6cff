#!/usr/bin/env python3
"""The native Windows viewer under Wine in a private X server, side by side with the Linux build:
the window, the cycling picture with its caption, keys that advance it, files byte-identical to
the Linux viewer's and to tintflux-render's, a second copy that ends at once, and a clean close.
The Linux viewer saves into the test's own folder (--picture)."""

import os
import subprocess
import tempfile
import time
import unittest

from harness import driver, programs, shots, started, wine, xsession
from harness.bmp import Bmp
from harness.cycling import matching_rotation, rotated
from harness.waiting import read_or_none, wait_until
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
PARSER.add_argument("--exe", required=True, help="the Windows tintflux.exe")
PARSER.add_argument("--render-exe", required=True, help="the Windows tintflux-render.exe")
driver.add_programs(PARSER, "the Linux tintflux program", "the Linux tintflux-render program")
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER_EXE, RENDER_EXE = OPTIONS.exe, OPTIONS.render_exe
VIEWER, RENDER, SCREENSHOTS = OPTIONS.viewer, OPTIONS.render, OPTIONS.screenshots
PRESSES = PATTERN_COUNT + 1  # every pattern, and the first again

# Character keys of every kind, typed in turn for presses 1 ... PRESSES.
KEYS = ["a", "Return", "space", "Escape", "BackSpace", "Tab", "ctrl+a", "shift+q", "1", "comma"]
# Keys that give no character: typed after press 5, they must not advance.
SILENT_KEYS = ["Left", "F1", "Shift_L", "Up", "Delete"]


def wait_for_change(path, previous, timeout=20.0):
    """The file's content once it differs from `previous` (the save replaces it whole)."""
    return wait_until(lambda: read_or_none(path), timeout, interval=0.02,
                      until=lambda seen: seen != previous)


def key_for(press):
    return KEYS[(press - 1) % len(KEYS)]


def caption_box(shot, text, background):
    """The width of the caption's box: the columns from x = 1 whose rows 1 ... 16 hold only the
    caption's two colours."""
    width, _, pixels = shot
    colour = lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
    x = 1
    while x < width and all(colour(x, y) in (text, background) for y in range(1, 17)):
        x += 1
    return x - 1


class WindowsViewerUnderWine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        wine.make_prefix(cls.prefix)
        cls.temp_folder = os.path.join(cls.prefix, "drive_c", "Temp")
        os.makedirs(cls.temp_folder, exist_ok=True)
        cls.wine_picture = os.path.join(cls.temp_folder, "tintflux.bmp")
        cls.linux_picture = os.path.join(cls.tmp.name, "tintflux.bmp")
        cls.renders = programs.Renders(RENDER, PRESSES)

    @classmethod
    def tearDownClass(cls):
        wine.stop(cls.prefix)
        cls.renders.cleanup()
        cls.tmp.cleanup()

    def close_and_expect_clean_exit(self, x, viewer, window):
        started.close_and_expect_clean_exit(self, viewer, lambda: x.close_window(window))

    def start_wine_viewer(self, x):
        return started.start(self, x, ["wine", VIEWER_EXE], env=wine.env(self.prefix, x.display))

    def press_all(self, x, window, picture):
        """Types presses 1 ... PRESSES and returns the file after each."""
        files = []
        previous = read_or_none(picture)
        for press in range(1, PRESSES + 1):
            x.type_keys(window, key_for(press))
            content = wait_for_change(picture, previous)
            self.assertNotEqual(content, previous, f"press {press} saved no new {picture}")
            files.append(content)
            previous = content
            if press == 5:
                x.type_keys(window, *SILENT_KEYS)
        return files

    def test_presses_save_what_the_linux_viewer_saves(self):
        for picture in (self.linux_picture, self.wine_picture):
            if os.path.exists(picture):
                os.remove(picture)
        with xsession.Xvfb() as x:
            viewer, window = started.start(self, x, [VIEWER, "--picture", self.linux_picture])
            linux_files = self.press_all(x, window, self.linux_picture)
            self.close_and_expect_clean_exit(x, viewer, window)
        with xsession.Xvfb() as x:
            viewer, window = self.start_wine_viewer(x)
            wine_files = self.press_all(x, window, self.wine_picture)
            self.close_and_expect_clean_exit(x, viewer, window)

        for press in range(1, PRESSES + 1):
            expected = self.renders.press(press)
            self.assertEqual(len(expected), 77878)
            self.assertTrue(linux_files[press - 1] == expected,
                            f"the Linux viewer's file after press {press}")
            self.assertTrue(wine_files[press - 1] == linux_files[press - 1],
                            f"the Windows viewer's file after press {press}")
        self.assertEqual(sorted(os.listdir(self.temp_folder)), ["tintflux.bmp"],
                         "no temporary file is left beside the picture")

    def test_window_shows_the_caption_over_cycling_colours(self):
        with xsession.Xvfb() as x:
            viewer, window = self.start_wine_viewer(x)
            left, top, width, height = x.geometry(window)
            self.assertEqual((width, height), (319, 239))
            # Windows places the outer corner; the client area lies inside the 4-pixel border
            # and the 19-pixel caption. Wine 8 reports a full-screen client height of 779 on a
            # 768-pixel screen (Windows itself would give 749), hence the vertical 389 - 41.
            self.assertEqual((left, top), (1024 // 2 - 67 + 4, 779 // 2 - 41 + 23))

            time.sleep(0.3)  # the first tick paints the window
            start = Bmp(self.renders.press(PATTERN_COUNT))  # pattern 0 with its fresh palette
            first = x.screenshot(window)
            time.sleep(0.25)
            second = x.screenshot(window)
            n1, n2 = matching_rotation(first, start), matching_rotation(second, start)
            self.assertIsNotNone(n1, "the first screenshot is not pattern 0 through a rotation")
            self.assertIsNotNone(n2, "the second screenshot is not pattern 0 through a rotation")
            self.assertNotEqual(n1, n2, "the colours did not move")

            # The caption: black text on white, each mapped to its nearest palette entry (0 and
            # 41), then shown through the palette as rotated at the screenshot.
            shown = rotated(start.palette, n1)
            colours = [shown[0], shown[41]]
            box = caption_box(first, *colours)
            self.assertGreater(box, 150, "the caption's box is far too narrow")
            self.assertLess(box, 319, "the caption's box does not end")
            w, _, pixels = first
            found = {tuple(pixels[3 * (y * w + x0):3 * (y * w + x0) + 3])
                     for y in range(1, 17) for x0 in range(1, box + 1)}
            self.assertEqual(found, set(colours), "the caption holds glyphs on their background")
            self.save_screenshots(first, second)
            self.close_and_expect_clean_exit(x, viewer, window)

    def test_a_second_copy_ends_without_a_window(self):
        with xsession.Xvfb() as x:
            viewer, window = self.start_wine_viewer(x)
            second = subprocess.run(["wine", VIEWER_EXE], env=wine.env(self.prefix, x.display),
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
            self.assertEqual(second.returncode, 0)
            windows = x.run("xdotool", "search", "--name", "^WindowEngine$").stdout.split()
            self.assertEqual(windows, [str(window)])
            self.close_and_expect_clean_exit(x, viewer, window)

    def test_a_failed_save_is_said_once_and_the_show_goes_on(self):
        aside = self.temp_folder + ".aside"
        os.rename(self.temp_folder, aside)  # no C:\Temp: every save fails
        self.addCleanup(lambda: os.path.isdir(aside) and os.rename(aside, self.temp_folder))
        with xsession.Xvfb() as x:
            viewer, window = self.start_wine_viewer(x)
            x.type_keys(window, "a", "b")
            time.sleep(1)
            os.rename(aside, self.temp_folder)
            if os.path.exists(self.wine_picture):
                os.remove(self.wine_picture)
            x.type_keys(window, "c")
            self.assertEqual(wait_for_change(self.wine_picture, None), self.renders.press(3))
            x.close_window(window)
            self.assertEqual(viewer.ended_cleanly(),
                             (0, "tintflux: cannot save the picture to C:\\Temp\\tintflux.bmp: "
                                 "No such file or directory\r\n"))  # a text stream on Windows
        self.assertEqual(os.listdir(self.temp_folder), ["tintflux.bmp"])

    def test_render_exe_writes_what_the_linux_render_writes(self):
        out = os.path.join(self.tmp.name, "renders-exe")
        unix_to_wine = "Z:" + out.replace("/", "\\")
        # It runs the program in a hidden window, so it needs a desktop as Windows programs do;
        # a running viewer must not take it for its second copy.
        with xsession.Xvfb() as x:
            viewer, window = self.start_wine_viewer(x)
            run = subprocess.run(["wine", RENDER_EXE, "--presses", str(PRESSES), unix_to_wine],
                                 env=wine.env(self.prefix, x.display), stdin=subprocess.DEVNULL,
                                 capture_output=True, timeout=300)
            self.close_and_expect_clean_exit(x, viewer, window)
        self.assertEqual(run.returncode, 0, run.stderr)
        for press in range(1, PRESSES + 1):
            with open(os.path.join(out, f"press-{press:03d}.bmp"), "rb") as f:
                self.assertTrue(f.read() == self.renders.press(press), f"press {press}")

    def test_render_exe_refuses_the_formats_it_was_built_without(self):
        out = os.path.join(self.tmp.name, "formats-exe")
        unix_to_wine = "Z:" + out.replace("/", "\\")
        for fmt in ("png", "gif"):
            run = subprocess.run(["wine", RENDER_EXE, "--format", fmt, unix_to_wine],
                                 env=wine.env(self.prefix), stdin=subprocess.DEVNULL,
                                 capture_output=True, text=True, timeout=300)
            self.assertEqual(run.returncode, 2, run.stderr)
            self.assertEqual(run.stderr.splitlines(),
                             [f"tintflux-render: --format {fmt}: not in this build, which writes "
                              "BMP files only"])
            self.assertFalse(os.path.exists(out))

    @staticmethod
    def save_screenshots(*taken):
        for number, shot in enumerate(taken, start=1):
            shots.save_png(shot, SCREENSHOTS, f"wine-{number}")


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools() + wine.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
