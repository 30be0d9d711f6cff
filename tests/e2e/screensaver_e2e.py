#!/usr/bin/env python3
"""The viewer as an X11 screensaver daemon's display program, in a private X server: drawn into a
window the test makes (--window-id, $XSCREENSAVER_WINDOW) or on the root window (--root), the
picture whole, without its caption, fitted at the largest whole scale and centred on black, its
colours cycling 100 steps a second, following the window's size; the next pattern every --next-every seconds; no file saved;
SIGTERM and SIGINT end it with 0, the window's going away with one line and 1. It runs in a /tmp
of its own, where the viewer would save by default."""

import os
import signal
import tempfile
import time
import unittest

from harness import driver, private_mounts, programs, shots, started, xsession
from harness.bmp import Bmp
from harness.cycling import matching_rotation
from harness.fitted import caption_cells_differing, fitted_picture, wait_for_fitted
from harness.patterns import PATTERN_COUNT
from harness.waiting import DEADLINE

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SCREENSHOTS = OPTIONS.viewer, OPTIONS.render, OPTIONS.screenshots
SCREEN = (1024, 768)
TMP = "/tmp"


class Screensaver(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        renders = programs.Renders(RENDER, PATTERN_COUNT)
        cls.first = Bmp(renders.press(PATTERN_COUNT))  # pattern 0 with its fresh palette
        cls.second = Bmp(renders.press(1))  # pattern 1
        renders.cleanup()

    def setUp(self):
        self.x = xsession.Xvfb(*SCREEN).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        # The /tmp is the test's own: whatever appears in it beside what the test made is the
        # program's.
        self.tmp_before = set(os.listdir(TMP))

    def make_window(self, width, height, x=0, y=0):
        window = xsession.PlainWindow(self.x.display, width, height, x, y)
        self.addCleanup(window.close)
        return window

    def start(self, *args, **env):
        process = started.Started([VIEWER, *args], env=self.x.env(**env))
        self.addCleanup(process.stop)
        return process

    def wait_for_fitted(self, target, size, picture, name, timeout=DEADLINE):
        shot, mismatch = wait_for_fitted(lambda: self.x.screenshot(target), size, picture,
                                         timeout)
        shots.save_png(shot, SCREENSHOTS, name)
        self.assertIsNone(mismatch)
        self.assertEqual(caption_cells_differing(shot, size, picture), 0,
                         "the picture carries the caption")

    def rotation(self, target, size):
        """The palette's rotation that the fitted picture shows, and the times just before and
        just after the screenshot it was seen in."""
        before = time.monotonic()
        shot = self.x.screenshot(target)
        after = time.monotonic()
        return matching_rotation(fitted_picture(shot, size), self.first), before, after

    def expect_end(self, process, code, lines):
        ended, err = process.wait(), process.stderr()
        self.assertEqual(ended, code, err)
        self.assertEqual(len(err.splitlines()), lines, err)
        # Other programs on the machine make files of their own there meanwhile.
        new = sorted(n for n in set(os.listdir(TMP)) - self.tmp_before if "tintflux" in n)
        self.assertEqual(new, [], "a file was saved")
        return err

    def test_window_id_draws_cycling_fitted_and_follows_resizes(self):
        window = self.make_window(640, 480)
        for spelling in (hex(window.id), str(window.id)):
            with self.subTest(spelling=spelling):
                process = self.start("--window-id", spelling)
                self.wait_for_fitted(window.id, window.size, self.first, "window-id-640x480")
                # 100 steps a second: a loaded machine may lose ticks, never gain any.
                first, first_taking, first_taken = self.rotation(window.id, window.size)
                time.sleep(1.0)
                second, second_taking, second_taken = self.rotation(window.id, window.size)
                self.assertIsNotNone(first)
                self.assertIsNotNone(second)
                turned = (second - first) % 256
                self.assertLessEqual(int((second_taking - first_taken) * 100 * 0.5), turned)
                self.assertLessEqual(turned, int((second_taken - first_taking) * 100) + 5)
                process.send_signal(signal.SIGTERM)
                self.expect_end(process, 0, 0)

        process = self.start("--window-id", hex(window.id))
        self.wait_for_fitted(window.id, window.size, self.first, "window-id-before-resize")
        window.resize(1000, 740)
        self.wait_for_fitted(window.id, window.size, self.first, "window-id-1000x740")
        window.resize(330, 250)
        self.wait_for_fitted(window.id, window.size, self.first, "window-id-330x250")
        process.send_signal(signal.SIGINT)
        self.expect_end(process, 0, 0)

    def test_the_daemons_window_from_the_environment(self):
        window = self.make_window(800, 600)
        for args in ((), ("--root",)):
            with self.subTest(args=args):
                process = self.start(*args, XSCREENSAVER_WINDOW=hex(window.id))
                self.wait_for_fitted(window.id, window.size, self.first, "xscreensaver-window")
                process.send_signal(signal.SIGTERM)
                self.expect_end(process, 0, 0)

    def test_the_daemons_settings_preview_gives_root_and_a_window_id(self):
        window = self.make_window(320, 240)
        process = self.start("--root", "--window-id", hex(window.id),
                             XSCREENSAVER_WINDOW=hex(window.id))
        self.wait_for_fitted(window.id, window.size, self.first, "settings-preview")
        process.send_signal(signal.SIGTERM)
        self.expect_end(process, 0, 0)

    def test_root_window_with_the_next_pattern_every_few_seconds(self):
        process = self.start("--root", "--next-every", "3")
        self.wait_for_fitted("root", SCREEN, self.first, "root-first", timeout=2.5)
        self.wait_for_fitted("root", SCREEN, self.second, "root-next", timeout=6.0)
        process.send_signal(signal.SIGTERM)
        self.expect_end(process, 0, 0)

    def test_next_every_0_keeps_the_first_pattern(self):
        window = self.make_window(640, 480)
        process = self.start("--window-id", str(window.id), "--next-every", "0")
        self.wait_for_fitted(window.id, window.size, self.first, "next-every-0")
        time.sleep(2.5)
        self.wait_for_fitted(window.id, window.size, self.first, "next-every-0-later", timeout=1)
        process.send_signal(signal.SIGTERM)
        self.expect_end(process, 0, 0)

    def test_a_window_that_goes_away_ends_it_with_one_line_and_1(self):
        window = self.make_window(640, 480)
        process = self.start("--window-id", hex(window.id))
        self.wait_for_fitted(window.id, window.size, self.first, "before-destroy")
        window.destroy()
        self.assertIn("gone away", self.expect_end(process, 1, 1))

        missing = self.start("--window-id", hex(window.id))
        self.assertIn(f"no window {hex(window.id)}", self.expect_end(missing, 1, 1))

    def test_a_window_gone_in_the_first_moments_is_said_in_one_line(self):
        # Destroyed while the program starts drawing into it, at moments spread over its start.
        lines = {}
        for run in range(80):
            window = self.make_window(320, 240)
            process = self.start("--window-id", hex(window.id))
            time.sleep(run % 20 * 0.003)
            window.destroy()
            ended, err = process.wait(), process.stderr()
            lines.setdefault(len(err.splitlines()), err)
            self.assertEqual(ended, 1, err)
        self.assertEqual(list(lines), [1], lines)

    def test_two_at_once_and_beside_the_viewer(self):
        # No lock: a preview and the screensaver itself may run together, and beside a viewer.
        viewer, _ = started.start(self, self.x,
                                  [VIEWER, "--picture", os.path.join(self.tmp.name, "v.bmp")])
        # Apart from the viewer's window in the middle of the screen.
        windows = [self.make_window(330, 250), self.make_window(320, 240, 0, 520)]
        processes = [self.start("--window-id", str(w.id)) for w in windows]
        for window in windows:
            self.wait_for_fitted(window.id, window.size, self.first, f"beside-{window.size[0]}")
        # Both cycle at once, as one display program per monitor does under the daemon.
        before = [self.rotation(w.id, w.size)[0] for w in windows]
        time.sleep(0.5)
        after = [self.rotation(w.id, w.size)[0] for w in windows]
        for first, second in zip(before, after):
            self.assertIsNotNone(first)
            self.assertIsNotNone(second)
            self.assertNotEqual(first, second, "a copy does not cycle")
        for process in processes:
            started.close_and_expect_clean_exit(self, process)
        self.assertIsNone(viewer.poll())


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools())
    private_mounts.enter()
    driver.run_tests(UNITTEST_ARGS)
