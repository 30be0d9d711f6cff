#!/usr/bin/env python3
"""Runs the cross-built API tests (a GoogleTest program) under Wine against its gdi32 and
user32: a fresh Wine prefix, and a private X server for the windows they make.

usage: api_tests_under_wine.py PLATFORM_API_TEST_EXE [GTEST_ARGS...]"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine  # noqa: E402
import xsession  # noqa: E402

SKIPPED = 77


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing = xsession.missing_tools() + wine.missing_tools()
    if missing:
        print("needs " + ", ".join(missing), file=sys.stderr)
        return SKIPPED
    exe, gtest_args = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        wine.make_prefix(prefix)
        with xsession.Xvfb() as x:
            try:
                run = subprocess.run(["wine", exe, *gtest_args], env=wine.env(prefix, x.display),
                                     stdin=subprocess.DEVNULL, timeout=500)
            finally:
                # Before the X server goes, so that Wine's processes leave quietly.
                wine.stop(prefix)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
