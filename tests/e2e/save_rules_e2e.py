#!/usr/bin/env python3
"""The viewer's save as a user meets it, in a private X server: what sits at --picture that is
not a regular file is left as it is and said once, a name as long as the file system takes is
saved, a file-size limit is a failed save, and a temporary that a killed viewer left beside its
picture goes with the next save."""

import os
import resource
import signal
import stat
import subprocess
import tempfile
import time
import unittest

from harness import driver, programs, started, xsession
from harness.waiting import wait_for_file

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER = OPTIONS.viewer, OPTIONS.render
TEMPORARY_PREFIX = ".tintflux-"


class SaveRules(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.renders = programs.Renders(RENDER, 3)

    @classmethod
    def tearDownClass(cls):
        cls.renders.cleanup()

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        self.x = xsession.Xvfb().__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)

    def start_viewer(self, picture, preexec_fn=None):
        return started.start(self, self.x, [VIEWER, "--picture", picture], preexec_fn=preexec_fn)

    def close(self, viewer, window):
        """Closes the window; what the viewer, ending with 0, wrote to its standard error."""
        self.x.close_window(window)
        code, stderr = viewer.ended_cleanly()
        self.assertEqual(code, 0, stderr)
        return stderr

    def test_a_device_at_the_picture_is_left_as_it_is_and_said_once(self):
        device = os.path.join(self.folder.name, "null")
        try:
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        except PermissionError:
            self.skipTest("making a character device takes root")
        before = os.lstat(device)
        viewer, window = self.start_viewer(device)
        self.x.type_keys(window, "a", "b", "c")
        time.sleep(0.5)
        stderr = self.close(viewer, window)
        self.assertEqual(stderr, f"tintflux: cannot save the picture to {device}: "
                                 "not a regular file, left as it is\n")
        now = os.lstat(device)
        self.assertEqual((now.st_ino, now.st_mode, now.st_rdev),
                         (before.st_ino, before.st_mode, before.st_rdev))
        self.assertEqual(os.listdir(self.folder.name), ["null"])

    def test_a_name_as_long_as_the_file_system_takes_saves(self):
        picture = os.path.join(self.folder.name, "p" * 246 + ".bmp")
        viewer, window = self.start_viewer(picture)
        self.x.type_keys(window, "a")
        self.assertEqual(wait_for_file(picture, self.renders.press(1)), self.renders.press(1))
        self.assertEqual(self.close(viewer, window), "")
        self.assertEqual(os.listdir(self.folder.name), [os.path.basename(picture)])

    def test_a_file_size_limit_is_a_failed_save_said_once(self):
        def limited():
            # As the viewer itself does: the limit makes the write fail instead of ending it.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (40 * 1024, resource.RLIM_INFINITY))

        picture = os.path.join(self.folder.name, "mine.bmp")
        viewer, window = self.start_viewer(picture, limited)
        self.x.type_keys(window, "a", "b")
        time.sleep(0.5)
        self.assertEqual(self.close(viewer, window),
                         f"tintflux: cannot save the picture to {picture}: File too large\n")
        self.assertEqual(os.listdir(self.folder.name), [], "no temporary left behind")

    def test_the_next_save_removes_what_a_killed_viewer_left(self):
        picture = os.path.join(self.folder.name, "mine.bmp")
        left = self.kill_a_viewer_mid_save(picture)
        self.assertTrue(left[0].startswith(TEMPORARY_PREFIX), left)
        viewer, window = self.start_viewer(picture)
        self.x.type_keys(window, "a")
        self.assertEqual(wait_for_file(picture, self.renders.press(1)), self.renders.press(1))
        self.assertEqual(self.close(viewer, window), "")
        self.assertEqual(os.listdir(self.folder.name), ["mine.bmp"])

    def kill_a_viewer_mid_save(self, picture):
        """Kills viewers while they save until one leaves its temporary; what it left."""
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            viewer, window = self.start_viewer(picture)
            typist = subprocess.Popen(["xdotool", "type", "--window", str(window), "--delay", "5",
                                       "q" * 400], env=self.x.env())
            left = []
            while not left and viewer.poll() is None and typist.poll() is None:
                left = [name for name in os.listdir(self.folder.name) if name != "mine.bmp"]
            viewer.stop()
            typist.kill()
            typist.wait()
            left = [name for name in os.listdir(self.folder.name) if name != "mine.bmp"]
            if left:
                return left
        self.fail("no viewer was ever caught in the middle of a save")


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
