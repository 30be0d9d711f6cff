#!/usr/bin/env python3
"""tintflux-render's web pages in a real browser: headless Chromium, cut off from the network,
opens each page from disk. Its canvas must show exactly the picture of the same press's BMP file at
the palette step the page reports, the steps must follow the clock at 100 a second, the screen must
show the canvas sharp at the largest whole scale that fits, a click, Space and Enter must pause and
go on, axe-core must find nothing to mend, and with reduced motion asked for the page starts
paused. The page file itself holds the BMP's palette and indexes and asks for nothing outside."""
import base64
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import zlib

from harness import browser, driver
from harness.bmp import Bmp
from harness.cycling import colors_after
from harness.patterns import PATTERN_COUNT

# Space and Enter as a keyboard gives them.
KEYS = [{"key": " ", "code": "Space", "key_code": 32, "text": " "},
        {"key": "Enter", "code": "Enter", "key_code": 13, "text": "\r"}]
PRESSED = 'document.getElementById("picture").getAttribute("aria-pressed")'
AXE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web",
                   "node_modules", "axe-core", "axe.min.js")

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
RENDER = None  # set from the command line

# What the page shows, read in one go: the step drawn and the pixels drawn belong together. The
# page draws the step of each animation frame's time, so the sample is read just after a frame and
# carries that frame's time, not the moment of reading: a sample read late on a busy machine would
# otherwise pair an old step with a later time. A frame that came before the read is tried again.
SAMPLE = """(async () => {
  const canvas = document.getElementById("picture");
  for (;;) {
    const frameTime = await new Promise((done) => requestAnimationFrame(done));
    await new Promise((done) => setTimeout(done));
    if (canvas === null || canvas.dataset.step === undefined) return null;
    if (performance.now() - frameTime > 12) continue;
    const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let at = 0; at < data.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(at, at + 0x8000));
    }
    const box = canvas.getBoundingClientRect();
    return {step: Number(canvas.dataset.step), paused: canvas.dataset.paused, time: frameTime,
            rgba: btoa(text), box: [box.left, box.top, box.width, box.height]};
  }
})()"""


def rgb(rgba):
    """R, G, B bytes of R, G, B, A bytes, which must all be opaque."""
    assert set(rgba[3::4]) == {255}, "the canvas is not opaque"
    del rgba[3::4]
    return bytes(rgba)


def enlarged(colors, width, scale):
    """R, G, B bytes of a picture `width` pixels wide with each pixel made scale x scale."""
    row_bytes = 3 * width
    rows = (colors[at:at + row_bytes] for at in range(0, len(colors), row_bytes))
    return b"".join(b"".join(row[x:x + 3] * scale for x in range(0, row_bytes, 3)) * scale
                    for row in rows)


class Page:
    """One page in its own browser, with the network off."""

    def __init__(self, test, path, viewport=(1000, 800), ratio=1, reduced_motion=False):
        self.test = test
        self.browser = browser.Page(path, viewport, ratio, reduced_motion)
        test.addCleanup(self.browser.close)

    def sample(self):
        """The step, whether paused, the time in ms of the frame that drew it, the canvas as R, G, B
        bytes and its box in CSS pixels; waits for the first picture."""
        deadline = time.monotonic() + 30
        while True:
            value = self.browser.evaluate(SAMPLE)
            if value is not None:
                value["rgb"] = rgb(bytearray(base64.b64decode(value.pop("rgba"))))
                return value
            self.test.assertLess(time.monotonic(), deadline, "the page never drew its picture")
            time.sleep(0.05)

    def click(self, box):
        left, top, width, height = box
        self.browser.click(left + width / 2, top + height / 2)

    def screenshot(self):
        return self.browser.screenshot()

    def assert_alone(self):
        """Nothing was thrown and nothing but the page itself was asked for."""
        thrown, asked = self.browser.report()
        self.test.assertEqual(thrown, [])
        self.test.assertEqual(asked, {self.browser.url})


