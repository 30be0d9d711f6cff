#!/usr/bin/env python3
"""The viewer under the X11 screensaver daemon itself, set up as the manual says: a home of the
test's own whose ~/.xscreensaver holds the manual's line in its `programs:` list, the daemon
started there, `xscreensaver-command -activate`, screenshots of the whole screen, `-deactivate`.
The screen shows the whole picture of pattern 0, without its caption, at 4x centred on a
1280 x 1024 screen, its colours cycling; after -deactivate no copy of the viewer is left and
nothing was saved. The daemon runs no display program as root: run as root, the test
makes a user of its own for it. It runs in a /tmp of its own, where the viewer would save by
default."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import driver, other_users, private_mounts, programs, shots, xsession
from harness.bmp import Bmp
from harness.fitted import caption_cells_differing, wait_for_fitted
from harness.waiting import DEADLINE, wait_until

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SCREENSHOTS = os.path.realpath(OPTIONS.viewer), OPTIONS.render, OPTIONS.screenshots
SCREEN = (1280, 1024)
TMP = "/tmp"
# The line the manual gives, with the program where this build has it.
SETTINGS = """mode: one
selected: 0
timeout: 0:30:00
lock: False
splash: False
fade: False
unfade: False
programs: \\
  "Tintflux"  {viewer} --root --next-every 20 \\n\\

"""


def viewers_running():
    """The process ids of running copies of the viewer under test."""
    running = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") == VIEWER:
                with open(f"/proc/{entry}/stat") as stat:
                    if stat.read().rsplit(")", 1)[1].split()[0] != "Z":
                        running.append(int(entry))
        except OSError:
            pass
    return running


class UnderTheDaemon(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first = Bmp(programs.start_picture(RENDER))
        cls.users = other_users.OtherUsers("saver") if os.geteuid() == 0 else None

    @classmethod
    def tearDownClass(cls):
        if cls.users is not None:
            cls.users.remove()

    def setUp(self):
        self.x = xsession.Xvfb(*SCREEN).__enter__()
        self.addCleanup(self.x.__exit__, None, None, None)
        self.home = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.home, True)
        self.tmp_before = set(os.listdir(TMP))
        with open(os.path.join(self.home, ".xscreensaver"), "w") as f:
            f.write(SETTINGS.format(viewer=VIEWER))
        self.as_user = {}
        if self.users is not None:
            self.as_user = self.users.as_user("saver")
            for folder in (self.home, self.x.runtime.name):
                os.chown(folder, self.users.uid("saver"), -1)
        # Its log says what it ran and when, should the test fail.
        self.log = open(os.path.join(self.home, "daemon.log"), "w+")
        self.addCleanup(self.log.close)
        self.daemon = subprocess.Popen(["xscreensaver", "-no-splash", "-verbose"],
                                       env=self.x.env(HOME=self.home), stdin=subprocess.DEVNULL,
                                       stdout=self.log, stderr=subprocess.STDOUT, **self.as_user)
        self.addCleanup(programs.stop, self.daemon)
        self.addCleanup(self.print_log_on_failure)

    def print_log_on_failure(self):
        outcome = getattr(self, "_outcome", None)
        if outcome is not None and not outcome.success:
            self.log.seek(0)
            print(self.log.read()[-4000:])

    def command(self, *args):
        # The daemon takes its commands once it is up.
        def answered():
            result = subprocess.run(["xscreensaver-command", *args], env=self.x.env(HOME=self.home),
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    timeout=60, **self.as_user)
            return result.returncode == 0
        self.assertTrue(wait_until(answered, 60, 0.5), f"xscreensaver-command {args[0]}")

    def test_activated_it_shows_the_whole_picture_cycling_and_deactivated_it_ends(self):
        self.command("-activate")
        shot, mismatch = wait_for_fitted(lambda: self.x.screenshot("root"), SCREEN, self.first,
                                         timeout=60, interval=0.2)
        shots.save_png(shot, SCREENSHOTS, "daemon-activated")
        self.assertIsNone(mismatch)
        self.assertEqual(caption_cells_differing(shot, SCREEN, self.first), 0,
                         "the picture carries the caption")
        time.sleep(0.5)
        later = self.x.screenshot("root")
        shots.save_png(later, SCREENSHOTS, "daemon-activated-later")
        self.assertNotEqual(shot, later, "the colours do not cycle")
        self.assertTrue(viewers_running(), "no copy of the viewer runs")

        self.command("-deactivate")
        deactivated = time.monotonic()
        # Waited for, not timed: a busy machine may take seconds to let the viewer run and end.
        self.assertTrue(wait_until(lambda: not viewers_running(), DEADLINE, 0.05),
                        f"the viewer still runs {time.monotonic() - deactivated:.1f} s after "
                        "-deactivate")
        new = sorted(n for n in set(os.listdir(TMP)) - self.tmp_before if "tintflux" in n)
        self.assertEqual(new, [], "a file was saved")


if __name__ == "__main__":
    missing = xsession.missing_tools("xscreensaver", "xscreensaver-command")
    if os.geteuid() == 0 and other_users.cannot_make_users():
        missing.append(other_users.cannot_make_users())
    driver.fail_without(missing)
    private_mounts.enter()
    driver.run_tests(UNITTEST_ARGS)
