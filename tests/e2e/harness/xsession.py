"""A private X server for end-to-end tests, and what a test does in it as a user would: find a
window, read its geometry, take a screenshot, type keys and ask the window to close; and a plain
window of the test's own, as a screensaver daemon makes one."""

import ctypes
import ctypes.util
import os
import random
import re
import shlex
import shutil
import subprocess
import tempfile

from harness import started
from harness.waiting import DEADLINE, wait_until

REQUIRED_TOOLS = ("Xvfb", "xdotool", "xwininfo", "import")
WINDOW_MANAGER_TOOLS = ("openbox", "wmctrl", "xprop")


def missing_tools(*more):
    return [tool for tool in REQUIRED_TOOLS + more if shutil.which(tool) is None]


# Where the sessions' display numbers are drawn from; X servers a user runs take the low ones.
DISPLAY_NUMBERS = (100, 30000)


class Xvfb:
    """An X server on a free display number, stopped on exit. Its clients get a runtime folder
    of the session's own (XDG_RUNTIME_DIR), where the viewer keeps its lock."""

    def __init__(self, width=1024, height=768, dpi=None):
        self.size = (width, height)
        self.dpi = dpi
        self.process = None
        self.display = None

    def __enter__(self):
        # A number drawn at random, not the lowest free one: a viewer of a session that just
        # ended may still hold its lock for a moment, and the lock goes by the display's number.
        for number in random.sample(range(DISPLAY_NUMBERS[0], DISPLAY_NUMBERS[1]), 20):
            if self._start(number):
                break
        else:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        self.runtime = tempfile.TemporaryDirectory(prefix="tintflux-runtime-")
        return self

    def _start(self, number):
        """Whether an X server now runs on `number` (it does not when another has it). It never
        resets: by default an X server resets whenever its last client leaves, and drops a
        client that connects meanwhile, so a viewer that connected just as the test's last
        xdotool (or dbus-launch) left ended at once, unable to open the display; the busier the
        machine, the longer the reset and the likelier that was."""
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", f":{number}", "-displayfd", str(write_end), "-noreset", "-screen", "0",
             f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp",
             *(["-dpi", str(self.dpi)] if self.dpi else [])],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            started = pipe.readline().strip() == str(number)
        if not started:
            self.process.wait(timeout=10)
        return started

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.runtime.cleanup()

    def env(self, **extra):
        # No session bus: in an X server without one, libdbus starts one for the first program
        # that asks (dbus-launch, bound to the display), its socket in /tmp, outside the test's
        # own folders, and its daemon living on until the server ends.
        env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime.name,
                   DBUS_SESSION_BUS_ADDRESS="disabled:")
        env.update(extra)
        return env

    def run(self, *args, check=True):
        return subprocess.run(args, env=self.env(), check=check, capture_output=True,
                              text=True, timeout=60)

    def visible_windows(self, title):
        """The ids of the visible windows with exactly this title."""
        return [int(found) for found in self.run("xdotool", "search", "--onlyvisible", "--name",
                                                 f"^{title}$", check=False).stdout.split()]

    def find_window(self, title, timeout=60.0):
        """The id of the visible window with exactly this title, or None."""
        found = wait_until(lambda: self.visible_windows(title), timeout)
        return found[0] if found else None

    def window_of(self, program, title="WindowEngine", timeout=started.WINDOW_APPEARS):
        """The id of the visible window with this title that `program` (a harness.started
        program) makes; see started.wait_for_window."""
        return started.wait_for_window(program, lambda: self.visible_windows(title), timeout,
                                       lambda: self.session_state(title))[0]

    def session_state(self, title):
        """What a failure to find a window says of the session: the windows of that title that
        are there but not visible, and the window manager's state."""
        hidden = self.run("xdotool", "search", "--name", f"^{title}$", check=False).stdout.split()
        return f"; windows titled {title} not visible: {hidden or 'none'}"

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        info = self.run("xwininfo", "-id", str(window)).stdout
        field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def wait_for_geometry(self, window, wanted, timeout=DEADLINE):
        """The window's client geometry once `wanted(geometry)` holds, or the last one seen."""
        return wait_until(lambda: self.geometry(window), timeout, until=wanted)

    def screenshot(self, window):
        """(width, height, bytes) of the window's pixels as packed RGB rows, top row first."""
        # A server that a test keeps stopping, on a busy machine, may take minutes.
        data = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"],
                              env=self.env(), check=True, capture_output=True,
                              timeout=300).stdout
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        width, height = int(match.group(1)), int(match.group(2))
        return width, height, data[match.end():match.end() + 3 * width * height]

    def type_keys(self, window, *keys):
        self.run("xdotool", "key", "--window", str(window), "--delay", "0", *keys)

    def type_text(self, window, text, delay_ms=0):
        self.run("xdotool", "type", "--window", str(window), "--delay", str(delay_ms), text)

    def close_window(self, window):
        """Asks the window to close as a window manager's close button does: WM_DELETE_WINDOW."""
        send_delete_window(self.display, window)


