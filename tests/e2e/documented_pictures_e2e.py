#!/usr/bin/env python3
"""The pictures of the README, the manual and docs/benchmarks.md are what scripts/make_pictures.py
makes today from this build: every file of docs/pictures byte for byte, nothing more nor less,
and below every table of docs/benchmarks.md the lines that show its charts. When the code, a
table or the script changes, run scripts/make_pictures.py --render PATH/TO/tintflux-render and
commit what it changed."""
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
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURES = os.path.join(SOURCE, "docs", "pictures")
BENCHMARKS = os.path.join(SOURCE, "docs", "benchmarks.md")
HOW = "scripts/make_pictures.py --render PATH/TO/tintflux-render, then commit docs/"


class DocumentedPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.made = tempfile.mkdtemp(prefix="tintflux-pictures-test-")
        subprocess.run([sys.executable, os.path.join(SOURCE, "scripts", "make_pictures.py"),
                        "--render", os.path.abspath(OPTIONS.render), "--out", cls.made],
                       check=True, timeout=600)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.made, ignore_errors=True)

    def test_every_committed_picture_is_what_the_script_makes(self):
        made = sorted(name for name in os.listdir(self.made) if name != "benchmarks.md")
        self.assertEqual(sorted(os.listdir(PICTURES)), made, HOW)
        for name in made:
            with self.subTest(picture=name):
                self.assertTrue(filecmp.cmp(os.path.join(PICTURES, name),
                                            os.path.join(self.made, name), shallow=False),
                                f"docs/pictures/{name} is not what the script makes: {HOW}")

    def test_every_table_of_the_benchmarks_shows_its_charts(self):
        with open(BENCHMARKS, encoding="utf-8") as f, \
                open(os.path.join(self.made, "benchmarks.md"), encoding="utf-8") as g:
            self.assertEqual(f.read(), g.read(), HOW)

    def test_the_readme_and_the_manual_show_the_pictures(self):
        for text, names in (("README.md", ["window.png", "loop.webp", "contact-sheet.png"]),
                            ("docs/manual.md", ["screensaver.png"])):
            with open(os.path.join(SOURCE, text), encoding="utf-8") as f:
                words = f.read()
            for name in names:
                self.assertIn(f"pictures/{name})", words, f"{text} does not show {name}")


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS)