class PageTest(unittest.TestCase):
    # (name, arguments, press): the viewer's size, one with its caption, and an odd size.
    PAGES = [
        ("plain", [], 1),
        ("captioned", ["--caption"], 12),
        ("odd", ["--size", "5x3"], 2),
    ]

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tintflux-page-test-")
        cls.pages = {}  # name: (path of the page, its press's BMP)
        for name, args, press in cls.PAGES:
            for fmt in ("bmp", "html"):
                out = os.path.join(cls.work, f"{name}-{fmt}")
                result = subprocess.run([RENDER, "--format", fmt, "--presses", str(press), *args,
                                         out], capture_output=True, timeout=120)
                assert result.returncode == 0, result.stderr
            file = os.path.join(cls.work, f"{name}-%s", f"press-{press:03d}.%s")
            cls.pages[name] = (file % ("html", "html"), Bmp.read(file % ("bmp", "bmp")))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def assert_shows(self, sample, bmp, what):
        self.assertTrue(sample["rgb"] == colors_after(bmp, sample["step"]),
                        f"{what}: the canvas is not the picture at step {sample['step']}")

    def test_the_canvas_is_the_picture_at_each_step_and_100_steps_a_second(self):
        for name, (path, bmp) in self.pages.items():
            with self.subTest(page=name):
                page = Page(self, path)
                first = page.sample()
                time.sleep(2)
                second = page.sample()
                self.assert_shows(first, bmp, "first moment")
                self.assert_shows(second, bmp, "second moment")
                self.assertEqual((first["paused"], second["paused"]), ("false", "false"))
                rate = (second["step"] - first["step"]) / ((second["time"] - first["time"]) / 1000)
                self.assertAlmostEqual(rate, 100, delta=2)
                page.assert_alone()

    def test_the_screen_shows_it_sharp_at_the_largest_whole_scale_and_a_click_pauses(self):
        cases = [  # (page, viewport in CSS pixels, device pixels per CSS pixel, expected scale)
            ("plain", (1000, 800), 1, 3),
            ("plain", (500, 400), 2, 3),
            ("odd", (1000, 800), 1, 200),
        ]
        for name, viewport, ratio, scale in cases:
            with self.subTest(page=name, viewport=viewport, ratio=ratio):
                path, bmp = self.pages[name]
                page = Page(self, path, viewport, ratio)
                running = page.sample()
                page.click(running["box"])
                paused = page.sample()
                self.assertEqual(paused["paused"], "true")
                time.sleep(0.3)
                still = page.sample()
                self.assertEqual(still["step"], paused["step"], "the picture moved while paused")
                self.assert_shows(still, bmp, "paused")

                shot = page.screenshot()
                left, top, _, _ = (round(side * ratio) for side in still["box"])
                shown = shot.crop((left, top, left + bmp.width * scale, top + bmp.height * scale))
                expected = enlarged(colors_after(bmp, still["step"]), bmp.width, scale)
                self.assertTrue(shown.tobytes() == expected,
                                f"the screen does not show step {still['step']} at {scale}x")

                page.click(still["box"])
                resumed_at = time.monotonic()
                time.sleep(0.3)
                going = page.sample()
                elapsed_steps = (time.monotonic() - resumed_at) * 100
                self.assertEqual(going["paused"], "false")
                # It goes on from the step it stopped at, not from where the clock got to.
                self.assertGreater(going["step"], still["step"])
                self.assertLessEqual(going["step"] - still["step"], elapsed_steps + 5)
                self.assert_shows(going, bmp, "going on")
                page.assert_alone()

    def test_space_and_enter_pause_and_go_on_as_a_click_does(self):
        path, bmp = self.pages["plain"]
        page = Page(self, path)
        for key in KEYS:
            with self.subTest(key=key["key"]):
                page.sample()
                page.browser.press(**key)
                paused = page.sample()
                self.assertEqual(paused["paused"], "true")
                self.assertEqual(page.browser.evaluate(PRESSED), "true")
                time.sleep(0.3)
                still = page.sample()
                self.assertEqual(still["step"], paused["step"], "the picture moved while paused")
                self.assert_shows(still, bmp, "paused")
                page.browser.press(**key)
                time.sleep(0.3)
                going = page.sample()
                self.assertEqual(going["paused"], "false")
                self.assertEqual(page.browser.evaluate(PRESSED), "false")
                self.assertGreater(going["step"], still["step"])
        page.assert_alone()

    def test_the_page_is_named_for_assistive_technology_and_passes_axe(self):
        self.assertTrue(os.path.isfile(AXE), f"{AXE} is missing: scripts/setup.sh test web")
        with open(AXE, encoding="utf-8") as f:
            axe = f.read()
        for paused in (False, True):
            with self.subTest(paused=paused):
                page = Page(self, self.pages["plain"][0])
                page.sample()
                if paused:
                    page.browser.press(**KEYS[0])
                page.browser.evaluate(axe + ";true")
                violations = page.browser.evaluate(
                    "axe.run(document).then((r) => r.violations.map((v) => v.id + ': ' + v.help"
                    " + ' ' + v.nodes.map((n) => n.html).join(' ')))")
                self.assertEqual(violations, [])
                named = page.browser.evaluate("""(() => {
                  const canvas = document.getElementById("picture");
                  return [canvas.getAttribute("role"), canvas.getAttribute("aria-label"),
                          canvas.tabIndex, document.querySelector("main h1")?.textContent];
                })()""")
                self.assertEqual(named, ["button", "Pause the colour cycling", 0,
                                         "tintflux picture"])

    def test_reduced_motion_starts_paused_until_a_click(self):
        path, bmp = self.pages["captioned"]
        page = Page(self, path, reduced_motion=True)
        first = page.sample()
        time.sleep(0.5)
        held = page.sample()
        self.assertEqual((first["step"], held["step"]), (0, 0))
        self.assertEqual(held["paused"], "true")
        self.assert_shows(held, bmp, "reduced motion")
        page.click(held["box"])
        time.sleep(0.5)
        going = page.sample()
        self.assertEqual(going["paused"], "false")
        self.assertGreater(going["step"], 20)
        self.assert_shows(going, bmp, "after the click")
        page.assert_alone()


