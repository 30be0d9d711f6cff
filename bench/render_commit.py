#!/usr/bin/env python3
"""Times whole tintflux-render runs that replace an earlier set of pictures, where making them
durable (each picture flushed to the disk before it is renamed over the old one, the folder at
the end) is a noticeable part of the work: several builds side by side, in turns, into one file
system.

usage: bench/render_commit.py TINTFLUX_RENDER [OTHER_TINTFLUX_RENDER ...] [--runs N]
                              [--presses N] [--size WxH] [--folder DIR]"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

from render_interrupt import option


def main():
    args = sys.argv[1:]
    runs = int(option(args, "--runs", 9))
    presses = option(args, "--presses", "44")
    size = option(args, "--size", "320x240")
    folder = option(args, "--folder", None)
    if not args:
        sys.exit(__doc__)
    times = {render: [] for render in args}
    with tempfile.TemporaryDirectory(dir=folder) as work:
        for render in args:  # each build replaces a set of its own, as a user's second run does
            subprocess.run([render, "--presses", presses, "--size", size,
                            os.path.join(work, str(args.index(render)))],
                           check=True, stdout=subprocess.DEVNULL)
        for _ in range(runs):
            for render in args:
                started = time.monotonic()
                subprocess.run([render, "--presses", presses, "--size", size,
                                os.path.join(work, str(args.index(render)))],
                               check=True, stdout=subprocess.DEVNULL)
                times[render].append(time.monotonic() - started)
    for render in args:
        measured = times[render]
        print(f"{render}: {presses} x {size} in median {statistics.median(measured) * 1000:.1f} ms,"
              f" min {min(measured) * 1000:.1f}, max {max(measured) * 1000:.1f} ({runs} runs)")
    for render in args[1:]:
        ratio = statistics.median(times[render]) / statistics.median(times[args[0]])
        print(f"{render} / {args[0]}: {ratio:.2f}x")


if __name__ == "__main__":
    main()
