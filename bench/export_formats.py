#!/usr/bin/env python3
"""Measures tintflux-render's exports side by side, in one run, and prints the medians:

- the GIF loop of one press at 320x240 and at 1920x1080 against ImageMagick building the same
  128-frame loop (`convert -delay 2 -loop 0 ...`) from PNG frames of that press, one PNG per frame
  with the frame's rotated palette (made beforehand from our PNG, not timed);
- the same loop as a lossless animated WebP (--format webp) against the GIF, and the one-file web
  page of that press (--format html) against the GIF, both sizes, each run taking turns;
- whole runs as people export loops, every default press at 320x240 and 3 presses at 1920x1080,
  WebP against GIF taking turns (and the WebP of another build of tintflux-render, --before);
- PNG against BMP: the same 44 presses written in each format.

Our times are whole runs of tintflux-render, drawing the patterns included; ImageMagick's are its
runs on the ready frames, which Pillow (python3-pil) makes. ImageMagick gets a private policy with
room for 128 full-size frames (Debian's default policy stops it at 1920x1080). It first runs
scripts/setup.sh, which installs what is missing (or says how), and runs itself again under
Debian's own python3 when the first python3 on the PATH has no Pillow.

usage: bench/export_formats.py PATH/TO/tintflux-render [--runs N] [--convert PATH] [--every-press]
                               [--before OTHER/tintflux-render] [--loops-only]
  --every-press   also compare the GIF sizes of all 44 presses at 320x240
  --before R      also time the WebP loops of the whole runs with this build, in the same turns
  --loops-only    only the WebP loops and pages against the GIF loops
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEBIAN_PYTHON = "/usr/bin/python3"
LOOP_FRAMES = 128
TICKS_PER_FRAME = 2
IMAGEMAGICK_POLICY = """<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="disk" value="16GiB"/>
  <policy domain="resource" name="area" value="1GP"/>
