"""Headless sessions of the Wayland compositors people run on their desktops: sway (wlroots,
pixman, as an unprivileged user, since sway refuses root) and GNOME's mutter (a virtual
monitor, in a D-Bus session of its own). Each lives in a runtime folder of its own and is gone,
with that folder, when the session ends."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from harness import started
from harness.waiting import wait_until

UNPRIVILEGED = "nobody"
STARTS = 60  # seconds a compositor may take to offer its socket on a busy machine


def wait_for_socket(runtime, name, process):
    deadline = time.monotonic() + STARTS
    while time.monotonic() < deadline and process.poll() is None:
        if os.path.exists(os.path.join(runtime, name)):
            return True
        time.sleep(0.05)
    return False


class Sway:
    """sway with one 1024 x 768 output. By default it tiles a window to the whole output, as
    people run it; `floating`: windows keep the size they ask for, at the output's top left
    without a border, so that the client area is where sway says the window is."""
    name = "sway (wlroots, headless, pixman)"

    def __init__(self, floating=False):
        self.floating = floating

    @staticmethod
    def missing_tools():
        return [tool for tool in ("sway", "swaymsg", "grim") if shutil.which(tool) is None]

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="tintflux-sway-")
        account = pwd.getpwnam(UNPRIVILEGED)
        os.chown(self.folder, account.pw_uid, account.pw_gid)
        os.chmod(self.folder, 0o700)
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1024x768 position 0 0\n")
            if self.floating:
                f.write("default_border none\ndefault_floating_border none\n"
                        "for_window [title=\".*\"] floating enable, move position 0 0\n")
        self.ids = (account.pw_uid, account.pw_gid)
        self.base = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.folder,
                     "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                     "WLR_LIBINPUT_NO_DEVICES": "1"}
        self.process = subprocess.Popen(["sway", "-c", config], env=self.base, **self.user(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for_socket(self.folder, "wayland-1", self.process):
            self.__exit__()
            raise RuntimeError("sway did not start")
        return self

    def user(self):
        uid, gid = self.ids
        return {"user": uid, "group": gid, "extra_groups": []}

    def env(self, **extra):
        return dict(self.base, WAYLAND_DISPLAY="wayland-1", **extra)

    def _ipc(self):
        sockets = [name for name in os.listdir(self.folder) if name.startswith("sway-ipc.")]
        return dict(self.env(), SWAYSOCK=os.path.join(self.folder, sockets[0])) if sockets \
            else None

    def window_geometry(self, title):
        """(x, y, width, height) of the window with this title; None while there is none."""
        env = self._ipc()
        if env is None:
            return None
        done = subprocess.run(["swaymsg", "-t", "get_tree"], env=env, **self.user(),
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            return None
        nodes = [json.loads(done.stdout)]
        while nodes:
            node = nodes.pop()
            if node.get("name") == title and node.get("pid"):
                r = node["rect"]
                return r["x"], r["y"], r["width"], r["height"]
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def window_of(self, program, title="WindowEngine", timeout=started.WINDOW_APPEARS):
        return started.wait_for_window(program, lambda: self.window_geometry(title), timeout)

    def screenshot(self):
        """(width, height, packed RGB rows) of the whole output, from grim."""
        ppm = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env(), **self.user(),
                             check=True, capture_output=True, timeout=60).stdout
        _, size, _, pixels = ppm.split(b"\n", 3)  # P6, "width height", 255, the rows
        width, height = (int(n) for n in size.split())
        return width, height, pixels[:3 * width * height]

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=started.ENDING)
        shutil.rmtree(self.folder, ignore_errors=True)


class Mutter:
    """mutter with a 1280 x 1024 virtual monitor. It offers no screenshot or window list
    without D-Bus calls of its shell, so a window is found by the viewer's own connection."""
    name = "mutter (headless, virtual monitor)"

    @staticmethod
    def missing_tools():
        return [tool for tool in ("mutter", "dbus-run-session") if shutil.which(tool) is None]

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="tintflux-mutter-")
        os.chmod(self.folder, 0o700)
        self.base = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.folder,
                     "HOME": self.folder}
        self.process = subprocess.Popen(
            ["dbus-run-session", "mutter", "--headless", "--wayland", "--no-x11",
             "--virtual-monitor", "1280x1024", "--wayland-display", "wayland-mutter"],
            env=self.base, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        if not wait_for_socket(self.folder, "wayland-mutter", self.process):
            self.__exit__()
            raise RuntimeError("mutter did not start")
        return self

    def user(self):
        return {}

    def env(self, **extra):
        return dict(self.base, WAYLAND_DISPLAY="wayland-mutter", **extra)

    def __exit__(self, *exc):
        os.killpg(self.process.pid, 15)
        self.process.wait(timeout=started.ENDING)
        shutil.rmtree(self.folder, ignore_errors=True)