def unpack(page):
    """(width, height, palette as (r, g, b) entries, indexes) of a page, read by this test's own
    code: the rows after their filter bytes (0 as they are, 1 less the left neighbour, 2 less the
    pixel above), after the palette, deflated, in base64."""
    width, height, colors = (int(re.search(rb'%s="(\d+)"' % name, page)[1])
                             for name in (b"width", b"height", b"data-colors"))
    data = zlib.decompress(base64.b64decode(re.search(rb'const PICTURE = "([^"]*)"', page)[1]))
    palette = [tuple(data[3 * i:3 * i + 3]) for i in range(colors)]
    at = 3 * colors
    indexes = bytearray()
    for y in range(height):
        kind, row = data[at], data[at + 1:at + 1 + width]
        at += 1 + width
        for x in range(width):
            base = (indexes[-1] if kind == 1 and x > 0 else
                    indexes[-width] if kind == 2 and y > 0 else 0)
            indexes.append((row[x] + base) % 256)
    assert at == len(data), "bytes after the last row"
    return width, height, palette, bytes(indexes)


class WebpInTheBrowserTest(unittest.TestCase):
    def test_chromium_plays_the_webp_loop(self):
        with tempfile.TemporaryDirectory(prefix="tintflux-webp-page-test-") as work:
            self.work = work
            for fmt in ("bmp", "webp"):
                result = subprocess.run([RENDER, "--format", fmt, "--presses", "3", work],
                                        capture_output=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr)
            # Presses whose 128 frames all look different, so two moments show two frames.
            for press in (1, 3):
                with self.subTest(press=press):
                    name = f"press-{press:03d}"
                    bmp = Bmp.read(os.path.join(work, name + ".bmp"))
                    frames = [colors_after(bmp, 2 * frame) for frame in range(128)]
                    path = os.path.join(work, name + ".html")
                    with open(path, "w") as f:
                        f.write(f'<!DOCTYPE html><body style="margin:0"><img src="{name}.webp">')
                    page = Page(self, path)
                    shown = []
                    for _ in range(2):
                        time.sleep(0.35)
                        shot = page.screenshot().crop((0, 0, bmp.width, bmp.height)).tobytes()
                        self.assertIn(shot, frames, "the screen shows no frame of the loop")
                        shown.append(frames.index(shot))
                    self.assertNotEqual(shown[0], shown[1], "the loop did not move")


class PageFileTest(unittest.TestCase):
    def test_the_page_holds_the_bmp_palette_and_indexes(self):
        for args in ([], ["--caption", "--size", "1x1"], ["--size", "33x7", "--caption"]):
            with self.subTest(args=args), tempfile.TemporaryDirectory(
                    prefix="tintflux-page-file-test-") as work:
                for fmt in ("bmp", "html"):
                    result = subprocess.run([RENDER, "--format", fmt, "--presses", "3", *args,
                                             work], capture_output=True, timeout=120)
                    self.assertEqual(result.returncode, 0, result.stderr)
                for press in (1, 2, 3):
                    bmp = Bmp.read(os.path.join(work, f"press-{press:03d}.bmp"))
                    with open(os.path.join(work, f"press-{press:03d}.html"), "rb") as f:
                        width, height, palette, indexes = unpack(f.read())
                    self.assertEqual((width, height), (bmp.width, bmp.height))
                    self.assertEqual(palette, [tuple(entry) for entry in bmp.palette])
                    self.assertTrue(indexes == bmp.indexes(), f"press {press}")

    def test_the_page_is_one_small_file_that_asks_for_nothing(self):
        with tempfile.TemporaryDirectory(prefix="tintflux-page-file-test-") as work:
            result = subprocess.run([RENDER, "--format", "html", "--presses", str(PATTERN_COUNT), work],
                                    capture_output=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(sorted(os.listdir(work)),
                             [f"press-{k:03d}.html" for k in range(1, PATTERN_COUNT + 1)])
            for name in os.listdir(work):
                with open(os.path.join(work, name), "rb") as f:
                    page = f.read()
                # Smaller than the BMP file, which holds the same picture uncompressed.
                self.assertLess(len(page), 77_878, name)
                self.assertIn(b"default-src 'none'", page)
                for outside in (b"http:", b"https:", b"src=", b"href=", b"@"):
                    self.assertNotIn(outside, page, name)


if __name__ == "__main__":
    OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
    RENDER = os.path.abspath(OPTIONS.render)
    driver.fail_without(browser.missing_tools())
    driver.run_tests(UNITTEST_ARGS)
