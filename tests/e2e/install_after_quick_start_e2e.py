#!/usr/bin/env python3
"""`cmake --install` right after the quick start's build, which builds the two programs alone:
the installation is whole and its manifest undoes it. Builds the tree afresh in a folder of its
own."""

import os
import subprocess
import tempfile
import unittest

from harness import driver
from harness.installation import INSTALLED_BY_CMAKE, SOURCE, files_under

PARSER = driver.parser(__doc__)
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)

JOBS = "2"


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=1800, cwd=SOURCE)


class InstallAfterQuickStart(unittest.TestCase):
    def test_the_install_is_whole_and_its_manifest_undoes_it(self):
        with tempfile.TemporaryDirectory() as folder:
            build = os.path.join(folder, "build")
            prefix = os.path.join(folder, "prefix")
            # As scripts/run.sh configures and builds.
            for step in (["cmake", "--preset", "release", "-B", build],
                         ["cmake", "--build", build, "-j", JOBS,
                          "--target", "tintflux", "tintflux-render"]):
                done = run(*step)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

            installed = run("cmake", "--install", build, "--prefix", prefix)
            self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
            self.assertEqual(files_under(prefix), INSTALLED_BY_CMAKE)
            with open(os.path.join(build, "install_manifest.txt")) as f:
                manifest = f.read().split()
            self.assertEqual({os.path.relpath(path, prefix) for path in manifest},
                             INSTALLED_BY_CMAKE)

            for path in manifest:
                os.remove(path)
            self.assertEqual(files_under(prefix), set(), "the manifest lists every file")


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS, verbosity=2)
