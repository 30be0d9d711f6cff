#!/usr/bin/env python3
"""tintflux-render's PNG pictures and GIF loops, read back by decoders that are not ours (Pillow,
ImageMagick, ffmpeg) and compared with the BMP files of the same presses."""
import io
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest

try:
    from PIL import Image
except ImportError:  # said when the run starts
    Image = None

from harness import driver
from harness.bmp import Bmp
from harness.cycling import LOOP_FRAMES, frame_colors
from harness.patterns import PATTERN_COUNT

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
RENDER = None  # set from the command line
# The caption's cells: "# N - Press any key for next image", 34 characters of 8 x 16 pixels at
# (1, 1), as left, top, right, bottom.
CAPTION_BOX = (1, 1, 1 + 34 * 8, 1 + 16)


def run(*args, **kwargs):
    return subprocess.run([RENDER, *args], capture_output=True, timeout=600, **kwargs)


def png_chunks(data):
    """(type, body) of every chunk, in file order."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def magick_rgb(*paths):
    """ImageMagick's reading of the pictures (every frame of each), as R, G, B bytes."""
    return subprocess.run(["convert", *paths, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True, timeout=600).stdout


def ffmpeg_rgb(path):
    """ffmpeg's decoding of every frame of a loop, as R, G, B bytes."""
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-fps_mode", "passthrough", "-f",
                           "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True,
                          timeout=600).stdout


