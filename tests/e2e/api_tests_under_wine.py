#!/usr/bin/env python3
"""Runs the cross-built API tests (a GoogleTest program) under Wine against its gdi32 and
user32: a fresh Wine prefix, and a private X server for the windows they make.

usage: api_tests_under_wine.py PLATFORM_API_TEST_EXE [GTEST_ARGS...]"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xsession  # noqa: E402

WINE_TOOLS = ("wine", "wineboot", "wineserver")
SKIPPED = 77


def wine_env(prefix, display=None):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    return env


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing = xsession.missing_tools() + [t for t in WINE_TOOLS if shutil.which(t) is None]
    if missing:
        print("needs " + ", ".join(missing), file=sys.stderr)
        return SKIPPED
    exe, gtest_args = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        subprocess.run(["wineboot", "-i"], env=wine_env(prefix), check=True,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=300)
        subprocess.run(["wineserver", "-w"], env=wine_env(prefix), check=True, timeout=300)
        with xsession.Xvfb() as x:
            try:
                run = subprocess.run(["wine", exe, *gtest_args], env=wine_env(prefix, x.display),
                                     stdin=subprocess.DEVNULL, timeout=500)
            finally:
                # Before the X server goes, so that Wine's processes leave quietly.
                subprocess.run(["wineserver", "-k"], env=wine_env(prefix), check=False,
                               timeout=60)
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
