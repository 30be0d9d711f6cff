#!/usr/bin/env python3
"""Makes the pictures of the README, the manual and docs/benchmarks.md, all from the build, the
same bytes on every run:

  scripts/make_pictures.py [--render PATH/TO/tintflux-render] [--out FOLDER]

- window.png: the viewer's window as it opens (our own drawing of a window frame around the
  picture tintflux-render gives of pattern 0 with its caption, the client area 319 x 239);
- loop.webp: that picture's colour cycling, tintflux-render's own WebP loop;
- contact-sheet.png: every pattern, by number;
- screensaver.png: the screensaver's show fitted to a 1920 x 1080 screen, at half size;
- phone.png: the web page as a phone shows it (412 x 915 CSS pixels at 2.625 device pixels per
  CSS pixel, upright), in the phone's own pixels: a screenshot of the web build's page in
  headless Chromium (scripts/page_on_phone.mjs);
- benchmarks-*.svg: a bar chart of each table of docs/benchmarks.md, read from the table itself,
  and below each table the line that shows its chart (written into docs/benchmarks.md when FOLDER
  is docs/pictures, the default).

The renderer defaults to build/release's (scripts/run.sh builds it). phone.png is made only with
--web SITE, the page folder of a web build of this tree (scripts/build-web.sh makes
build/web/site), so that a run for the other pictures never writes it from an older page;
without --web it is left as it is, and where SITE, Node or Chromium is missing the script says so
and leaves it too. It needs Pillow (Debian's python3-pil); it runs itself again under Debian's
python3 when the first one has none.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs")
BENCHMARKS = os.path.join(DOCS, "benchmarks.md")
PICTURES = os.path.join(DOCS, "pictures")
DEBIAN_PYTHON = "/usr/bin/python3"

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    if sys.executable != DEBIAN_PYTHON and os.path.exists(DEBIAN_PYTHON):
        os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON, *sys.argv])
    sys.exit("make_pictures.py: needs Pillow (python3-pil: scripts/setup.sh test installs it)")

WIDTH, HEIGHT = 320, 240
CLIENT = (WIDTH - 1, HEIGHT - 1)  # the window's client area is one pixel short each way


class Renderer:
    def __init__(self, program, work):
        self.program = program
        self.work = work
        # Its default is every pattern once; the last press shows pattern 0 with its fresh
        # palette, as the viewer starts.
        self.every_pattern = self.files("every-pattern", "--format", "png")
        self.pattern_count = len(os.listdir(self.every_pattern))
        self.start_press = self.pattern_count

    def files(self, name, *args):
        """The folder of the files of one tintflux-render run."""
        out = os.path.join(self.work, name)
        subprocess.run([self.program, *args, out], check=True, stdout=subprocess.DEVNULL)
        return out

    def picture(self, press, *args):
        out = self.files(f"png-{press}-{len(args)}", "--format", "png", "--presses", str(press),
                         *args)
        with Image.open(os.path.join(out, f"press-{press:03d}.png")) as png:
            return png.convert("RGB")


def save_png(image, path):
    image.save(path, format="PNG", optimize=False, compress_level=9)


def window(renderer, path):
    """Our own plain window frame, title bar and buttons around the client area."""
    font = ImageFont.load_default()
    border, title = 4, 26
    frame = Image.new("RGB", (CLIENT[0] + 2 * border, CLIENT[1] + title + border), (58, 60, 66))
    draw = ImageDraw.Draw(frame)
    draw.text((10, 8), "WindowEngine", font=font, fill=(235, 235, 235))
    right = frame.width - 10
    for button in ("close", "maximize", "minimize"):
        box = (right - 12, 7, right, 19)
        if button == "close":
            draw.line(box, fill=(235, 235, 235), width=2)
            draw.line((box[0], box[3], box[2], box[1]), fill=(235, 235, 235), width=2)
        elif button == "maximize":
            draw.rectangle(box, outline=(235, 235, 235), width=2)
        else:
            draw.line((box[0], box[3], box[2], box[3]), fill=(235, 235, 235), width=2)
        right -= 24
    picture = renderer.picture(renderer.start_press, "--caption").crop((0, 0, *CLIENT))
    frame.paste(picture, (border, title))
    save_png(frame, path)


def loop(renderer, path):
    press = renderer.start_press
    out = renderer.files("loop", "--format", "webp", "--presses", str(press))
    shutil.copyfile(os.path.join(out, f"press-{press:03d}.webp"), path)


def contact_sheet(renderer, path):
    """Every pattern at half size, in the order of their numbers, each with its number."""
    count = renderer.pattern_count
    font = ImageFont.load_default()
    columns, gap, label = 11, 6, 14
    rows = -(-count // columns)
    cell = (WIDTH // 2, HEIGHT // 2 + label)
    sheet = Image.new("RGB", (columns * (cell[0] + gap) + gap, rows * (cell[1] + gap) + gap),
                      (24, 24, 28))
    draw = ImageDraw.Draw(sheet)
    for pattern in range(count):
        press = pattern if pattern > 0 else count
        with Image.open(os.path.join(renderer.every_pattern, f"press-{press:03d}.png")) as png:
            thumbnail = png.convert("RGB").reduce(2)
        x = gap + (pattern % columns) * (cell[0] + gap)
        y = gap + (pattern // columns) * (cell[1] + gap)
        sheet.paste(thumbnail, (x, y))
        draw.text((x + 2, y + HEIGHT // 2 + 2), f"# {pattern}", font=font, fill=(220, 220, 220))
    # The thumbnails' own colours, at most 256: a third of the bytes, and no colour lost to see.
    save_png(sheet.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE), path)


def screensaver(renderer, path):
    """The show at the largest whole scale that fits a 1920 x 1080 screen, centred on black, as
    the screensaver draws it; the whole screen at half size."""
    screen = (1920, 1080)
    scale = min(screen[0] // WIDTH, screen[1] // HEIGHT)
    picture = renderer.picture(renderer.start_press).resize((WIDTH * scale, HEIGHT * scale),
                                                   Image.Resampling.NEAREST)
    shown = Image.new("RGB", screen, (0, 0, 0))
    shown.paste(picture, ((screen[0] - picture.width) // 2, (screen[1] - picture.height) // 2))
    save_png(shown.reduce(2), path)


def phone(site, work, path):
    """The page's screenshot, in the phone's pixels, as Pillow writes a PNG (the same pixels
    give the same bytes whatever the browser's own encoder does)."""
    shot = os.path.join(work, "phone-screenshot.png")
    subprocess.run(["node", os.path.join(ROOT, "scripts", "page_on_phone.mjs"), site, shot],
                   check=True, timeout=120)
    with Image.open(shot) as png:
        save_png(png.convert("RGB"), path)


def missing_for_phone(site):
    """Why phone.png cannot be made here, or None."""
    if not os.path.isfile(os.path.join(site, "index.html")):
        return f"no web build's page in {site} (scripts/build-web.sh makes it)"
    if not shutil.which("node"):
        return "no node on PATH (scripts/setup.sh web installs it)"
    chromium = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    if not os.access(chromium, os.X_OK):
        return f"no Chromium at {chromium} (scripts/setup.sh test installs it)"
    return None


# The charts of docs/benchmarks.md.

NUMBER = re.compile(r"^(-?[\d,]*\.?\d+)\s*(ms|s|%|kB|MB|B)?$")


def tables(text):
    """(heading, header cells, rows of cells, index of the table's last line) of every table."""
    lines = text.split("\n")
    found, heading, at = [], "", 0
    while at < len(lines):
        line = lines[at]
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
        if line.startswith("|") and at + 1 < len(lines) and lines[at + 1].startswith("|---"):
            header = cells(line)
            rows = []
            at += 2
            while at < len(lines) and lines[at].startswith("|"):
                rows.append(cells(lines[at]))
                at += 1
            found.append((heading, header, rows, at - 1))
            continue
        at += 1
    return found


def cells(line):
    return [cell.strip().replace("`", "") for cell in line.strip().strip("|").split("|")]


def values(cell):
    """The numbers of a cell, each with its text, and their unit, as (unit, [(value, text)]), or
    None: "1.42 % / 1.20 %" is two values."""
    parts = [part.strip() for part in cell.split(" / ")]
    matches = [NUMBER.match(part) for part in parts]
    if not all(matches):
        return None
    units = {m[2] or "" for m in matches}
    if len(units) != 1:
        return None
    return units.pop(), [(float(m[1].replace(",", "")), m[0]) for m in matches]


def labels(label, count):
    """A row's label for each of its `count` values: "viewer, a / b" gives "viewer, a" and
    "viewer, b"."""
    parts = [part.strip() for part in label.split(" / ")]
    if len(parts) != count:
        return [label] if count == 1 else [f"{label} ({k + 1})" for k in range(count)]
    stem = parts[0].rsplit(", ", 1)[0] + ", " if ", " in parts[0] else ""
    return [parts[0]] + [stem + part for part in parts[1:]]


def series(header, rows):
    """Per unit: ({column name: True}, {bar label: {column name: (value, text)}}). A column
    headed "bytes" is the bytes of the column before it; a row whose cells hold k values is k
    bars, a cell of one value giving it to each."""
    names = [name if name != "bytes" or k == 0 else header[k - 1]
             for k, name in enumerate(header)]
    charts = {}
    for row in rows:
        read = [(k, values(cell)) for k, cell in enumerate(row[1:], start=1)]
        count = max((len(found[1]) for _, found in read if found), default=0)
        bar_labels = labels(row[0], count)
        for k, found in read:
            if found is None:
                continue
            unit, numbers = found
            if unit == "" and header[k] == "bytes":
                unit = "bytes"
            if len(numbers) == 1:
                numbers = numbers * count
            columns, bars = charts.setdefault(unit, ({}, {}))
            columns[names[k]] = True
            for bar_label, number in zip(bar_labels, numbers):
                bars.setdefault(bar_label, {})[names[k]] = number
    return charts


PALETTE = ["#d9480f", "#1971c2", "#2f9e44", "#ae3ec9", "#f08c00", "#0c8599"]


def chart_svg(title, unit, columns, bars):
    """A horizontal bar chart: a group of bars per row of the table, one bar per column."""
    label_width, bar_width, bar_height, gap = 330, 380, 14, 10
    top = 46 + 18 * ((len(columns) + 2) // 3)
    height = top + sum(len(values) * bar_height + gap for values in bars.values()) + 10
    largest = max(v for values in bars.values() for v, _ in values.values()) or 1
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{label_width + bar_width + 110}" '
           f'height="{height}" font-family="sans-serif" font-size="12">',
           f'<rect width="100%" height="100%" fill="#ffffff"/>',
           f'<text x="10" y="20" font-size="14" font-weight="bold">{escape(title)}'
           f' ({escape(unit or "plain numbers")})</text>']
    for k, column in enumerate(columns):
        x, y = 10 + (k % 3) * 240, 40 + 18 * (k // 3)
        out.append(f'<rect x="{x}" y="{y - 10}" width="12" height="12" '
                   f'fill="{PALETTE[k % len(PALETTE)]}"/>')
        out.append(f'<text x="{x + 18}" y="{y}">{escape(column)}</text>')
    y = top
    for bar_label, found in bars.items():
        group = len(found) * bar_height
        out.append(f'<text x="{label_width - 8}" y="{y + group / 2 + 4:.0f}" '
                   f'text-anchor="end">{escape(shorten(bar_label))}</text>')
        for k, column in enumerate(columns):
            if column not in found:
                continue
            value, text = found[column]
            length = max(1.0, bar_width * value / largest)
            out.append(f'<rect x="{label_width}" y="{y}" width="{length:.1f}" '
                       f'height="{bar_height - 2}" fill="{PALETTE[k % len(PALETTE)]}"/>')
            out.append(f'<text x="{label_width + length + 4:.1f}" y="{y + bar_height - 4}">'
                       f'{escape(text)}</text>')
            y += bar_height
        y += gap
    out.append("</svg>")
    return "\n".join(out) + "\n"


def shorten(text, most=46):
    return text if len(text) <= most else text[:most - 1] + "…"


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


CHART_LINE = "![Chart of the table above"
UNIT_NAMES = {"%": "percent", "": "number"}


def charts(out, relative):
    """Writes the charts of every table of docs/benchmarks.md into `out`, and returns the text of
    docs/benchmarks.md with the lines that show them below each table."""
    with open(BENCHMARKS, encoding="utf-8") as f:
        lines = [line for line in f.read().split("\n") if not line.startswith(CHART_LINE)]
    below = {}  # a table's last line: the lines that show its charts
    for heading, header, rows, last in tables("\n".join(lines)):
        for unit, (columns, bars) in sorted(series(header, rows).items()):
            name = f"benchmarks-{slug(heading)}-{slug(header[0])}-{UNIT_NAMES.get(unit, unit)}.svg"
            with open(os.path.join(out, name), "w", encoding="utf-8") as f:
                f.write(chart_svg(f"{heading}: {header[0]}", unit, list(columns), bars))
            below.setdefault(last, []).append(
                f"{CHART_LINE}, in {unit or 'plain numbers'}]({relative}/{name})")
    result = []
    for index, line in enumerate(lines):
        if line == "" and result and result[-1] == "":
            continue  # the blank line left by a chart line of an earlier run
        result.append(line)
        for chart in below.get(index, []):
            result += ["", chart]
    return "\n".join(result)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--render", default=os.path.join(ROOT, "build", "release", "src",
                                                         "render", "tintflux-render"))
    parser.add_argument("--web", metavar="SITE",
                        help="a web build's page folder (build/web/site), for phone.png")
    parser.add_argument("--out", default=PICTURES)
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tintflux-pictures-") as work:
        renderer = Renderer(os.path.abspath(args.render), work)
        window(renderer, os.path.join(out, "window.png"))
        loop(renderer, os.path.join(out, "loop.webp"))
        contact_sheet(renderer, os.path.join(out, "contact-sheet.png"))
        screensaver(renderer, os.path.join(out, "screensaver.png"))
        if args.web:
            site = os.path.abspath(args.web)
            missing = missing_for_phone(site)
            if missing:
                print(f"make_pictures.py: phone.png left as it is: {missing}", file=sys.stderr)
            else:
                phone(site, work, os.path.join(out, "phone.png"))
    benchmarks = charts(out, os.path.relpath(PICTURES, DOCS))
    if out == PICTURES:
        with open(BENCHMARKS, "w", encoding="utf-8") as f:
            f.write(benchmarks)
    else:
        with open(os.path.join(out, "benchmarks.md"), "w", encoding="utf-8") as f:
            f.write(benchmarks)


if __name__ == "__main__":
    main()
