#!/usr/bin/env python3
"""tintflux-render's WebP loops, read back by Pillow, ImageMagick and libwebp's webpinfo and
compared with the BMP files of the same presses, and the bytes of its WebP loops and web pages,
the same on every run."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from PIL import Image

from harness import driver
from harness.bmp import Bmp
from harness.cycling import LOOP_FRAMES, frame_colors

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
RENDER = os.path.abspath(OPTIONS.render)


def run(*args):
    return subprocess.run([RENDER, *args], capture_output=True, timeout=600)


def render(*args):
    result = run(*args)
    assert result.returncode == 0, result.stderr
    return result


def read(path):
    with open(path, "rb") as f:
        return f.read()


def webpinfo(path):
    return subprocess.run(["webpinfo", path], capture_output=True, text=True, check=True,
                          timeout=60).stdout


class WebpTest(unittest.TestCase):
    """The loops of a few presses, rendered once for every check: three patterns, one with its
    caption, two odd sizes and the widest WebP holds."""

    LOOPS = [  # (folder, arguments, presses)
        ("plain", [], [1, 2, 3]),
        ("captioned", ["--caption"], [12]),
        ("odd", ["--size", "5x3"], [1, 2]),
        ("dot", ["--size", "1x1"], [1]),
        ("widest", ["--size", "16383x2"], [1]),
    ]

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tintflux-webp-test-")
        cls.cases = []  # (path of the WebP, its press's BMP)
        for folder, args, presses in cls.LOOPS:
            for fmt in ("bmp", "webp"):
                render("--format", fmt, "--presses", str(max(presses)), *args,
                       os.path.join(cls.work, f"{folder}-{fmt}"))
            for press in presses:
                name = os.path.join(cls.work, f"{folder}-%s", f"press-{press:03d}.%s")
                cls.cases.append((name % ("webp", "webp"), Bmp.read(name % ("bmp", "bmp"))))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_pillow_plays_128_exact_opaque_frames_of_20_ms_for_ever(self):
        for path, bmp in self.cases:
            with self.subTest(path=path), Image.open(path) as image:
                self.assertEqual(image.format, "WEBP")
                self.assertEqual(image.size, (bmp.width, bmp.height))
                self.assertEqual(image.n_frames, LOOP_FRAMES)
                self.assertEqual(image.info.get("loop"), 0)  # 0: for ever
                for frame in range(LOOP_FRAMES):
                    image.seek(frame)
                    image.load()
                    self.assertEqual(image.info["duration"], 20, f"frame {frame}")
                    self.assertEqual(image.info["timestamp"], 20 * frame, f"frame {frame}")
                    rgba = image.convert("RGBA")
                    self.assertEqual(rgba.getchannel("A").getextrema(), (255, 255),
                                     f"frame {frame} is not opaque")
                    self.assertTrue(rgba.convert("RGB").tobytes() == frame_colors(bmp, frame),
                                    f"frame {frame} is not the picture after {2 * frame} ticks")

    def test_imagemagick_reads_the_same_loop(self):
        # Debian's ImageMagick policy stops it at 16000 pixels a side.
        for path, bmp in (case for case in self.cases if case[1].width <= 16000):
            with self.subTest(path=path):
                data = subprocess.run(["convert", path, "-coalesce", "-depth", "8", "rgb:-"],
                                      capture_output=True, check=True, timeout=600).stdout
                size = 3 * bmp.width * bmp.height
                self.assertEqual(len(data), LOOP_FRAMES * size)
                for frame in (0, 1, 2, 64, 126, 127):
                    self.assertTrue(data[frame * size:(frame + 1) * size] ==
                                    frame_colors(bmp, frame), f"frame {frame}")

    def test_webpinfo_finds_a_lossless_animation_without_errors(self):
        for path, bmp in self.cases:
            with self.subTest(path=path):
                info = webpinfo(path)
                self.assertIn("No error detected.", info)
                self.assertIn(f"Canvas size {bmp.width} x {bmp.height}", info)
                self.assertRegex(info, r"Loop count\s*: 0\n")
                self.assertEqual(len(re.findall(r"Chunk ANMF ", info)), LOOP_FRAMES)
                self.assertEqual(re.findall(r"Duration: (\d+)", info), ["20"] * LOOP_FRAMES)
                # Every frame lossless: VP8L bitstreams only, no lossy VP8 or its alpha.
                self.assertEqual(len(re.findall(r"Chunk VP8L ", info)), LOOP_FRAMES)
                self.assertNotRegex(info, r"Chunk (VP8 |ALPH)")


class SameBytesTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-same-bytes-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def test_two_runs_write_identical_files(self):
        for fmt, args in (("webp", ["--presses", "2", "--caption"]), ("html", ["--presses", "3"]),
                          ("html", ["--size", "640x480", "--presses", "2", "--caption"])):
            with self.subTest(fmt=fmt, args=args):
                runs = []
                for number in (1, 2):
                    out = os.path.join(self.work, f"{fmt}-{len(args)}-{number}")
                    render("--format", fmt, *args, out)
                    runs.append({name: read(os.path.join(out, name))
                                 for name in sorted(os.listdir(out))})
                self.assertEqual(list(runs[0]), [f"press-{k:03d}.{fmt}"
                                                 for k in range(1, len(runs[0]) + 1)])
                self.assertEqual(runs[0], runs[1])
                # Different presses make different files: the bytes hold the picture.
                self.assertEqual(len(set(runs[0].values())), len(runs[0]))

    def test_webp_refuses_sides_it_cannot_hold(self):
        for size in ("16384x1", "1x16384", "16384x16384"):
            with self.subTest(size=size):
                out = os.path.join(self.work, "out")
                result = run("--format", "webp", "--size", size, out)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr.decode(), f"tintflux-render: --size {size}: too "
                                 "large for webp, each side can be at most 16383\n")
                self.assertFalse(os.path.exists(out))

    def test_interrupt_while_encoding_leaves_nothing(self):
        # One large press: drawing it takes a moment, encoding it far longer, so the interrupt
        # lands in the encoder.
        for fmt in ("webp", "html"):
            with self.subTest(fmt=fmt):
                out = os.path.join(self.work, fmt)
                process = subprocess.Popen([RENDER, "--format", fmt, "--size", "6000x6000",
                                            "--presses", "1", out], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.PIPE, text=True)
                deadline = time.monotonic() + 60
                while not (os.path.isdir(out) and os.listdir(out)):
                    self.assertLess(time.monotonic(), deadline, "the run never started")
                    time.sleep(0.01)
                time.sleep(1.5)
                process.send_signal(signal.SIGINT)
                _, stderr = process.communicate(timeout=600)
                self.assertEqual(process.returncode, 130, stderr)
                self.assertEqual(stderr, "tintflux-render: interrupted; nothing was written\n")
                self.assertEqual(os.listdir(out), [])


if __name__ == "__main__":
    driver.fail_without([tool for tool in ("webpinfo", "convert") if shutil.which(tool) is None])
    driver.run_tests(UNITTEST_ARGS)
