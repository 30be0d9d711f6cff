#!/usr/bin/env python3
"""End-to-end tests of tintflux-render: runs the real program and reads the BMP files it writes."""
import math
import os
import pty
import resource
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from harness import driver
from harness.waiting import wait_until
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
RENDER = None  # set from the command line

HEADER_BYTES = 14 + 40 + 4 * 256
LOCK = ".tintflux-render.lock"  # the lock file of the runs into a folder, there while one runs


def run(*args, **kwargs):
    return subprocess.run([RENDER, *args], capture_output=True, text=True, timeout=600, **kwargs)


def read_bmp(path):
    """(width, height, palette as (b, g, r) tuples, rows top first) of an 8-bit BMP."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:2] == b"BM"
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    palette = [tuple(data[54 + 4 * i:54 + 4 * i + 3]) for i in range(256)]
    stride = (width + 3) // 4 * 4
    rows = [data[offset + (height - 1 - y) * stride:][:width] for y in range(height)]
    return width, height, palette, rows


def distance(a, b):
    """The viewer's distance lookup, from the rule of its table."""
    p, r = abs(a), abs(b)
    if r == 0:
        return p
    if p == 0:
        return r

    def hypot(k):
        return math.floor(1024 * math.sqrt(1 + (k / 1024) ** 2))

    if r > p:
        return hypot(p * 1023 // r) * r // 1023
    return hypot(r * 1023 // p) * p // 1023


def rings(width, height):
    """Pattern 0, the distance from the centre, row by row."""
    half_w, half_h = width // 2, height // 2
    return [bytes(distance(x - half_w, y - half_h) & 0xFF for x in range(width))
            for y in range(height)]


class RenderTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-render-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def render(self, *args):
        result = run(*args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result

    def test_fresh_run_writes_a_picture_of_every_pattern_as_the_viewer_saves_it(self):
        out = self.path("out")
        result = self.render(out)
        names = sorted(os.listdir(out))
        self.assertEqual(names, [f"press-{k:03d}.bmp" for k in range(1, PATTERN_COUNT + 1)])
        for name in names:
            self.assertEqual(os.path.getsize(os.path.join(out, name)), 77878, name)
        self.assertIn("press-001.bmp", result.stdout)
        self.assertIn(f"press-{PATTERN_COUNT:03d}.bmp", result.stdout)
        self.assertEqual(result.stderr, "")

        # The last press wraps to pattern 0, which depends on no random value: the start-up rings.
        last = os.path.join(out, f"press-{PATTERN_COUNT:03d}.bmp")
        width, height, palette, rows = read_bmp(last)
        self.assertEqual((width, height), (320, 240))
        self.assertEqual(rows, rings(320, 240))
        # The sine palette: blue, green and red humps.
        self.assertEqual([palette[i][0] for i in range(10)], [0, 9, 18, 28, 37, 46, 56, 65, 74, 83])
        self.assertEqual(palette[128], (0, 254, 0))
        self.assertEqual(palette[213], (0, 0, 254))
        self.assertEqual(palette[255], (0, 0, 9))

        # Patterns that depend on no random value either, at pixels whose indexes are known.
        known = {39: {(0, 0): 232, (250, 30): 252, (160, 120): 0},
                 43: {(0, 0): 62, (11, 1): 60, (160, 120): 194},
                 1: {(0, 0): 208, (100, 60): 254, (319, 239): 208}}
        for pattern, pixels in known.items():
            rows = read_bmp(os.path.join(out, f"press-{pattern:03d}.bmp"))[3]
            for (x, y), index in pixels.items():
                self.assertEqual(rows[y][x], index, f"pattern {pattern} at ({x}, {y})")

    def test_second_run_gives_identical_files(self):
        self.render(self.path("first"))
        self.render("--presses", "50", self.path("second"))
        for k in range(1, PATTERN_COUNT + 1):
            name = f"press-{k:03d}.bmp"
            with open(self.path("first", name), "rb") as a, open(self.path("second", name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

    def test_presses_continue_the_one_stream(self):
        # The press after the last pattern shows pattern 1 again, but after a round of calls'
        # draws: its fan is the same, while pattern 10's jittered centres have moved.
        out = self.path("out")
        self.render("--presses", str(PATTERN_COUNT + 10), out)

        def rows(press):
            return read_bmp(os.path.join(out, f"press-{press:03d}.bmp"))[3]

        self.assertEqual(rows(PATTERN_COUNT + 1), rows(1))
        self.assertNotEqual(rows(PATTERN_COUNT + 10), rows(10))

    def test_large_size(self):
        out = self.path("big")
        self.render("--size", "1920x1080", out)
        self.assertEqual(len(os.listdir(out)), PATTERN_COUNT)
        self.assertEqual(os.path.getsize(os.path.join(out, "press-001.bmp")),
                         HEADER_BYTES + 1920 * 1080)
        width, height, _, rows = read_bmp(os.path.join(out, "press-044.bmp"))
        self.assertEqual((width, height), (1920, 1080))
        expected = rings(1920, 1080)
        for y in (0, 1, 539, 540, 1079):
            self.assertEqual(rows[y], expected[y], f"row {y}")

    def test_odd_size_and_one_press(self):
        out = self.path("odd")
        result = self.render("--presses=1", "--size=3x5", out)
        self.assertEqual(os.listdir(out), ["press-001.bmp"])
        self.assertEqual(os.path.getsize(os.path.join(out, "press-001.bmp")), HEADER_BYTES + 4 * 5)
        self.assertIn("1 picture ", result.stdout)

    def test_help(self):
        result = self.render("--help")
        self.assertIn("Usage: tintflux-render [--format bmp|png|gif|webp|html] [--caption] "
                      "[--presses N] [--size WxH]\n                       OUTDIR\n", result.stdout)
        self.assertEqual(os.listdir(self.work), [])

    def test_version(self):
        result = self.render("--version")
        self.assertEqual(result.stdout, f"tintflux {os.environ['TINTFLUX_VERSION']}\n")
        self.assertEqual(result.stderr, "")
        self.assertEqual(os.listdir(self.work), [])

    def assert_refused(self, args, named, created=None, **kwargs):
        result = run(*args, **kwargs)
        self.assertEqual(result.returncode, 2, f"{args}: {result.stderr}")
        self.assertEqual(result.stdout, "")
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn(named, lines[0])
        if created is not None:
            self.assertFalse(os.path.exists(created), f"{args} left {created}")

    def test_bad_arguments(self):
        out = self.path("out")
        cases = [
            (["--bogus", out], "--bogus"),
            (["-x", out], "-x"),
            (["--presses", "0", out], "--presses 0"),
            (["--presses", "-3", out], "--presses -3"),
            (["--presses", "1000", out], "--presses 1000"),
            (["--presses", "99999999999999", out], "--presses 99999999999999"),
            (["--presses", "4x", out], "--presses 4x"),
            ([out, "--presses"], "--presses"),
            (["--size", "0x240", out], "--size 0x240"),
            (["--size", "320", out], "--size 320"),
            (["--size", "320x", out], "--size 320x"),
            (["--size", "x240", out], "--size x240"),
            (["--size", "-320x240", out], "--size -320x240"),
            (["--size", "320x240x2", out], "--size 320x240x2"),
            (["--size", "320 x 240", out], "--size 320 x 240"),
            (["--size", "99999999999x1", out], "--size 99999999999x1"),
            (["--size", "20000x20000", out], "--size 20000x20000"),
            ([], "OUTDIR"),
            ([out, self.path("other")], self.path("other")),
            (["--presses", "2", "--presses", "3", out], "--presses: given more than once"),
            (["--size", "8x8", "--size=9x9", out], "--size: given more than once"),
            (["--b\x1b[2Jogus", out], "--b\\x1b[2Jogus"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                self.assert_refused(args, named, created=out)

    def test_control_characters_are_shown_escaped(self):
        blocker = self.path("file")
        with open(blocker, "w") as f:
            f.write("not a folder")
        cases = [
            (["--bogus\x1b[2J", self.path("out")], "--bogus\\x1b[2J: unknown option"),
            (["--presses", "1\x1b]0;owned\x07", self.path("out")], "--presses 1\\x1b]0;owned\\x07"),
            (["--size", "2x2\n", self.path("out")], "--size 2x2\\n"),
            ([os.path.join(blocker, "\x9bsub\r")], "file/\\xc2\\x9bsub\\r: cannot be created"),
            ([os.fsencode(blocker) + b"/\x9b\xff"], "file/\\x9b\\xff: cannot be created"),
        ]
        for args, shown in cases:
            with self.subTest(args=args):
                result = subprocess.run([RENDER, *args], capture_output=True, timeout=60)
                self.assertEqual(result.returncode, 2)
                line = result.stderr.decode("ascii")  # not one raw control byte or C1 in it
                self.assertIn(shown, line)
                self.assertEqual(line.count("\n"), 1)
                self.assertTrue(all(c == "\n" or " " <= c < "\x7f" for c in line), line)

    def test_outdir_that_cannot_be_created(self):
        blocker = self.path("file")
        with open(blocker, "w") as f:
            f.write("not a folder")
        self.assert_refused([blocker], blocker)
        self.assert_refused([os.path.join(blocker, "sub")], os.path.join(blocker, "sub"))
        with open(blocker) as f:
            self.assertEqual(f.read(), "not a folder")

    @unittest.skipIf(os.geteuid() == 0, "permissions do not stop root")
    def test_outdir_that_cannot_be_written(self):
        locked = self.path("locked")
        os.mkdir(locked, 0o555)
        self.addCleanup(os.chmod, locked, 0o755)
        self.assert_refused([locked], locked)
        self.assertEqual(os.listdir(locked), [])

    def test_failed_write_leaves_earlier_pictures_and_nothing_else(self):
        out = self.path("out")
        os.mkdir(out)
        with open(os.path.join(out, "press-001.bmp"), "w") as f:
            f.write("earlier")

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a failed write, not a killed process
            resource.setrlimit(resource.RLIMIT_FSIZE, (100_000, 100_000))

        self.assert_refused(["--size", "400x300", out], "cannot write press-001.bmp (File too large)"
                            "; nothing was written", preexec_fn=limit_file_size)
        self.assertEqual(os.listdir(out), ["press-001.bmp"])
        with open(os.path.join(out, "press-001.bmp")) as f:
            self.assertEqual(f.read(), "earlier")

    def test_a_run_that_stops_early_keeps_what_it_wrote_and_says_so(self):
        out = self.path("a", "b", "c")

        def limit_file_size():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1100, 1100))

        # A 1 x 1 picture fits, an 8 x 8 one does not.
        self.render("--presses", "3", "--size", "1x1", out)
        before = self.snapshot(out)
        self.assert_refused(["--presses", "3", "--size", "8x8", out], "cannot write press-001.bmp",
                            preexec_fn=limit_file_size)
        self.assertEqual(self.snapshot(out), before)
        self.assertEqual(sorted(os.listdir(out)), ["press-001.bmp", "press-002.bmp",
                                                   "press-003.bmp"])

    def memory_limit(self, mebibytes):
        """A preexec_fn limiting the address space; skips the test where the program cannot start
        so (sanitizers)."""
        def limit_memory():
            resource.setrlimit(resource.RLIMIT_AS, (mebibytes << 20, mebibytes << 20))

        if run("--help", preexec_fn=limit_memory).returncode != 0:
            self.skipTest("this build cannot start with limited address space (sanitizers)")
        return limit_memory

    def test_out_of_memory_is_one_line_of_our_own(self):
        # Room for the program's two images of this size (256 MiB each), not for the copy of the
        # picture that its writer reads.
        limit_memory = self.memory_limit(750)
        out = self.path("out")
        result = run("--presses", "1", "--size", "16384x16384", out, preexec_fn=limit_memory)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr,
                         "tintflux-render: out of memory writing press-001.bmp; nothing was "
                         "written\n")
        self.assertEqual(os.listdir(out), [])

    def test_a_full_disk_says_so(self):
        # A private mount namespace with a small tmpfs of its own as OUTDIR.
        out = self.path("small")
        os.mkdir(out)
        script = ('mount -t tmpfs -o size=300k tmpfs "$1" && shift && exec "$@"')
        result = subprocess.run(["unshare", "--map-root-user", "--mount", "sh", "-c", script, "sh",
                                 out, RENDER, "--presses", "5", "--size", "400x300", out],
                                capture_output=True, text=True, timeout=120)
        if "unshare" in result.stderr or "mount" in result.stderr:
            self.skipTest(f"no private mount namespace here: {result.stderr.strip()}")
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stderr,
                         f"tintflux-render: OUTDIR {out}: cannot write press-003.bmp (No space "
                         "left on device); 2 of 5 pictures were written\n")

    def test_size_too_large_to_allocate(self):
        limit_memory = self.memory_limit(400)
        out = self.path("out")
        self.assert_refused(["--size", "16000x16000", out], "--size 16000x16000", created=out,
                            preexec_fn=limit_memory)

    def start(self, *args):
        process = subprocess.Popen([RENDER, *args], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)

        def reap():
            if process.poll() is None:
                process.kill()
            process.communicate()
        self.addCleanup(reap)
        return process

    def wait_for_temporary(self, folder, timeout=60):
        """The temporary of the first picture a run writes into `folder`, once it is there."""
        found = wait_until(lambda: os.path.isdir(folder) and [
            n for n in os.listdir(folder) if n.startswith(".tintflux-") and n != LOCK],
            timeout, interval=0.002)
        if not found:
            self.fail(f"no run started writing into {folder}")
        return os.path.join(folder, found[0])

    def interrupt(self, process, said="nothing was written", signal_number=signal.SIGINT):
        process.send_signal(signal_number)
        _, stderr = process.communicate(timeout=600)
        self.assertEqual(process.returncode, 130, stderr)
        self.assertRegex(stderr, f"^tintflux-render: interrupted; {said}\n$")

    def assert_whole_and_nothing_hidden(self, folder, side, others=()):
        """Every file in `folder` is one of `others` or a whole press picture of `side`."""
        for name in os.listdir(folder):
            if name in others:
                continue
            self.assertRegex(name, r"^press-\d{3}\.bmp$")
            self.assertEqual(os.path.getsize(os.path.join(folder, name)),
                             HEADER_BYTES + side * side, name)

    def snapshot(self, folder):
        """Every file under `folder` with its bytes."""
        files = {}
        for root, _, names in os.walk(folder):
            for name in names:
                with open(os.path.join(root, name), "rb") as f:
                    files[os.path.relpath(os.path.join(root, name), folder)] = f.read()
        return files

    def test_interrupted_run_keeps_whole_pictures_only(self):
        out = self.path("out")
        process = self.start("--size", "1000x1000", out)
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(out, "press-002.bmp")),
                                   60, 0.005), "the run never wrote its second picture")
        self.wait_for_temporary(out)
        self.interrupt(process, said=r"\d+ of 44 pictures were written")
        self.assert_whole_and_nothing_hidden(out, 1000)

    def test_interrupt_in_the_middle_of_the_largest_press(self):
        # The first press of this size takes seconds to draw: the interrupt lands inside it.
        out = self.path("out")
        process = self.start("--size", "16384x16384", "--presses", "1", out)
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(out, LOCK)), 60, 0.005))
        self.interrupt(process)
        self.assertEqual(os.listdir(out), [])

    def test_hang_up_is_an_interrupt(self):
        out = self.path("out")
        with open(self.path("mine.txt"), "w") as f:
            f.write("precious")
        os.mkdir(out)
        os.rename(self.path("mine.txt"), os.path.join(out, "mine.txt"))
        process = self.start("--size", "4000x3000", out)
        self.wait_for_temporary(out)
        self.interrupt(process, said="(nothing was written|1 of 44 pictures were written)",
                       signal_number=signal.SIGHUP)
        for name in os.listdir(out):
            self.assertIn(name, ("mine.txt", "press-001.bmp"))
        with open(os.path.join(out, "mine.txt")) as f:
            self.assertEqual(f.read(), "precious")

    def test_runs_into_one_folder_take_turns_and_a_waiting_run_answers_a_stop_at_once(self):
        out = self.path("det")
        first = self.start("--presses", "999", "--size", "1024x1024", out)
        self.wait_for_temporary(out)
        master, slave = pty.openpty()
        self.addCleanup(os.close, master)
        second = subprocess.Popen([RENDER, "--presses", "3", "--size", "8x8", out],
                                  stdout=subprocess.PIPE, stderr=slave)
        self.addCleanup(lambda: second.poll() is None and second.kill())
        os.close(slave)
        said = b""
        while b"\n" not in said:
            said += os.read(master, 4096)
        self.assertEqual(said.decode(), "tintflux-render: waiting for another run into OUTDIR "
                         f"{out} to end\r\n")
        time.sleep(0.2)
        self.assertIsNone(second.poll(), "the second run did not wait")
        second.send_signal(signal.SIGINT)
        asked = time.monotonic()
        second.communicate(timeout=60)
        waited = time.monotonic() - asked
        self.assertEqual(second.returncode, 130)
        # It ended while the first run still held the folder: it was not waiting for the lock.
        self.assertIsNone(first.poll(), "the first run ended first")
        print(f"\nthe waiting run ended {waited * 1000:.0f} ms after SIGINT", file=sys.stderr)
        self.interrupt(first, said=r"\d+ of 999 pictures were written")
        self.assert_whole_and_nothing_hidden(out, 1024)

    def test_outdir_as_a_link_to_a_folder_is_that_folder(self):
        folder = self.path("real")
        os.mkdir(folder)
        os.symlink(folder, self.path("link"))
        result = self.render("--presses", "2", "--size", "4x4", self.path("link"))
        self.assertIn("Wrote 2 pictures", result.stdout)
        self.assertEqual(result.stderr, "")
        self.assertEqual(sorted(os.listdir(folder)), ["press-001.bmp", "press-002.bmp"])
        self.assertEqual(sorted(os.listdir(self.work)), ["link", "real"])

    def test_what_is_not_a_file_is_left_as_it_is(self):
        out = self.path("out")
        self.render("--presses", "5", "--size", "8x8", out)
        listening = socket.socket(socket.AF_UNIX)
        self.addCleanup(listening.close)
        obstructions = {"press-002.bmp": "is a folder", "press-003.bmp": "is not a regular file",
                        "press-004.bmp": "is not a regular file"}
        os.remove(os.path.join(out, "press-002.bmp"))
        os.mkdir(os.path.join(out, "press-002.bmp"))
        os.remove(os.path.join(out, "press-003.bmp"))
        os.mkfifo(os.path.join(out, "press-003.bmp"))
        os.remove(os.path.join(out, "press-004.bmp"))
        listening.bind(os.path.join(out, "press-004.bmp"))
        if os.geteuid() == 0:
            os.remove(os.path.join(out, "press-005.bmp"))
            os.mknod(os.path.join(out, "press-005.bmp"), 0o600 | stat.S_IFCHR, os.makedev(1, 3))
            obstructions["press-005.bmp"] = "is not a regular file"
        result = run("--presses", "5", "--size", "9x9", out)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr.splitlines(),
                         [f"tintflux-render: OUTDIR {out}: {name} {said}, left as it is"
                          for name, said in obstructions.items()])
        self.assertEqual(os.path.getsize(os.path.join(out, "press-001.bmp")), HEADER_BYTES + 9 * 12)
        self.assertTrue(stat.S_ISDIR(os.lstat(os.path.join(out, "press-002.bmp")).st_mode))
        self.assertTrue(stat.S_ISFIFO(os.lstat(os.path.join(out, "press-003.bmp")).st_mode))
        self.assertTrue(stat.S_ISSOCK(os.lstat(os.path.join(out, "press-004.bmp")).st_mode))
        self.assertEqual(len(os.listdir(out)), 5, "nothing hidden left")

    def test_dangling_link_as_outdir_is_left_alone(self):
        link = self.path("link")
        os.symlink(self.path("nowhere"), link)
        self.assert_refused(["--presses", "1", link], link)
        self.assertEqual(os.readlink(link), self.path("nowhere"))
        self.assertEqual(sorted(os.listdir(self.work)), ["link"])

    def test_next_run_removes_the_temporaries_of_killed_runs(self):
        out = self.path("out")
        for _ in range(2):
            killed = self.start("--presses", "20", "--size", "1024x1024", out)
            self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(out, "press-002.bmp")),
                                       60, 0.005))
            self.wait_for_temporary(out)
            killed.kill()
            killed.communicate()
        hidden = [n for n in os.listdir(out) if n.startswith(".")]
        self.assertTrue(any(n != LOCK for n in hidden), "no temporary left by the kills")
        theirs = os.path.join(out, ".tintflux-00000000-0123456789abcdef")
        os.symlink(self.path("elsewhere"), theirs)
        self.render("--presses", "1", out)
        self.assertEqual([n for n in os.listdir(out) if n.startswith(".")],
                         [os.path.basename(theirs)], "only what is not a file of ours is left")

    def test_progress_on_a_terminal(self):
        master, slave = pty.openpty()
        try:
            result = subprocess.run([RENDER, "--size", "1920x1080", "--presses", "20",
                                     self.path("out")], stdout=subprocess.PIPE, stderr=slave,
                                    text=True, timeout=600)
            os.close(slave)
            slave = None
            shown = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                shown += chunk
        finally:
            os.close(master)
            if slave is not None:
                os.close(slave)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"press 20 of 20", shown)
        self.assertIn("press-020.bmp", result.stdout)

    def test_standard_output_that_cannot_be_written_is_an_error(self):
        out = self.path("out")
        with open("/dev/full", "w") as full:
            cases = [("full, --help", ["--help"], {"stdout": full}),
                     ("full, summary", ["--presses", "2", "--size", "4x4", out], {"stdout": full}),
                     ("closed, --version", ["--version"], {"preexec_fn": lambda: os.close(1)}),
                     ("closed, summary", ["--presses", "2", "--size", "4x4", out],
                      {"preexec_fn": lambda: os.close(1)})]
            for name, args, how in cases:
                with self.subTest(name):
                    result = subprocess.run([RENDER, *args], stderr=subprocess.PIPE, text=True,
                                            timeout=60, **how)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                    self.assertIn("standard output", result.stderr)
        # The pictures themselves were written, and nothing went into them.
        self.assertEqual(sorted(os.listdir(out)), ["press-001.bmp", "press-002.bmp"])
        self.assertEqual(os.path.getsize(os.path.join(out, "press-002.bmp")), HEADER_BYTES + 16)

    def test_file_size_limit_is_a_failed_write_not_a_killed_process(self):
        out = self.path("out")
        result = run("--size", "400x300", out,
                     preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE,
                                                           (100_000, 100_000)))
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
        self.assertIn("cannot write press-001.bmp (File too large)", result.stderr)
        self.assertEqual(os.listdir(out), [])

    def test_no_progress_when_redirected(self):
        result = self.render("--size", "1920x1080", "--presses", "20", self.path("out"))
        self.assertEqual(result.stderr, "")


if __name__ == "__main__":
    OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
    RENDER = os.path.abspath(OPTIONS.render)
    driver.run_tests(UNITTEST_ARGS)
