"""A private Wayland session for end-to-end tests: Weston's headless backend drawing with its
software renderer, a keyboard from our test-seat module, screenshots through Weston's
screenshooter, and key presses a user would give."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from harness import started
from harness.palette_pace import timed_by_asking
from harness.waiting import wait_until

REQUIRED_TOOLS = ("weston", "weston-screenshooter", "weston-debug", "convert")

# Linux input key codes (linux/input-event-codes.h) of the keys the tests press.
KEY_CODES = {"a": 30, "b": 48, "q": 16, "Return": 28, "F11": 87, "Alt_L": 56}


def missing_tools():
    return [tool for tool in REQUIRED_TOOLS if shutil.which(tool) is None]


class WestonHeadless:
    """Weston on a private runtime folder, stopped on exit. `seat_module` is the built
    weston_test_seat module."""

    def __init__(self, seat_module, width=1024, height=768, scale=1):
        self.seat_module = seat_module
        self.size = (width, height)
        self.scale = scale
        self.socket = "wayland-test"

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.runtime = os.path.join(self.folder.name, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.keys = os.path.join(self.folder.name, "keys")
        os.mkfifo(self.keys)
        self.log = open(os.path.join(self.folder.name, "weston.log"), "w+")
        # Windows appear at once and at their full colour: no fading or zooming in.
        config = os.path.join(self.folder.name, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                    "focus-animation=none\n")
        env = self._base_env()
        env["WESTON_TEST_SEAT_KEYS"] = self.keys
        # --debug lets a plain client use the screenshooter; --use-pixman makes the headless
        # output draw at all, so that there is something to take.
        self.process = subprocess.Popen(
            ["weston", f"--config={config}", "--backend=headless-backend.so", "--use-pixman",
             "--debug",
             f"--width={self.size[0]}", f"--height={self.size[1]}", f"--scale={self.scale}",
             "--idle-time=0",
             f"--socket={self.socket}", f"--modules={os.path.abspath(self.seat_module)}"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        socket = os.path.join(self.runtime, self.socket)
        wait_until(lambda: self.process.poll() is not None or os.path.exists(socket), 60)
        if not os.path.exists(socket) or self.process.poll() is not None:
            self.__exit__(None, None, None)
            raise RuntimeError(f"Weston did not start:\n{self.weston_log()}")
        self._key_pipe = open(self.keys, "w")
        return self

    def __exit__(self, *exc):
        if getattr(self, "_key_pipe", None) is not None:
            self._key_pipe.close()
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)
        self.log.close()
        self.folder.cleanup()

    def weston_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def _base_env(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        return env

    def env(self, **extra):
        """A client's environment: only WAYLAND_DISPLAY names a display server."""
        env = self._base_env()
        env["WAYLAND_DISPLAY"] = self.socket
        env.update(extra)
        return env

    def screenshot(self):
        """(width, height, bytes) of the whole output's pixels (the size times the output's
        scale) as packed RGB rows, top row first."""
        return self.timed_screenshot()[1]

    def timed_screenshot(self):
        """(when, screenshot): Weston's screenshots say nothing of when their frame was drawn,
        so each is timed by the asking (palette_pace.timed_by_asking), the file's conversion
        left out."""
        with tempfile.TemporaryDirectory() as folder:
            when, _ = timed_by_asking(lambda: subprocess.run(
                ["weston-screenshooter"], cwd=folder, env=self.env(), check=True,
                capture_output=True, timeout=60))()
            (name,) = os.listdir(folder)
            data = subprocess.run(["convert", os.path.join(folder, name), "-depth", "8",
                                   "rgb:-"], check=True, capture_output=True, timeout=60).stdout
        width, height = self.size[0] * self.scale, self.size[1] * self.scale
        return when, (width, height, data[:3 * width * height])

    def window_geometry(self, title):
        """(x, y, width, height) on the output of the top-level window with this title, from
        Weston's scene graph; None while there is none."""
        graph = subprocess.run(["weston-debug", "scene-graph"], env=self.env(),
                               capture_output=True, text=True, timeout=60).stdout
        match = re.search(rf"top-level window '{re.escape(title)}'.*\n\s*position: "
                          r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", graph)
        if match is None:
            return None
        left, top, right, bottom = (int(v) for v in match.groups())
        return left, top, right - left, bottom - top

    def window_of(self, program, title="WindowEngine", timeout=started.WINDOW_APPEARS):
        """The geometry of the top-level window with this title that `program` (a
        harness.started program) makes; see started.wait_for_window."""
        return started.wait_for_window(program, lambda: self.window_geometry(title), timeout)

    def press(self, *keys):
        """Presses and releases each key in turn; "Alt_L+Return" holds the first while it
        presses the second."""
        for key in keys:
            codes = [KEY_CODES[part] for part in key.split("+")]
            lines = [f"{code} 1\n" for code in codes] + [f"{code} 0\n" for code in reversed(codes)]
            self._key_pipe.write("".join(lines))
            self._key_pipe.flush()
            time.sleep(0.05)
