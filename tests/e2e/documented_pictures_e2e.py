#!/usr/bin/env python3
"""The pictures of the README, the manual and docs/benchmarks.md are what scripts/make_pictures.py
makes today from this build: every file of docs/pictures byte for byte, nothing more nor less,
and below every table of docs/benchmarks.md the lines that show its charts. The page on a phone
(phone.png) is made from the web build given with --web, in headless Chromium; without one, or
without Chromium, that one picture is skipped, saying why. When the code, a table, the script or
Chromium changes, run scripts/make_pictures.py --render PATH/TO/tintflux-render and commit what
it changed."""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from harness import driver

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
PARSER.add_argument("--web", help="a web build folder (scripts/build-web.sh), for phone.png")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURES = os.path.join(SOURCE, "docs", "pictures")
BENCHMARKS = os.path.join(SOURCE, "docs", "benchmarks.md")
HOW = ("scripts/make_pictures.py --render PATH/TO/tintflux-render (and --web WEB_BUILD/site for "
       "phone.png), then commit docs/")
PHONE = "phone.png"


class DocumentedPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.made = tempfile.mkdtemp(prefix="tintflux-pictures-test-")
        web = ["--web", os.path.join(os.path.abspath(OPTIONS.web), "site")] if OPTIONS.web else []
        made = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "make_pictures.py"),
                               "--render", os.path.abspath(OPTIONS.render), "--out", cls.made,
                               *web], timeout=600, stderr=subprocess.PIPE, text=True)
        sys.stderr.write(made.stderr)
        if made.returncode != 0:
            raise AssertionError(f"scripts/make_pictures.py failed with {made.returncode}")
        # Why the script made no phone.png: it says so.
        cls.no_phone = None if os.path.exists(os.path.join(cls.made, PHONE)) else \
            made.stderr.strip() or "no web build given (--web; the test preset gives build/web)"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.made, ignore_errors=True)

    def assertMade(self, name):
        self.assertTrue(filecmp.cmp(os.path.join(PICTURES, name), os.path.join(self.made, name),
                                    shallow=False),
                        f"docs/pictures/{name} is not what the script makes: {HOW}")

    def test_every_committed_picture_is_what_the_script_makes(self):
        made = sorted(name for name in os.listdir(self.made) if name not in ("benchmarks.md", PHONE))
        self.assertEqual(sorted(name for name in os.listdir(PICTURES) if name != PHONE), made, HOW)
        for name in made:
            with self.subTest(picture=name):
                self.assertMade(name)

    def test_the_page_on_a_phone_is_what_the_script_makes(self):
        self.assertTrue(os.path.exists(os.path.join(PICTURES, PHONE)), f"no {PHONE}: {HOW}")
        if self.no_phone:
            self.skipTest(f"{PHONE} not made: {self.no_phone}")
        self.assertMade(PHONE)

    def test_every_table_of_the_benchmarks_shows_its_charts(self):
        with open(BENCHMARKS, encoding="utf-8") as f, \
                open(os.path.join(self.made, "benchmarks.md"), encoding="utf-8") as g:
            self.assertEqual(f.read(), g.read(), HOW)

    def test_the_readme_and_the_manual_show_the_pictures(self):
        for text, names in (("README.md", ["window.png", "loop.webp", "contact-sheet.png"]),
                            ("docs/manual.md", ["screensaver.png", PHONE])):
            with open(os.path.join(SOURCE, text), encoding="utf-8") as f:
                words = f.read()
            for name in names:
                self.assertTrue(f"pictures/{name})" in words or f'src="pictures/{name}"' in words,
                                f"{text} does not show {name}")


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS)