</policymap>
"""


def timed(command, **kwargs):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, **kwargs)
    return time.perf_counter() - start


def write_loop_frames(png_path, folder):
    """One PNG per frame of the loop: the picture's pixels with frame f's palette, red taken from
    entry (i + 2f) mod 256 and green from entry (i - 2f) mod 256."""
    from PIL import Image

    os.makedirs(folder)
    paths = []
    with Image.open(png_path) as picture:
        entries = [tuple(picture.getpalette()[3 * i:3 * i + 3]) for i in range(256)]
        for frame in range(LOOP_FRAMES):
            ticks = TICKS_PER_FRAME * frame
            frame_picture = picture.copy()
            frame_picture.putpalette([channel for i in range(256) for channel in (
                entries[(i + ticks) % 256][0], entries[(i - ticks) % 256][1], entries[i][2])])
            paths.append(os.path.join(folder, f"frame-{frame:03d}.png"))
            frame_picture.save(paths[-1])
    return paths


class Bench:
    def __init__(self, args, work):
        self.render = os.path.abspath(args.render)
        self.convert = args.convert
        self.runs = args.runs
        self.work = work
        policy = os.path.join(work, "imagemagick")
        os.makedirs(policy)
        with open(os.path.join(policy, "policy.xml"), "w") as f:
            f.write(IMAGEMAGICK_POLICY)
        self.magick_env = dict(os.environ, MAGICK_CONFIGURE_PATH=policy)
        self.count = 0

    def fresh(self, name):
        self.count += 1
        return os.path.join(self.work, f"{name}-{self.count}")

    def ours(self, fmt, size, presses, keep=None, render=None):
        """(seconds, the output folder) of one run."""
        out = keep or self.fresh(fmt)
        seconds = timed([render or self.render, "--format", fmt, "--size", size, "--presses",
                         str(presses), out])
        return seconds, out

    def imagemagick(self, frames):
        out = self.fresh("magick") + ".gif"
        seconds = timed([self.convert, "-delay", "2", "-loop", "0", *frames, out],
                        env=self.magick_env)
        return seconds, out

    def loop_frames(self, size, press):
        _, out = self.ours("png", size, press)
        return write_loop_frames(os.path.join(out, f"press-{press:03d}.png"),
                                 self.fresh("frames"))

    def gif_against_imagemagick(self, size):
        frames = self.loop_frames(size, 1)
        ours, theirs = [], []
        for _ in range(self.runs):
            seconds, out = self.ours("gif", size, 1)
            ours.append(seconds)
            our_bytes = os.path.getsize(os.path.join(out, "press-001.gif"))
            shutil.rmtree(out)
            seconds, gif = self.imagemagick(frames)
            theirs.append(seconds)
            their_bytes = os.path.getsize(gif)
            os.remove(gif)
        ours, theirs = statistics.median(ours), statistics.median(theirs)
        print(f"| GIF, press 1, {size} | {ours * 1000:.0f} ms | {our_bytes:,} | "
              f"{theirs * 1000:.0f} ms | {their_bytes:,} | {theirs / ours:.1f}x | "
              f"{our_bytes / their_bytes:.4f} |")

    def webp_and_html_against_gif(self, size):
        times = {"gif": [], "webp": [], "html": []}
        sizes = {}
        for _ in range(self.runs):
            for fmt in times:
                seconds, out = self.ours(fmt, size, 1)
                times[fmt].append(seconds)
                sizes[fmt] = os.path.getsize(os.path.join(out, f"press-001.{fmt}"))
                shutil.rmtree(out)
        gif, webp, html = (statistics.median(times[fmt]) for fmt in ("gif", "webp", "html"))
        print(f"| press 1, {size} | {gif * 1000:.0f} ms | {sizes['gif']:,} | "
              f"{webp * 1000:.0f} ms | {sizes['webp']:,} | {sizes['webp'] / sizes['gif']:.3f} | "
              f"{html * 1000:.0f} ms | {sizes['html']:,} | "
              f"{100 * sizes['html'] / sizes['gif']:.2f} % |")

    def webp_against_gif_runs(self, size, presses, before):
        kinds = [("gif", None), ("webp", None)] + ([("webp", before)] if before else [])
        times = [[] for _ in kinds]
        sizes = [0] * len(kinds)
        for _ in range(self.runs):
            for kind, (fmt, render) in enumerate(kinds):
                seconds, out = self.ours(fmt, size, presses, render=render)
                times[kind].append(seconds)
                sizes[kind] = sum(os.path.getsize(os.path.join(out, name))
                                  for name in os.listdir(out))
                shutil.rmtree(out)
        gif, webp, *earlier = (statistics.median(t) for t in times)
        before_cell = f" {earlier[0] * 1000:,.0f} ms |" if earlier else ""
        print(f"| {presses} presses, {size} | {gif * 1000:,.0f} ms | {sizes[0]:,} | "
              f"{webp * 1000:,.0f} ms | {sizes[1]:,} |{before_cell} {webp / gif:.1f} | "
              f"{sizes[1] / sizes[0]:.3f} |")

    def png_against_bmp(self, size, presses):
        times = {"bmp": [], "png": []}
        sizes = {}
        for _ in range(self.runs):
            for fmt in times:
                seconds, out = self.ours(fmt, size, presses)
                times[fmt].append(seconds)
                sizes[fmt] = sum(os.path.getsize(os.path.join(out, name))
                                 for name in os.listdir(out))
                shutil.rmtree(out)
        bmp, png = (statistics.median(times[fmt]) for fmt in ("bmp", "png"))
        print(f"| {presses} presses, {size} | {bmp * 1000:.0f} ms | {sizes['bmp']:,} | "
              f"{png * 1000:.0f} ms | {sizes['png']:,} | {png / bmp:.2f} | "
              f"{sizes['png'] / sizes['bmp']:.3f} |")

    def every_press_gif_sizes(self):
        size = "320x240"
        _, pngs = self.ours("png", size, 44)
        _, gifs = self.ours("gif", size, 44)
        ratios = []
        totals = [0, 0]
        for press in range(1, 45):
            frames = write_loop_frames(os.path.join(pngs, f"press-{press:03d}.png"),
                                       self.fresh("frames"))
            _, gif = self.imagemagick(frames)
            ours = os.path.getsize(os.path.join(gifs, f"press-{press:03d}.gif"))
            theirs = os.path.getsize(gif)
            ratios.append((ours / theirs, press))
            totals[0] += ours
            totals[1] += theirs
            os.remove(gif)
            shutil.rmtree(os.path.dirname(frames[0]))
        smaller = sum(1 for ratio, _ in ratios if ratio <= 1)
        print(f"\nGIF sizes of all 44 presses at {size}, ours / ImageMagick's: no larger for "
              f"{smaller} of 44; smallest {min(ratios)[0]:.4f} (press {min(ratios)[1]}), largest "
              f"{max(ratios)[0]:.4f} (press {max(ratios)[1]}), median "
              f"{statistics.median(r for r, _ in ratios):.4f}; in all {totals[0]:,} bytes against "
              f"{totals[1]:,}")


def set_up():
    """What the bench needs, through the project's own setup; Pillow from Debian's python3."""
    subprocess.run([os.path.join(ROOT, "scripts", "setup.sh")], check=True)
    try:
        import PIL  # noqa: F401
    except ImportError:
        if os.path.realpath(sys.executable) == os.path.realpath(DEBIAN_PYTHON):
            raise
        os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, os.path.abspath(__file__), *sys.argv[1:]])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("render")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--convert", default="convert")
    parser.add_argument("--every-press", action="store_true")
    parser.add_argument("--before")
    parser.add_argument("--loops-only", action="store_true")
    args = parser.parse_args()
    set_up()
    with tempfile.TemporaryDirectory(prefix="tintflux-export-bench-") as work:
        bench = Bench(args, work)
        print(f"medians of {args.runs} runs, side by side\n")
        if not args.loops_only:
            print("| loop | ours | bytes | ImageMagick | bytes | ours faster | ours / its bytes |")
            print("|---|---|---|---|---|---|---|")
            for size in ("320x240", "1920x1080"):
                bench.gif_against_imagemagick(size)
        print("\n| loop | GIF | bytes | WebP | bytes | WebP / GIF bytes | page | bytes "
              "| page / GIF bytes |")
        print("|---|---|---|---|---|---|---|---|---|")
        for size in ("320x240", "1920x1080"):
            bench.webp_and_html_against_gif(size)
        before = os.path.abspath(args.before) if args.before else None
        print("\n| workload | GIF | bytes | WebP | bytes |" + (" WebP before |" if before else "") +
              " WebP / GIF time | WebP / GIF bytes |")
        print("|---|---|---|---|---|" + ("---|" if before else "") + "---|---|")
        for size, presses in (("320x240", 44), ("1920x1080", 3)):
            bench.webp_against_gif_runs(size, presses, before)
        if not args.loops_only:
            print("\n| pictures | BMP | bytes | PNG | bytes | PNG / BMP time | PNG / BMP bytes |")
            print("|---|---|---|---|---|---|---|")
            for size in ("320x240", "1920x1080"):
                bench.png_against_bmp(size, 44)
        if args.every_press:
            bench.every_press_gif_sizes()


if __name__ == "__main__":
    main()