class Openbox(Xvfb):
    """A private X server with the Openbox window manager, as a user's desktop has one: windows
    are framed, and maximized, resized, minimized and closed through the window manager."""

    def __enter__(self):
        super().__enter__()
        # Ready once it runs its start-up command: that comes after it has set itself up and
        # taken the windows already there, just before it handles the first requests. On a busy
        # machine a window mapped while it was still setting up (after it had said it manages
        # the screen, which is all that wmctrl -m sees) was seen to stay unmapped for good.
        ready = os.path.join(self.runtime.name, "openbox-started")
        self.manager = started.Started(["openbox", "--sm-disable", "--startup",
                                        shlex.join(["touch", ready])], env=self.env())
        managing = wait_until(lambda: self.manager.poll() is not None or os.path.exists(ready))
        if not managing or self.manager.poll() is not None:
            state = self.manager.state()
            self.__exit__(None, None, None)
            raise RuntimeError(f"Openbox did not start: {state}")
        return self

    def __exit__(self, *exc):
        if getattr(self, "manager", None) is not None:
            self.manager.terminate()
            self.manager.wait()
            self.manager.stop()
        super().__exit__(*exc)

    def session_state(self, title):
        return f"{super().session_state(title)}; openbox {self.manager.state()}"

    def wmctrl(self, window, *args):
        self.run("wmctrl", "-i", "-r", str(window), *args)

    def frame_extents(self, window):
        """(left, right, top, bottom) of the frame the window manager drew around the window."""
        out = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS").stdout
        found = re.findall(r"-?\d+", out.split("=", 1)[-1]) if "=" in out else []
        return tuple(int(v) for v in found) if len(found) == 4 else None

    def state(self, window):
        """The window's _NET_WM_STATE atoms, such as _NET_WM_STATE_FULLSCREEN."""
        out = self.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout
        return set(re.findall(r"_NET_WM_STATE_\w+", out))

    def maximize(self, window):
        self.wmctrl(window, "-b", "add,maximized_vert,maximized_horz")

    def restore(self, window):
        self.wmctrl(window, "-b", "remove,maximized_vert,maximized_horz")

    def resize(self, window, width, height):
        """Asks the window manager for this client size, as dragging the frame would give."""
        self.wmctrl(window, "-e", f"0,-1,-1,{width},{height}")

    def minimize(self, window):
        self.run("xdotool", "windowminimize", str(window))

    def activate(self, window):
        self.run("xdotool", "windowactivate", "--sync", str(window), check=False)

    def close_through_manager(self, window):
        """The window manager's close: what its title bar's close button does."""
        self.run("wmctrl", "-i", "-c", str(window))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def _x11():
    """libX11, with the prototypes of the calls made here."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    for name in ("XMapRaised", "XDestroyWindow"):
        getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint,
                                  ctypes.c_uint]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def _open(x11, display_name):
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    return display


def send_delete_window(display_name, window):
    x11 = _x11()
    display = _open(x11, display_name)
    try:
        event = _Event()
        client_message = 33
        event.client.type = client_message
        event.client.window = window
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class PlainWindow:
    """A plain window of the test's own, as a screensaver daemon makes one for its programs:
    white, so that anything a program leaves undrawn shows. It lives while its connection
    does (until close())."""

    def __init__(self, display_name, width, height, x=0, y=0):
        self.x11 = _x11()
        self.display = _open(self.x11, display_name)
        self.size = (width, height)
        self.id = self.x11.XCreateSimpleWindow(self.display,
                                               self.x11.XDefaultRootWindow(self.display),
                                               x, y, width, height, 0, 0, 0xFFFFFF)
        self.x11.XMapRaised(self.display, self.id)
        self.x11.XSync(self.display, 0)

    def resize(self, width, height):
        self.size = (width, height)
        self.x11.XResizeWindow(self.display, self.id, width, height)
        self.x11.XSync(self.display, 0)

    def destroy(self):
        self.x11.XDestroyWindow(self.display, self.id)
        self.x11.XSync(self.display, 0)

    def close(self):
        self.x11.XCloseDisplay(self.display)
