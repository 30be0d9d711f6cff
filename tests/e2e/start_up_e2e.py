#!/usr/bin/env python3
"""The viewer where its start and its end are hard: a second copy however its display is
named, a hang-up during saves, a file-size limit, a standard output that takes nothing, an X
server that goes away and a Wayland compositor without a seat, without desktop windows, without
shared memory where it draws no window frames, or without surfaces."""

import os
import resource
import signal
import subprocess
import tempfile
import time
import unittest

from harness import driver, programs, started, weston_session, xsession
from harness.hidden_globals import hiding
from harness.waiting import wait_until

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--seat-module", help="weston_test_seat.so, for the case of a full-screen "
                                          "shell (left out without it)")
PARSER.add_argument("--hidden-globals", help="hidden_globals.so, for the cases of globals hidden "
                                             "from the viewer (left out without it)")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SEAT_MODULE = OPTIONS.viewer, OPTIONS.render, OPTIONS.seat_module
HIDDEN_GLOBALS = OPTIONS.hidden_globals
PICTURE_NAME = "tintflux.bmp"


class PictureFolder(unittest.TestCase):
    """Every viewer saves into a folder of the test's own."""

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.picture = os.path.join(self.folder, PICTURE_NAME)

    def start(self, session, env=None, **options):
        """The viewer started in `session` and the window it shows there."""
        return started.start(self, session, [VIEWER, "--picture", self.picture], env=env,
                             **options)


class OneCopyPerDisplay(PictureFolder):
    def test_every_name_of_the_display_and_any_runtime_folder_find_the_first_copy(self):
        runtime = tempfile.TemporaryDirectory()
        self.addCleanup(runtime.cleanup)
        with xsession.Xvfb() as x:
            first, window = self.start(x)
            number = x.display.lstrip(":")
            seconds = {
                "screen number": x.env(DISPLAY=f":{number}.0"),
                "unix: form": x.env(DISPLAY=f"unix:{number}"),
                "unix: form and screen": x.env(DISPLAY=f"unix:{number}.0"),
                "another runtime folder": x.env(XDG_RUNTIME_DIR=runtime.name),
            }
            for what, env in seconds.items():
                with self.subTest(what):
                    second = subprocess.run([VIEWER, "--picture", self.picture], env=env,
                                            capture_output=True, timeout=30)
                    self.assertEqual((second.returncode, second.stderr), (0, b""))
                    found = x.run("xdotool", "search", "--name", "^WindowEngine$").stdout.split()
                    self.assertEqual(found, [str(window)], "only the first copy's window")
            self.assertIsNone(first.poll(), "the first copy runs on")

    def test_a_copy_on_another_display_runs(self):
        with xsession.Xvfb() as x, xsession.Xvfb() as other:
            self.start(x)
            self.start(other, other.env(DISPLAY=other.display + ".0"))


@unittest.skipIf(not SEAT_MODULE, "needs --seat-module")
class OneCopyPerCompositor(PictureFolder):
    def test_the_compositors_socket_by_its_path_and_another_runtime_folder_finds_the_first(self):
        runtime = tempfile.TemporaryDirectory()
        self.addCleanup(runtime.cleanup)
        with weston_session.WestonHeadless(SEAT_MODULE) as weston:
            self.start(weston)
            socket = os.path.join(weston.runtime, weston.socket)
            second = subprocess.run(
                [VIEWER, "--picture", self.picture],
                env=weston.env(WAYLAND_DISPLAY=socket, XDG_RUNTIME_DIR=runtime.name),
                capture_output=True, timeout=30)
            self.assertEqual((second.returncode, second.stderr), (0, b""))


