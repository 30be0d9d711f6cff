#!/usr/bin/env python3
"""The viewer on the Wayland compositors people run on their desktops, each headless: sway
(wlroots' pixman renderer, as an unprivileged user), GNOME's mutter (a virtual monitor) and
KDE's KWin (a virtual output). On each the picture goes out through our own shared-memory
buffers with no OpenGL, EGL or Mesa driver library in the process, in at most 24 MiB of resident
memory, and SIGTERM ends the viewer cleanly. Where the compositor gives a screenshot (sway
through grim, KWin through its D-Bus screenshot interface), the window shows pattern 0 exactly at
scale 1 and its colours cycle at 100 ± 2 palette steps a second (timed by the frames sway
copied, over 3 s; KWin's screenshots, which carry no time, by the asking, over 8 s); covered
whole or minimized, under sway and KWin it wakes at most 3 times a second. Offered no wl_shm,
the viewer says so in one line and SDL's renderer shows the exact picture. A compositor that is not installed or cannot start here is
skipped, saying why."""

import os
import shutil
import tempfile
import time
import unittest

from harness import driver, programs, shots, started
from harness.bmp import Bmp
from harness.cycling import matching_rotation
from harness.fitted import PICTURE_SIZE
from harness.hidden_globals import hiding
from harness.mapped_files import graphics_libraries, mapped, resident_kib, sanitized
from harness.palette_pace import window_steps_per_second
from harness.patterns import PATTERN_COUNT
from harness.waiting import wait_until
from harness.wake_ups import wake_ups_a_second
from harness.wayland_compositors import KWin, Mutter, Sway, cover_whole

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
PARSER.add_argument("--screenshots", help="a folder for the screenshots, for a person to see")
PARSER.add_argument("--hidden-globals", required=True,
                    help="hidden_globals.so, preloaded to hide globals from the viewer")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER, SCREENSHOTS = OPTIONS.viewer, OPTIONS.render, OPTIONS.screenshots
HIDDEN_GLOBALS = OPTIONS.hidden_globals

PRESENTS = 120.0  # seconds the viewer may take to put its buffers up on a busy machine
RESIDENT_KIB = 24 * 1024  # as light as on X11; the GL stack alone took 65 MiB
PACE_SECONDS = 3.0  # at least this long from the first screenshot of the pace to the last
# The same where the screenshots are timed by the asking: long against how late one comes back.
PACE_BY_ASKING_SECONDS = 8.0
SETTLES = 2.0  # seconds for a window to be covered or minimized on a busy machine
WAKES_OVER = 4.0  # seconds the wake-ups are counted over
UNSEEN_WAKES = 3  # a second, of a window nothing of which can be seen: it wakes twice
SAID_WITHOUT_SHARED_MEMORY = ("tintflux: the Wayland compositor offers no wl_shm; SDL's renderer "
                              "shows the picture\n")


class OnACompositor:
    """What every compositor's test does; `compositor` makes the session."""

    def start_viewer(self, session):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        os.chmod(folder.name, 0o777)  # the viewer may run as another user
        self.picture = os.path.join(folder.name, "tintflux.bmp")
        # In a sanitized build: the Wayland stack's own libraries leave allocations behind at
        # exit that are none of ours; the X11 tests check ours.
        env = session.env(ASAN_OPTIONS="detect_leaks=0")
        return started.Started([VIEWER, "--picture", self.picture], env=env, **session.user())

    def open_session(self):
        missing = self.compositor.missing_tools()
        if missing:
            self.skipTest(f"{self.compositor.name}: {', '.join(missing)} not installed")
        try:
            session = self.compositor.__enter__()
        except RuntimeError as reason:
            self.skipTest(f"{self.compositor.name} cannot start here: {reason}")
        self.addCleanup(session.__exit__, None, None, None)
        return session

    def wait_for_our_buffers(self, viewer):
        """Once our presenter's buffers are mapped, the window is made and shown through them."""
        self.assertTrue(
            wait_until(lambda: viewer.running() and
                       any("memfd:tintflux-picture" in name for name in mapped(viewer.pid)),
                       PRESENTS, interval=0.1),
            f"the viewer never mapped its buffers: {viewer.state()}")

    def expect_the_exact_picture_cycling(self, session, window, start):
        """The window shows `start` exactly through a rotation of its palette, and then through
        another."""
        client = lambda: shots.crop(session.screenshot(), *window)
        first = wait_until(lambda: matching_rotation(client(), start), PRESENTS, interval=0.1,
                           until=lambda n: n is not None)
        self.assertIsNotNone(first, "the window does not show pattern 0 through a rotation")
        later = wait_until(lambda: matching_rotation(client(), start), PRESENTS, interval=0.1,
                           until=lambda n: n is not None and n != first)
        self.assertIsNotNone(later, "the colours did not move")

    def expect_no_opengl_and_clean_end(self, viewer):
        self.assertEqual(graphics_libraries(viewer.pid), set())
        if not sanitized(viewer.pid):
            self.assertLessEqual(resident_kib(viewer.pid), RESIDENT_KIB)
        started.close_and_expect_clean_exit(self, viewer)


