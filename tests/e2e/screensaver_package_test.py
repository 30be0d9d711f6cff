#!/usr/bin/env python3
"""What an X11 screensaver daemon finds of an installation: the program where it looks for its
display programs, and a description whose options and ranges the program accepts. The build is
installed into the test's own folder."""

import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from harness import driver

PARSER = driver.parser(__doc__)
PARSER.add_argument("--build", required=True, help="the build folder to install")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
BUILD = OPTIONS.build


class ScreensaverFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "usr")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True, timeout=300)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def run_installed(self, *args):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                            "XSCREENSAVER_WINDOW")}
        return subprocess.run([os.path.join(self.prefix, "libexec/xscreensaver/tintflux"), *args],
                              env=env, capture_output=True, text=True, timeout=60)

    def test_the_program_is_where_the_daemon_looks(self):
        link = os.path.join(self.prefix, "libexec/xscreensaver/tintflux")
        self.assertFalse(os.path.isabs(os.readlink(link)), "an absolute link breaks in a chroot")
        self.assertEqual(os.path.realpath(link),
                         os.path.realpath(os.path.join(self.prefix, "bin/tintflux")))
        self.assertTrue(self.run_installed("--version").stdout.startswith("tintflux "))

    def test_the_description_offers_what_the_program_accepts(self):
        root = ElementTree.parse(
            os.path.join(self.prefix, "share/xscreensaver/config/tintflux.xml")).getroot()
        self.assertEqual((root.tag, root.get("name")), ("screensaver", "tintflux"))
        command = [c.get("arg") for c in root.findall("command")]
        self.assertEqual(command, ["--root"])
        (number,) = root.findall("number")
        self.assertEqual(number.get("arg"), "--next-every %")
        low, high, default = (int(number.get(k)) for k in ("low", "high", "default"))
        self.assertEqual(default, 20)
        # Accepted values get as far as looking for a display (1); refused ones are a bad
        # argument (2).
        for value, code in ((low, 1), (default, 1), (high, 1), (high + 1, 2), (low - 1, 2)):
            args = [*command, *number.get("arg").replace("%", str(value)).split()]
            self.assertEqual(self.run_installed(*args).returncode, code, args)
        self.assertTrue(root.find("_description").text.strip())


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS)