class SignalsAndLimits(PictureFolder):
    @classmethod
    def setUpClass(cls):
        cls.renders = programs.Renders(RENDER, 200)

    @classmethod
    def tearDownClass(cls):
        cls.renders.cleanup()

    def saved_pictures(self):
        return {self.renders.press(press) for press in range(1, 201)}

    def test_a_hang_up_during_saves_is_a_close_that_leaves_one_whole_picture(self):
        valid = self.saved_pictures()
        for attempt in range(5):
            with self.subTest(attempt=attempt), xsession.Xvfb() as x:
                viewer, window = self.start(x)
                typist = subprocess.Popen(
                    ["xdotool", "type", "--window", str(window), "--delay", "1", "q" * 200],
                    env=x.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.addCleanup(programs.stop, typist)
                self.assertTrue(wait_until(lambda: os.path.exists(self.picture), 30, 0.01),
                                "nothing was saved")
                time.sleep(0.05 * attempt)
                viewer.send_signal(signal.SIGHUP)
                self.assertEqual(viewer.ended_cleanly(), (0, ""))
                self.assertEqual(os.listdir(self.folder), [PICTURE_NAME], "nothing left beside it")
                with open(self.picture, "rb") as f:
                    self.assertIn(f.read(), valid)
                os.remove(self.picture)

    def test_a_file_size_limit_is_a_failed_save_said_once(self):
        limit = 40 * 1024  # about half a picture
        with xsession.Xvfb() as x:
            viewer, window = self.start(x, preexec_fn=lambda: resource.setrlimit(
                resource.RLIMIT_FSIZE, (limit, limit)))
            for key in ("a", "b"):
                x.type_keys(window, key)
            time.sleep(1)
            self.assertIsNone(viewer.poll(), "the viewer runs on")
            x.close_window(window)
            self.assertEqual(viewer.ended_cleanly(),
                             (0, f"tintflux: cannot save the picture to {self.picture}: "
                                 "File too large\n"))
        self.assertEqual(os.listdir(self.folder), [], "no temporary left behind")

    def test_an_x_server_that_goes_away_ends_the_viewer_with_one_line(self):
        x = xsession.Xvfb()
        with x:
            viewer, _ = self.start(x)
        code, stderr = viewer.wait(), viewer.stderr()
        self.assertEqual(code, 1)
        self.assertEqual(len(stderr.splitlines()), 1, stderr)


    def test_a_window_the_x_server_cannot_make_ends_the_viewer_with_one_line(self):
        with xsession.Xvfb() as x:
            # SDL asks for a visual the server does not have, and makes no window.
            env = dict(x.env(), SDL_VIDEO_X11_WINDOW_VISUALID="0x7fffffff")
            with started.Started([VIEWER, "--picture", self.picture], env=env) as viewer:
                code, stderr = viewer.wait(), viewer.stderr()
        self.assertEqual(code, 1, stderr)
        self.assertRegex(stderr, r"^tintflux: cannot open the window: [^\n]+\n$")
        self.assertFalse(os.path.exists(self.picture))


class StandardOutput(unittest.TestCase):
    def test_output_that_cannot_be_written_is_an_error(self):
        with open("/dev/full", "wb") as full:
            outputs = {"a full device": {"stdout": full},
                       "a closed descriptor": {"preexec_fn": lambda: os.close(1)}}
            for option in ("--help", "--version"):
                for what, redirect in outputs.items():
                    with self.subTest(option=option, output=what):
                        run = subprocess.run([VIEWER, option], stderr=subprocess.PIPE,
                                             timeout=30, **redirect)
                        self.assertEqual(run.returncode, 1)
                        self.assertRegex(run.stderr.decode(),
                                         r"^tintflux: cannot write to the standard output: "
                                         r"[^\n]+\n$")
        for option in ("--help", "--version"):
            run = subprocess.run([VIEWER, option], capture_output=True, timeout=30)
            self.assertEqual((run.returncode, run.stderr), (0, b""))
            self.assertTrue(run.stdout.startswith(b"tintflux") or b"usage" in run.stdout.lower())


class CompositorsWithoutWhatWindowsNeed(PictureFolder):
    def run_on_weston(self, *arguments, hidden=()):
        """(exit code, standard error) of the viewer on a Weston started with `arguments`, the
        globals `hidden` kept from the viewer."""
        with tempfile.TemporaryDirectory() as session:
            runtime = os.path.join(session, "runtime")
            os.mkdir(runtime, 0o700)
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
            env["XDG_RUNTIME_DIR"] = runtime
            with open(os.path.join(session, "weston.log"), "w+") as log:
                weston = subprocess.Popen(
                    ["weston", "--backend=headless-backend.so", "--use-pixman", "--idle-time=0",
                     "--socket=wayland-bare", *arguments],
                    env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
                try:
                    socket = os.path.join(runtime, "wayland-bare")
                    self.assertTrue(wait_until(lambda: os.path.exists(socket)
                                               or weston.poll() is not None, 60)
                                    and os.path.exists(socket), "Weston did not start")
                    client = dict(env, WAYLAND_DISPLAY="wayland-bare")
                    if hidden:
                        client = hiding(client, HIDDEN_GLOBALS, everywhere=hidden)
                    with started.Started([VIEWER, "--picture", self.picture],
                                         env=client) as viewer:
                        return viewer.wait(), viewer.stderr()
                finally:
                    programs.stop(weston)

    def test_one_line_and_exit_1_instead_of_a_crash(self):
        cases = [("no seat", (), (), "wl_seat")]
        if SEAT_MODULE:
            seat = f"--modules={os.path.abspath(SEAT_MODULE)}"
            cases.append(("a full-screen shell", ("--shell=fullscreen-shell.so", seat), (),
                          "xdg_wm_base"))
            if HIDDEN_GLOBALS:
                # Weston draws no window frames: libdecor would, in shared memory.
                cases += [("no shared memory", (seat,), ("wl_shm",), "wl_shm"),
                          ("no surfaces", (seat,), ("wl_compositor",), "wl_compositor")]
        for what, arguments, hidden, missing in cases:
            with self.subTest(what):
                code, stderr = self.run_on_weston(*arguments, hidden=hidden)
                self.assertEqual(code, 1, stderr)
                self.assertRegex(stderr, rf"^tintflux: [^\n]*offers no {missing}[^\n]*\n$")
                self.assertFalse(os.path.exists(self.picture))

    def test_without_a_runtime_folder_the_compositor_is_not_asked_and_one_line_says_so(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR")}
        with tempfile.TemporaryDirectory() as folder:
            for what, runtime in (("unset", None), ("not a folder", os.path.join(folder, "none"))):
                with self.subTest(what):
                    with started.Started(
                            [VIEWER, "--picture", self.picture],
                            env=dict(env, WAYLAND_DISPLAY="wayland-0",
                                     **({"XDG_RUNTIME_DIR": runtime} if runtime else {}))
                    ) as viewer:
                        code, stderr = viewer.wait(), viewer.stderr()
                    self.assertEqual(code, 1, stderr)
                    self.assertRegex(stderr, r"^tintflux: [^\n]*XDG_RUNTIME_DIR[^\n]*\n$")


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools() + weston_session.missing_tools())
    driver.run_tests(UNITTEST_ARGS, verbosity=2)