class ShowsTheExactPicture(OnACompositor):
    """For a compositor that gives screenshots and window geometry."""

    @classmethod
    def setUpClass(cls):
        cls.renders = programs.Renders(RENDER, PATTERN_COUNT)

    @classmethod
    def tearDownClass(cls):
        cls.renders.cleanup()

    def test_exact_picture_cycles_without_opengl_and_ends_on_sigterm(self):
        session = self.open_session()
        viewer = self.start_viewer(session)
        self.addCleanup(viewer.stop)
        window = session.window_of(viewer)
        self.assertEqual(window[2:], (319, 239))
        self.wait_for_our_buffers(viewer)
        start = Bmp(self.renders.press(PATTERN_COUNT))  # pattern 0 with its fresh palette
        self.expect_the_exact_picture_cycling(session, window, start)
        self.assertAlmostEqual(window_steps_per_second(session, window, start, self.pace_seconds),
                               100, delta=2, msg="palette steps a second")
        shots.save_png(session.screenshot(), SCREENSHOTS, f"{self.screenshot_name}-window")
        self.expect_no_opengl_and_clean_end(viewer)


    def test_wakes_at_most_three_times_a_second_covered_or_minimized(self):
        """Covered whole by a full-screen window, the compositor shows nothing of the viewer's
        window: sway holds its frame callbacks, KWin answers them but, not repainting, keeps
        the buffer the last picture replaced. Uncovered, the colours move again. Minimized:
        sway's scratchpad, KWin through a script."""
        if shutil.which("weston-simple-egl") is None:
            self.skipTest("weston-simple-egl, the covering window, is not installed")
        session = self.open_session()
        viewer = self.start_viewer(session)
        self.addCleanup(viewer.stop)
        window = session.window_of(viewer)
        self.wait_for_our_buffers(viewer)
        cover = cover_whole(session)
        self.addCleanup(cover.wait)
        self.addCleanup(cover.kill)
        time.sleep(SETTLES)
        covered = wake_ups_a_second(viewer.pid, WAKES_OVER)
        cover.kill()
        self.expect_the_exact_picture_cycling(session, window, Bmp(programs.start_picture(RENDER)))
        session.minimize()
        time.sleep(SETTLES)
        minimized = wake_ups_a_second(viewer.pid, WAKES_OVER)
        self.assertLessEqual(covered, UNSEEN_WAKES, "wake-ups a second, covered")
        self.assertLessEqual(minimized, UNSEEN_WAKES, "wake-ups a second, minimized")
        started.close_and_expect_clean_exit(self, viewer)


class ViewerOnSway(ShowsTheExactPicture, unittest.TestCase):
    compositor = Sway(floating=True)
    screenshot_name = "sway"
    pace_seconds = PACE_SECONDS  # timed by the frames sway copied


class ViewerOnKWin(ShowsTheExactPicture, unittest.TestCase):
    compositor = KWin()
    screenshot_name = "kwin"
    pace_seconds = PACE_BY_ASKING_SECONDS


class WithoutSharedMemoryOfItsOwn(OnACompositor, unittest.TestCase):
    """Where the viewer is offered no wl_shm, it says so in one line and SDL's renderer shows the
    picture. The graphics driver still draws through wl_shm here, standing in for a GPU's
    buffers: sway draws window frames itself, so no libdecor needs shared memory."""
    compositor = Sway(floating=True)

    @classmethod
    def setUpClass(cls):
        cls.start_picture = Bmp(programs.start_picture(RENDER))

    def test_one_line_then_the_exact_picture_cycles_through_sdls_renderer(self):
        session = self.open_session()
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        os.chmod(folder.name, 0o777)  # the viewer runs as sway's user
        env = hiding(session.env(ASAN_OPTIONS="detect_leaks=0"), HIDDEN_GLOBALS,
                     from_program=("wl_shm",))
        viewer = started.Started([VIEWER, "--picture", os.path.join(folder.name, "p.bmp")],
                                 env=env, **session.user())
        self.addCleanup(viewer.stop)
        window = session.window_of(viewer)
        self.assertEqual(window[2:], (319, 239))
        self.expect_the_exact_picture_cycling(session, window, self.start_picture)
        self.assertNotEqual(graphics_libraries(viewer.pid), set(), "not SDL's renderer")
        viewer.terminate()
        self.assertEqual(viewer.ended_cleanly(), (0, SAID_WITHOUT_SHARED_MEMORY))