class Exports(unittest.TestCase):
    """One scratch folder per test, with the runs' outputs in it."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-formats-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def render(self, name, *args):
        out = self.path(name)
        result = run(*args, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        return out

    def assert_refused(self, args, named, **kwargs):
        result = run(*args, **kwargs)
        self.assertEqual(result.returncode, 2, f"{args}: {result.stderr}")
        self.assertEqual(result.stdout, b"")
        lines = result.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        self.assertIn(named, lines[0])


class PngTest(Exports):
    def assert_png_is_bmp(self, png_path, bmp_path):
        bmp = Bmp.read(bmp_path)
        with open(png_path, "rb") as f:
            data = f.read()
        chunks = png_chunks(data)
        kinds = [kind for kind, _ in chunks]
        self.assertEqual(kinds[0], b"IHDR")
        self.assertEqual(kinds[-1], b"IEND")
        self.assertNotIn(b"tRNS", kinds)
        body = dict(chunks)
        width, height, depth, color_type, _, _, interlace = struct.unpack(">IIBBBBB", body[b"IHDR"])
        self.assertEqual((width, height, depth, color_type, interlace),
                         (bmp.width, bmp.height, 8, 3, 0))
        self.assertEqual(body[b"PLTE"], b"".join(bytes(entry) for entry in bmp.palette))
        self.assertEqual(struct.unpack(">IIB", body[b"pHYs"]),
                         (bmp.x_pixels_per_metre, bmp.y_pixels_per_metre, 1))

        with Image.open(io.BytesIO(data)) as image:
            self.assertEqual(image.mode, "P")
            self.assertEqual(image.size, (bmp.width, bmp.height))
            self.assertNotIn("transparency", image.info)
            self.assertEqual(image.tobytes(), bmp.indexes())
            self.assertEqual(image.convert("RGB").tobytes(), frame_colors(bmp, 0))

    def test_every_reader_sees_the_bmp_at_every_pixel(self):
        cases = [
            ([], PATTERN_COUNT),
            (["--caption"], PATTERN_COUNT),
            (["--size", "3x5", "--presses", "2"], 2),
            (["--size", "1x1", "--presses", "1", "--caption"], 1),
            (["--size", "17x400", "--presses", "3", "--caption"], 3),
        ]
        for number, (args, presses) in enumerate(cases):
            with self.subTest(args=args):
                bmps = self.render(f"bmp{number}", *args)
                pngs = self.render(f"png{number}", "--format", "png", *args)
                self.assertEqual(sorted(os.listdir(pngs)),
                                 [f"press-{k:03d}.png" for k in range(1, presses + 1)])
                names = [f"press-{k:03d}" for k in range(1, presses + 1)]
                for name in names:
                    self.assert_png_is_bmp(os.path.join(pngs, name + ".png"),
                                           os.path.join(bmps, name + ".bmp"))
                expected = b"".join(frame_colors(Bmp.read(os.path.join(bmps, name + ".bmp")), 0)
                                    for name in names)
                self.assertEqual(magick_rgb(*(os.path.join(pngs, name + ".png") for name in names)),
                                 expected)

    def test_caption_is_drawn_where_the_window_shows_it(self):
        plain = self.render("plain", "--presses", "12")
        captioned = self.render("captioned", "--presses", "12", "--caption")
        left, top, right, bottom = CAPTION_BOX
        for press in (1, 12):
            a = Bmp.read(os.path.join(plain, f"press-{press:03d}.bmp"))
            b = Bmp.read(os.path.join(captioned, f"press-{press:03d}.bmp"))
            self.assertEqual(a.palette, b.palette)
            changed = {(x, y) for y in range(a.height) for x in range(a.width)
                       if a.index(x, y) != b.index(x, y)}
            self.assertTrue(changed, f"press {press} has no caption")
            outside = [(x, y) for x, y in changed if not (left <= x < right and top <= y < bottom)]
            self.assertEqual(outside, [], f"press {press}")
            # Ink and background: the palette's nearest entries to black and to white.
            inks = {b.index(x, y) for y in range(top, bottom) for x in range(left, right)}
            self.assertEqual(len(inks), 2, f"press {press}")


class GifTest(unittest.TestCase):
    """The loops of a few presses, rendered once for all the readers: three patterns, one of them
    with its caption, and an odd size."""

    LOOPS = [  # (folder, arguments, presses)
        ("plain", [], [1, 2, 3]),
        ("captioned", ["--caption"], [12]),
        ("odd", ["--size", "5x3"], [1, 2]),
    ]

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tintflux-gif-test-")
        cls.cases = []  # (path of the GIF, its press's BMP)
        for folder, args, presses in cls.LOOPS:
            count = str(max(presses))
            for fmt in ("bmp", "gif"):
                out = os.path.join(cls.work, f"{folder}-{fmt}")
                result = run("--format", fmt, "--presses", count, *args, out)
                assert result.returncode == 0, result.stderr
            for press in presses:
                name = os.path.join(cls.work, f"{folder}-%s", f"press-{press:03d}.%s")
                cls.cases.append((name % ("gif", "gif"), Bmp.read(name % ("bmp", "bmp"))))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def assert_frames(self, frames, bmp, path, checked=range(LOOP_FRAMES)):
        """`frames` is every frame's colours, as R, G, B bytes."""
        self.assertEqual(len(frames), LOOP_FRAMES, path)
        for frame in checked:
            self.assertTrue(frames[frame] == frame_colors(bmp, frame), f"{path}: frame {frame}")

    def test_pillow_plays_128_frames_of_20_ms_for_ever(self):
        for path, bmp in self.cases:
            with self.subTest(path=path), Image.open(path) as image:
                self.assertEqual(image.size, (bmp.width, bmp.height))
                self.assertEqual(image.n_frames, LOOP_FRAMES)
                self.assertEqual(image.info.get("loop"), 0)  # 0: for ever
                frames = []
                for frame in range(LOOP_FRAMES):
                    image.seek(frame)
                    self.assertEqual(image.info["duration"], 20, f"frame {frame}")
                    frames.append(image.convert("RGB").tobytes())
                self.assert_frames(frames, bmp, path)

    def test_imagemagick_reads_the_same_loop(self):
        for path, bmp in self.cases:
            with self.subTest(path=path):
                delays = subprocess.run(["identify", "-format", "%T\n", path], capture_output=True,
                                        text=True, check=True).stdout.split()
                self.assertEqual(delays, ["2"] * LOOP_FRAMES)
                first = subprocess.run(["identify", "-verbose", path + "[0]"], capture_output=True,
                                       text=True, check=True).stdout
                self.assertIn("Iterations: 0", first)
                data = magick_rgb(path)
                size = 3 * bmp.width * bmp.height
                self.assertEqual(len(data), LOOP_FRAMES * size)
                self.assert_frames([data[f * size:(f + 1) * size] for f in range(LOOP_FRAMES)],
                                   bmp, path, checked=(0, 1, 2, 64, 126, 127))

    def test_ffmpeg_decodes_every_frame_at_20_ms(self):
        for path, bmp in self.cases:
            with self.subTest(path=path):
                data = ffmpeg_rgb(path)
                size = 3 * bmp.width * bmp.height
                self.assertEqual(len(data) % size, 0)
                frames = [data[f * size:(f + 1) * size] for f in range(len(data) // size)]
                self.assert_frames(frames, bmp, path, checked=(0, 1, 64, 127))
                times = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                                        "frame=pts_time", "-of", "csv=p=0", path],
                                       capture_output=True, text=True, check=True).stdout.split()
                self.assertEqual([round(float(t) * 100) for t in times],
                                 list(range(0, 2 * LOOP_FRAMES, 2)))


