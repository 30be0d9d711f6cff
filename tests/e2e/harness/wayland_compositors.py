"""Headless sessions of the Wayland compositors people run on their desktops: sway (wlroots,
pixman, as an unprivileged user, since sway refuses root), GNOME's mutter (a virtual monitor, in
a D-Bus session of its own) and KDE's KWin (a virtual output, in a D-Bus session of its own).
Each lives in a runtime folder of its own and is gone, with that folder, when the session
ends."""

import ast
import json
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

from harness import started
from harness.palette_pace import timed_by_asking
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


def end_group(process):
    """Ends `process` and everything it started in its session, and waits until all are gone:
    a compositor may still write its configuration after the session's own process ended."""
    os.killpg(process.pid, 15)
    process.wait(timeout=started.ENDING)

    def gone():
        try:
            os.killpg(process.pid, 0)
            return False
        except ProcessLookupError:
            return True
    wait_until(gone, started.ENDING, interval=0.05)


def cover_whole(session):
    """A full-screen window (weston-simple-egl, drawn with OpenGL) over every other of the
    session's; killing it uncovers them."""
    return subprocess.Popen(["weston-simple-egl", "-f"], env=session.env(),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, **session.user())


class Sway:
    """sway with one output of 1024 x 768 points at `scale` (a whole number or a fraction). By
    default it tiles a window to the whole output, as people run it; `floating`: windows keep
    the size they ask for, at the output's top left without a border, so that the client area
    is where sway says the window is."""
    name = "sway (wlroots, headless, pixman)"

    def __init__(self, floating=False, scale=1):
        self.floating = floating
        self.scale = scale
        if floating:
            self.name = "sway (wlroots, headless, pixman, floating)"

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
            f.write(f"output HEADLESS-1 resolution {round(1024 * self.scale)}x"
                    f"{round(768 * self.scale)} position 0 0 scale {self.scale}\n")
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
        """(x, y, width, height) of the client area of the window with this title; None while
        there is none."""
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
                r, inside = node["rect"], node["window_rect"]  # the client area in the frame
                return r["x"] + inside["x"], r["y"] + inside["y"], inside["width"], \
                    inside["height"]
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def window_of(self, program, title="WindowEngine", timeout=started.WINDOW_APPEARS):
        return started.wait_for_window(program, lambda: self.window_geometry(title), timeout)

    def minimize(self, title="WindowEngine"):
        """sway minimizes nothing; its scratchpad takes a window off the screen as minimizing
        does."""
        subprocess.run(["swaymsg", f'[title="{title}"] move scratchpad'], env=self._ipc(),
                       **self.user(), check=True, capture_output=True, timeout=60)

    def screenshot(self):
        """(width, height, packed RGB rows) of the whole output in its own pixels, from grim."""
        return self.timed_screenshot()[1]

    def timed_screenshot(self):
        """(when, screenshot): when is the time sway gives the frame it copied (screencopy's
        `ready`, on the monotonic clock), read from grim's protocol log, however long grim took
        to start or to be answered."""
        grim = subprocess.run(["grim", "-s", str(self.scale), "-t", "ppm", "-"],
                              env=self.env(WAYLAND_DEBUG="client"), **self.user(),
                              check=True, capture_output=True, timeout=60)
        ready = re.search(rb"zwlr_screencopy_frame_v1@\d+\.ready\((\d+), (\d+), (\d+)\)",
                          grim.stderr)
        if ready is None:
            raise RuntimeError("grim's log has no screencopy frame ready")
        high, low, nanoseconds = (int(n) for n in ready.groups())
        _, size, _, pixels = grim.stdout.split(b"\n", 3)  # P6, "width height", 255, the rows
        width, height = (int(n) for n in size.split())
        when = (high << 32 | low) + nanoseconds / 1e9
        return when, (width, height, pixels[:3 * width * height])

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=started.ENDING)
        shutil.rmtree(self.folder, ignore_errors=True)


class OnASessionBus:
    """A compositor run as we are, in a D-Bus session of its own (`process`, the session's
    dbus-run-session, leads a process group), on the socket SOCKET of the runtime folder
    `folder`; `base` is a client's environment without the display."""

    def user(self):
        return {}

    def env(self, **extra):
        return dict(self.base, WAYLAND_DISPLAY=self.SOCKET, **extra)

    def __exit__(self, *exc):
        end_group(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)


class Mutter(OnASessionBus):
    """mutter with a 1280 x 1024 virtual monitor. It offers no screenshot or window list
    without D-Bus calls of its shell, so a window is found by the viewer's own connection."""
    name = "mutter (headless, virtual monitor)"
    SOCKET = "wayland-mutter"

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
             "--virtual-monitor", "1280x1024", "--wayland-display", self.SOCKET],
            env=self.base, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        if not wait_for_socket(self.folder, self.SOCKET, self.process):
            self.__exit__()
            raise RuntimeError("mutter did not start")
        return self