class TiledOnSway(OnACompositor, unittest.TestCase):
    """sway tiles the window to the whole output, as people run it: the program's client area is
    the tile, the picture at its top left and white beyond it, in every picture the two buffers
    take turns to show."""
    compositor = Sway()

    @classmethod
    def setUpClass(cls):
        cls.start_picture = Bmp(programs.start_picture(RENDER))

    def test_white_beyond_the_cycling_picture(self):
        session = self.open_session()
        viewer = self.start_viewer(session)
        self.addCleanup(viewer.stop)
        left, top, width, height = session.window_of(viewer)
        self.assertGreater((width, height), PICTURE_SIZE)
        self.wait_for_our_buffers(viewer)
        seen = set()
        for _ in range(8):
            shot = shots.crop(session.screenshot(), left, top, width, height)
            picture = shots.crop(shot, 0, 0, *PICTURE_SIZE)
            seen.add(wait_until(lambda: matching_rotation(picture, self.start_picture), 0.0))
            beside = shots.crop(shot, PICTURE_SIZE[0], 0, width - PICTURE_SIZE[0], height)[2]
            below = shots.crop(shot, 0, PICTURE_SIZE[1], width, height - PICTURE_SIZE[1])[2]
            self.assertEqual(beside.count(255), len(beside), "not white right of the picture")
            self.assertEqual(below.count(255), len(below), "not white below the picture")
        shots.save_png(session.screenshot(), SCREENSHOTS, "sway-tiled")
        self.assertNotIn(None, seen, "a screenshot did not show pattern 0 through a rotation")
        self.assertGreater(len(seen), 1, "the colours did not move")
        self.expect_no_opengl_and_clean_end(viewer)


class SharpAtEveryOutputScale(OnACompositor, unittest.TestCase):
    """On an output of whole scale N each picture pixel is N x N pixels of one colour; on one of
    fractional scale (sway 1.7 sizes the buffer through wp_viewporter; KWin 5.27 also offers
    wp_fractional_scale_v1) it is a block of the largest whole number of the output's pixels
    that fits, centred on black: never a pixel the compositor smoothed."""
    # (compositor, output scale, viewer's options, window's points, picture pixels shown: the
    # client area sway gives the window, which full screen keeps)
    CASES = [("sway", 2, (), (319, 239), (319, 239)),
             ("sway", 1.5, (), (319, 239), (319, 239)),
             ("sway", 1.5, ("--scale", "2"), (638, 478), (319, 239)),
             ("sway", 1.5, ("--fullscreen",), (1024, 768), (319, 239)),
             ("kwin", 1.5, (), (319, 239), (319, 239)),
             ("kwin", 1.25, (), (319, 239), (319, 239))]
    SESSIONS = {"sway": lambda scale: Sway(floating=True, scale=scale),
                "kwin": lambda scale: KWin(scale=scale)}

    @classmethod
    def setUpClass(cls):
        cls.start_picture = Bmp(programs.start_picture(RENDER))

    def test_every_picture_pixel_is_a_block_of_one_colour(self):
        for name, output_scale, options, points, shown in self.CASES:
            with self.subTest(compositor=name, output_scale=output_scale, options=options):
                self.compositor = self.SESSIONS[name](output_scale)
                session = self.open_session()
                viewer = started.Started([VIEWER, "--picture", os.path.join(
                    self.folder(), "p.bmp"), *options], env=session.env(
                        ASAN_OPTIONS="detect_leaks=0"), **session.user())
                self.addCleanup(viewer.stop)
                left, top, width, height = session.window_of(viewer)
                self.assertEqual((width, height), points)
                pixels = [int(n * output_scale + 0.5) for n in points]
                block = min(pixels[0] // shown[0], pixels[1] // shown[1])
                at = [int(n * output_scale + 0.5) + (p - size * block) // 2
                      for n, p, size in zip((left, top), pixels, shown)]
                picture = lambda: shots.blocks(shots.crop(
                    session.screenshot(), *at, shown[0] * block, shown[1] * block), block)
                self.assertIsNotNone(
                    wait_until(lambda: (lambda p: p and matching_rotation(p, self.start_picture))(
                        picture()), PRESENTS, interval=0.1),
                    f"no {block} x {block} blocks of one colour showing the picture at {at}")
                shots.save_png(session.screenshot(), SCREENSHOTS,
                               f"{name}-output-scale-{output_scale}-{'-'.join(options) or 'default'}")
                started.close_and_expect_clean_exit(self, viewer)
                self.doCleanups()

    def folder(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        os.chmod(folder.name, 0o777)  # the viewer may run as another user
        return folder.name


class ViewerOnMutter(OnACompositor, unittest.TestCase):
    """mutter gives no screenshot or window list without its shell's D-Bus calls: the picture
    itself is not compared here."""
    compositor = Mutter()

    def test_buffers_go_out_without_opengl_and_the_viewer_ends_on_sigterm(self):
        session = self.open_session()
        viewer = self.start_viewer(session)
        self.addCleanup(viewer.stop)
        self.wait_for_our_buffers(viewer)
        self.expect_no_opengl_and_clean_end(viewer)


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS)
