"""What the end-to-end tests do with the programs they run: the pictures tintflux-render says
the viewer saves, and stopping a program that a test started."""

import os
import subprocess
import tempfile

from harness.patterns import PATTERN_COUNT


class Renders:
    """tintflux-render's pictures of presses 1 ... `presses`, in a folder of their own until
    cleanup()."""

    def __init__(self, render, presses):
        self.folder = tempfile.TemporaryDirectory()
        subprocess.run([render, "--presses", str(presses), self.folder.name], check=True,
                       capture_output=True, timeout=300)

    def path(self, press):
        return os.path.join(self.folder.name, f"press-{press:03d}.bmp")

    def press(self, press):
        """The file the viewer saves after its `press`-th key press."""
        with open(self.path(press), "rb") as f:
            return f.read()

    def cleanup(self):
        self.folder.cleanup()


def start_picture(render):
    """The picture the viewer starts with, pattern 0 with its fresh palette, as a saved file: the
    one after PATTERN_COUNT presses has the same pattern and palette."""
    renders = Renders(render, PATTERN_COUNT)
    try:
        return renders.press(PATTERN_COUNT)
    finally:
        renders.cleanup()


def stop(process):
    """Ends a started program if it still runs, and closes its pipes."""
    if process.poll() is None:
        process.kill()
    process.wait(timeout=30)
    for pipe in (process.stdout, process.stderr):
        if pipe is not None:
            pipe.close()