class WriteFailureTest(Exports):
    def test_failed_write_leaves_no_file_and_keeps_the_earlier_one(self):
        # Limits that stop the first picture in the middle: its PNG and its page are some 20 kB,
        # its GIF loop a few megabytes, its WebP loop more than one.
        for fmt, limit in (("png", 10_000), ("gif", 1_000_000), ("webp", 500_000),
                           ("html", 10_000)):
            with self.subTest(fmt=fmt):
                out = self.path(fmt)
                os.mkdir(out)
                earlier = os.path.join(out, f"press-001.{fmt}")
                with open(earlier, "w") as f:
                    f.write("earlier")

                def limit_file_size():
                    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a failed write, not a kill
                    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

                self.assert_refused(["--format", fmt, "--presses", "2", out],
                                    f"press-001.{fmt}", preexec_fn=limit_file_size)
                self.assertEqual(os.listdir(out), [f"press-001.{fmt}"])
                with open(earlier) as f:
                    self.assertEqual(f.read(), "earlier")


class BadArgumentTest(Exports):
    def test_bad_format_arguments(self):
        out = self.path("out")
        cases = [
            (["--format", "jpeg", out], "--format jpeg"),
            (["--format", "PNG", out], "--format PNG"),
            (["--format=", out], "--format "),
            (["--format=gif=1", out], "--format gif=1"),
            ([out, "--format"], "--format"),
            (["--format", "png"], "OUTDIR"),
            (["--caption=yes", "--format", "png", out], "--caption=yes"),
            (["--format", "gif", "--size", "0x240", out], "--size 0x240"),
            (["--format", "gif", "--presses", "1000", out], "--presses 1000"),
            (["--format", "png", out, "--format", "bmp"], "--format"),
            (["--caption", "--format", "gif", "--caption", out], "--caption"),
            (["--format", "gif", out, "second"], "second"),
            (["--format", "png\x1b[2J", out], "--format png\\x1b[2J"),
        ]
        for args, named in cases:
            with self.subTest(args=args):
                self.assert_refused(args, named)
                self.assertFalse(os.path.exists(out))

    def test_help_lists_the_formats(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0)
        text = result.stdout.decode()
        self.assertIn("--format bmp|png|gif", text)
        self.assertIn("--caption", text)


if __name__ == "__main__":
    OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
    RENDER = os.path.abspath(OPTIONS.render)
    driver.fail_without([f"Pillow (python3-pil) in {sys.executable}"]
                        if Image is None else [])
    driver.run_tests(UNITTEST_ARGS)
