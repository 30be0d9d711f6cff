"""Wine for the tests: a private prefix that starts quietly, without the components that would
be downloaded, and the environment its programs run in."""

import os
import shutil
import subprocess

TOOLS = ("wine", "wineboot", "wineserver")


def missing_tools():
    return [t for t in TOOLS if shutil.which(t) is None]


def env(prefix, display=None):
    """The environment of a Wine program in `prefix`, on `display` or on none."""
    result = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                  WINEDLLOVERRIDES="mscoree,mshtml=")
    result.pop("DISPLAY", None)
    if display:
        result["DISPLAY"] = display
    return result


def make_prefix(prefix):
    """Creates the prefix and waits until Wine has finished setting it up."""
    subprocess.run(["wineboot", "-i"], env=env(prefix), check=True, stdin=subprocess.DEVNULL,
                   capture_output=True, timeout=300)
    subprocess.run(["wineserver", "-w"], env=env(prefix), check=True, timeout=300)


def stop(prefix):
    """Ends every Wine process of the prefix."""
    subprocess.run(["wineserver", "-k"], env=env(prefix), check=False, timeout=60)
