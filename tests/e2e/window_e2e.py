#!/usr/bin/env python3
"""The window engine's probe program as a user meets it, in a private X server: the window at its
place with its client size, keys as characters, the ways of closing it, a second copy while the
first runs, and a session without any display."""

import ctypes
import ctypes.util
import os
import signal
import subprocess
import time
import unittest

from harness import driver, xsession
from harness.waiting import wait_until

PARSER = driver.parser(__doc__)
PARSER.add_argument("--probe", required=True, help="the built window_probe program")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
PROBE = OPTIONS.probe


WHITE = (255, 255, 255)
PROBE_COLOUR = (0x90, 0x60, 0x30)  # what the probe paints on every tick


def cover_briefly(display_name, x, y, width, height):
    """Maps a black window of another client over the area, then takes it away again, as a
    window dragged across ours would."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                        ctypes.c_ulong, ctypes.c_ulong]
    for name in ("XMapRaised", "XDestroyWindow"):
        getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    try:
        cover = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), x, y, width,
                                        height, 0, 0, 0)
        x11.XMapRaised(display, cover)
        x11.XSync(display, 0)
        time.sleep(0.3)
        x11.XDestroyWindow(display, cover)
        x11.XSync(display, 0)
    finally:
        x11.XCloseDisplay(display)


def colours(shot):
    width, height, pixels = shot
    return {tuple(pixels[i:i + 3]) for i in range(0, 3 * width * height, 3)}


def start_probe(env, *args):
    # SIGINT as a user's terminal delivers it, even when the test runner ignores it.
    return subprocess.Popen([PROBE, *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            text=True,
                            preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))


class ProbeInXvfb(unittest.TestCase):
    def setUp(self):
        self.x = xsession.Xvfb(1024, 768).__enter__()
        self.probe = start_probe(self.x.env())
        self.window = self.x.find_window("WindowEngine")
        self.assertIsNotNone(self.window, "the window never appeared")

    def tearDown(self):
        if self.probe.poll() is None:
            self.probe.kill()
        self.probe.communicate(timeout=10)
        self.x.__exit__(None, None, None)

    def expect_clean_end(self):
        """The probe's report lines once it has ended with 0 and nothing on stderr."""
        out, err = self.probe.communicate(timeout=10)
        self.assertEqual(self.probe.returncode, 0)
        self.assertEqual(err, "")
        lines = out.splitlines()
        self.assertEqual(lines[0], "window created")
        self.assertRegex(lines[-1], r"^ticks \d+$")
        return lines

    def test_client_area_of_319_by_239_at_its_place(self):
        # Without a window manager the whole screen is usable: the full-screen client area is
        # 1024 x (768 - 19), the frame's outer corner lies 67 left of and 41 above its centre,
        # and the client area 4 right of and 23 below that corner.
        centre_x, centre_y = 1024 // 2, (768 - 19) // 2
        self.assertEqual(self.x.geometry(self.window),
                         (centre_x - 67 + 4, centre_y - 41 + 23, 319, 239))

    def wait_for_colours(self, expected, timeout=10.0):
        shown = wait_until(lambda: colours(self.x.screenshot(self.window)), timeout,
                           until=lambda seen: seen == expected)
        self.assertTrue(shown == expected, f"the window shows {shown}")

    def test_ticks_paint_the_client_area(self):
        self.wait_for_colours({PROBE_COLOUR})

    def test_picture_comes_back_after_the_window_was_covered(self):
        # The idle probe never paints after the white background of its first WM_PAINT: only
        # the display's own repaint on exposure can bring the picture back.
        self.probe.kill()
        self.probe.communicate(timeout=10)
        self.probe = start_probe(self.x.env(), "idle")
        self.window = self.x.find_window("WindowEngine")
        x, y, width, height = self.x.geometry(self.window)
        self.wait_for_colours({WHITE})
        cover_briefly(self.x.display, x - 10, y - 10, width + 20, height + 20)
        self.wait_for_colours({WHITE}, timeout=2.0)

    def test_keys_that_give_characters_arrive_as_one_wm_char_each(self):
        keys = ["a", "Z", "5", "space", "period", "Return", "Escape", "BackSpace", "Tab",
                "ctrl+c", "Left", "Up", "F1", "Shift_L", "Control_L", "alt+a", "alt+Return",
                "b"]
        # Real key events to the focused window, as from a keyboard.
        self.x.run("xdotool", "windowfocus", "--sync", str(self.window))
        self.x.run("xdotool", "key", "--delay", "20", *keys)
        # And events sent to the window itself.
        self.x.type_keys(self.window, "x", "Right", "F5", "KP_Enter")
        self.x.close_window(self.window)
        lines = self.expect_clean_end()
        chars = [int(line.split()[1]) for line in lines if line.startswith("char ")]
        self.assertEqual(chars, [97, 90, 53, 32, 46, 13, 27, 8, 9, 3, 98, 120, 13])
        self.assertNotEqual(lines[-1], "ticks 0", "the 10 ms timer ticked meanwhile")

    def test_delete_window_request_ends_the_program_with_0(self):
        self.x.close_window(self.window)
        self.expect_clean_end()

    def test_termination_signals_end_the_program_with_0(self):
        self.probe.send_signal(signal.SIGTERM)
        self.expect_clean_end()
        self.probe = start_probe(self.x.env())
        self.window = self.x.find_window("WindowEngine")
        self.assertIsNotNone(self.window)
        self.probe.send_signal(signal.SIGINT)
        self.expect_clean_end()

    def test_second_copy_ends_at_once_without_a_window(self):
        second = start_probe(self.x.env())
        out, err = second.communicate(timeout=10)
        self.assertEqual((second.returncode, out, err), (0, "window none\nticks 0\n", ""))
        found = self.x.run("xdotool", "search", "--name", "^WindowEngine$").stdout.split()
        self.assertEqual(found, [str(self.window)])
        self.assertIsNone(self.probe.poll(), "the first copy runs on")


class ProbeWithoutDisplay(unittest.TestCase):
    def test_one_line_on_stderr_and_exit_1(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        probe = start_probe(env)
        out, err = probe.communicate(timeout=30)
        self.assertEqual(probe.returncode, 1)
        self.assertEqual(out, "")
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn("no display", err)


if __name__ == "__main__":
    needs_x = not UNITTEST_ARGS or any(name.startswith(ProbeInXvfb.__name__)
                                       for name in UNITTEST_ARGS)
    if needs_x:
        driver.fail_without(xsession.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
