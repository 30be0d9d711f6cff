#!/usr/bin/env python3
"""Runs the cross-built API tests (a GoogleTest program) under Wine against its gdi32 and
user32: a fresh Wine prefix, and a private X server for the windows they make. What follows the
options goes to the test program (--gtest_filter=...)."""

import os
import subprocess
import sys
import tempfile

from harness import driver, wine, xsession

PARSER = driver.parser(__doc__)
PARSER.add_argument("--exe", required=True, help="the cross-built platform_api_test.exe")


def main():
    options, gtest_args = driver.parse(PARSER)
    driver.fail_without(xsession.missing_tools() + wine.missing_tools())
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        wine.make_prefix(prefix)
        with xsession.Xvfb() as x:
            try:
                run = subprocess.run(["wine", options.exe, *gtest_args],
                                     env=wine.env(prefix, x.display), stdin=subprocess.DEVNULL,
                                     timeout=500)
            finally:
                # Before the X server goes, so that Wine's processes leave quietly.
                wine.stop(prefix)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
