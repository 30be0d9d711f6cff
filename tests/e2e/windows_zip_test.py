#!/usr/bin/env python3
"""The Windows zip as a user gets it: one folder with both programs, which need no DLL beyond
Windows' own, and a read-me and the licence that Notepad shows with their line breaks."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

from harness import driver

PARSER = driver.parser(__doc__)
PARSER.add_argument("--zip", required=True, help="the built tintflux-VERSION-win32.zip")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
ZIP = OPTIONS.zip
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PROGRAMS = ("tintflux.exe", "tintflux-render.exe", "tintflux.scr")
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll"}
OBJDUMP = shutil.which("i686-w64-mingw32-objdump")


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = os.path.basename(ZIP)[:-len(".zip")]
        cls.unpacked = tempfile.TemporaryDirectory()
        with zipfile.ZipFile(ZIP) as archive:
            cls.names = archive.namelist()
            archive.extractall(cls.unpacked.name)

    @classmethod
    def tearDownClass(cls):
        cls.unpacked.cleanup()

    def read(self, name):
        with open(os.path.join(self.unpacked.name, self.folder, name), "rb") as f:
            return f.read()

    def test_one_folder_with_the_programs_and_their_texts(self):
        files = sorted(name for name in self.names if not name.endswith("/"))
        self.assertEqual(files, sorted(f"{self.folder}/{name}" for name in
                                       (*PROGRAMS, "README.txt", "LICENSE.txt")))

    def test_programs_are_32_bit_and_need_only_windows_dlls(self):
        for program in PROGRAMS:
            with self.subTest(program=program):
                path = os.path.join(self.unpacked.name, self.folder, program)
                headers = subprocess.run([OBJDUMP, "-p", path], check=True, capture_output=True,
                                         text=True).stdout
                self.assertIn("file format pei-i386", headers)
                dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
                self.assertTrue(dlls, "no imports found")
                self.assertLessEqual(dlls, WINDOWS_DLLS)

    def test_texts_have_windows_line_endings(self):
        for name in ("README.txt", "LICENSE.txt"):
            with self.subTest(name=name):
                text = self.read(name)
                self.assertTrue(text.endswith(b"\r\n"))
                self.assertNotRegex(text, rb"[^\r]\n|\r[^\n]", "a line break that is not CRLF")

    def test_licence_is_the_projects(self):
        with open(os.path.join(SOURCE, "LICENSE"), "rb") as f:
            licence = f.read()
        self.assertEqual(self.read("LICENSE.txt"), licence.replace(b"\n", b"\r\n"))

    def test_readme_says_where_the_picture_goes(self):
        readme = self.read("README.txt").decode("ascii")
        for told in ("C:\\Temp\\tintflux.bmp", *PROGRAMS, "Any character key"):
            self.assertIn(told, readme)


if __name__ == "__main__":
    driver.fail_without([] if OBJDUMP else ["i686-w64-mingw32-objdump"])
    driver.run_tests(UNITTEST_ARGS)