class KWin(OnASessionBus):
    """KWin with one virtual output of `width` x `height` points at `scale`, compositing with
    OpenGL (Mesa's software rasterizer where there is no GPU): its screenshot interface is
    there only then. The package gives kwin_wayland a file capability (cap_sys_resource), and
    where a process may not be given it (a container, a test runner's limits) the binary does
    not even start, so the session runs a copy, which carries no capability. Screenshots come through KWin's own D-Bus screenshot interface, which
    writes the raw pixels to a pipe we pass; KWIN_SCREENSHOT_NO_PERMISSION_CHECKS lets a plain
    client ask for them."""
    name = "KDE's KWin (virtual output)"
    SOCKET = "wayland-kwin"

    def __init__(self, width=1024, height=768, scale=1):
        self.size = (width, height)
        self.scale = scale

    @staticmethod
    def missing_tools():
        return [tool for tool in ("kwin_wayland", "dbus-run-session", "gdbus")
                if shutil.which(tool) is None]

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="tintflux-kwin-")
        os.chmod(self.folder, 0o700)
        kwin = os.path.join(self.folder, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)  # the mode, not the capabilities
        self.bus = os.path.join(self.folder, "bus")
        self.base = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.folder,
                     "HOME": self.folder, "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1"}
        # The session's bus is written down for our own D-Bus calls before KWin starts on it.
        start = (f'echo "$DBUS_SESSION_BUS_ADDRESS" > {self.bus} && exec {kwin} --virtual '
                 f'--no-lockscreen --socket {self.SOCKET} --width {self.size[0]} '
                 f'--height {self.size[1]} --scale {self.scale}')
        self.process = subprocess.Popen(["dbus-run-session", "sh", "-c", start], env=self.base,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        if not (wait_for_socket(self.folder, self.SOCKET, self.process) and
                wait_until(lambda: self._screenshots_offered() or self.process.poll() is not None,
                           STARTS) is True and self.process.poll() is None):
            self.__exit__()
            raise RuntimeError("KWin did not start, or offers no screenshots")
        return self

    def _call(self, path, method, *args, pipe=None):
        """KWin's answer to a D-Bus call, as Python values; None where it gives none. With
        `pipe`, the write end of a pipe goes as the call's last argument."""
        command = ["gdbus", "call", "--session", "--dest", "org.kde.KWin", "--object-path", path,
                   "--method", method, *args] + ([str(pipe)] if pipe is not None else [])
        with open(self.bus) as f:
            env = dict(self.base, DBUS_SESSION_BUS_ADDRESS=f.read().strip())
        done = subprocess.run(command, env=env, pass_fds=[pipe] if pipe is not None else [],
                              capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            return None
        # GVariant's text: a tuple of dictionaries of typed values, "<uint32 5>", "<'raw'>".
        text = re.sub(r"<(?:@\S+ |u?int\d+ |byte |double )?(.*?)>(?=[,}])", r"\1",
                      done.stdout.strip())
        return ast.literal_eval(text.replace("true", "True").replace("false", "False"))

    def _screenshots_offered(self):
        return os.path.exists(self.bus) and os.path.getsize(self.bus) > 0 and self._call(
            "/org/kde/KWin/ScreenShot2", "org.freedesktop.DBus.Introspectable.Introspect") \
            is not None

    def _capture(self, method, *args):
        """(metadata, raw pixels) of one of KWin's screenshots."""
        reading, writing = os.pipe()

        def read():
            with os.fdopen(reading, "rb") as pipe:
                return pipe.read()
        with ThreadPoolExecutor(1) as reader:
            pixels = reader.submit(read)
            try:
                answer = self._call("/org/kde/KWin/ScreenShot2",
                                    f"org.kde.KWin.ScreenShot2.{method}", *args, pipe=writing)
            finally:
                os.close(writing)
            return (answer[0] if answer else None), pixels.result()

    def window_geometry(self, title):
        """(x, y, width, height) of the active window if it has this title; None while there is
        none."""
        shot, _ = self._capture("CaptureActiveWindow", "{}")
        if shot is None:
            return None
        info = self._call("/KWin", "org.kde.KWin.getWindowInfo", shot["windowId"])
        if not info or info[0].get("caption") != title:
            return None
        return tuple(round(info[0][key]) for key in ("x", "y", "width", "height"))

    def window_of(self, program, title="WindowEngine", timeout=started.WINDOW_APPEARS):
        return started.wait_for_window(program, lambda: self.window_geometry(title), timeout)

    def minimize(self, title="WindowEngine"):
        """Minimizes the windows with this title, through a script KWin is given on D-Bus (its
        scripting interface loads a file and makes it an object of its own, numbered)."""
        script = os.path.join(self.folder, "minimize.js")
        with open(script, "w") as f:
            f.write(f"for (const window of workspace.clientList())\n"
                    f"  if (window.caption == {json.dumps(title)}) window.minimized = true;\n")
        loaded = self._call("/Scripting", "org.kde.kwin.Scripting.loadScript", script,
                            "tintflux-minimize")
        if loaded is None or self._call(f"/{loaded[0]}", "org.kde.kwin.Script.run") is None:
            raise RuntimeError("KWin did not run the script that minimizes")
        self._call("/Scripting", "org.kde.kwin.Scripting.unloadScript", "tintflux-minimize")

    def timed_screenshot(self):
        """(when, screenshot): KWin's screenshots say nothing of when their frame was drawn,
        so each is timed by the asking (palette_pace.timed_by_asking)."""
        return timed_by_asking(self.screenshot)()

    def screenshot(self):
        """(width, height, packed RGB rows) of the whole output in its own pixels."""
        shot, raw = self._capture("CaptureWorkspace", "{'native-resolution': <true>}")
        width, height, stride = shot["width"], shot["height"], shot["stride"]
        rows = b"".join(raw[y * stride:y * stride + 4 * width] for y in range(height))
        rgb = bytearray(3 * width * height)  # from QImage's 32-bit pixels: B, G, R, A in memory
        rgb[0::3], rgb[1::3], rgb[2::3] = rows[2::4], rows[1::4], rows[0::4]
        return width, height, bytes(rgb)
