"""Headless Chromium for the Python drivers, through the tests' one DevTools client
(tests/web/chromium.mjs, in Node)."""

import os
import shutil
import subprocess
import sys
import tempfile

try:
    from PIL import Image
except ImportError:  # said by missing_tools()
    Image = None

SCREENSHOTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_screenshots.mjs")
CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")


def missing_tools():
    missing = [tool for tool, path in (("node", shutil.which("node")), ("chromium", CHROMIUM))
               if path is None or not os.access(path, os.X_OK)]
    return missing + ([f"Pillow (python3-pil) in {sys.executable}"]
                      if Image is None else [])


def screenshots(url, count, apart, width, height):
    """`count` screenshots of the page's top-left width x height pixels as RGB Pillow images,
    `apart` seconds after the page loaded and after each other."""
    # The browser's profile goes into the folder too: helpers of the browser may outlive it.
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as folder:
        prefix = os.path.join(folder, "shot-")
        subprocess.run(["node", SCREENSHOTS, url, str(count), str(int(apart * 1000)), str(width),
                        str(height), prefix],
                       env=dict(os.environ, CHROMIUM=CHROMIUM, TMPDIR=folder),
                       check=True, stdin=subprocess.DEVNULL, timeout=240)
        shots = []
        for number in range(1, count + 1):
            with Image.open(f"{prefix}{number}.png") as shot:
                shots.append(shot.convert("RGB"))
        return shots
