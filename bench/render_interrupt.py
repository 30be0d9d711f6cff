#!/usr/bin/env python3
"""Measures how soon tintflux-render answers an interrupt that lands in the middle of its largest
picture: SIGINT at a random moment of the first 16384 x 16384 press, then the time until it says
so on its standard error stream, and until the process has ended and the system has taken back
its memory. Several builds side by side, in turns.

usage: bench/render_interrupt.py TINTFLUX_RENDER [OTHER_TINTFLUX_RENDER ...] [--runs N]
                                 [--format bmp|png|gif]"""

import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SPAN = 1.5  # seconds after the run starts writing within which the interrupt comes


def run_started(folder):
    """Whether a run holds the folder: its lock file (or an older build's staging) is there."""
    return os.path.isdir(folder) and any(name.startswith(".tintflux-render")
                                         for name in os.listdir(folder))


def one_interrupt(render, work, format_args):
    out = os.path.join(work, "out")
    process = subprocess.Popen([render, *format_args, "--size", "16384x16384", "--presses", "3",
                                out],
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    while not run_started(out):
        time.sleep(0.001)
    time.sleep(random.uniform(0.0, SPAN))  # well inside the first press, which takes seconds
    sent = time.monotonic()
    process.send_signal(signal.SIGINT)
    process.stderr.readline()
    said = time.monotonic() - sent
    process.wait()
    ended = time.monotonic() - sent
    process.stderr.close()
    shutil.rmtree(out, ignore_errors=True)
    return said, ended, process.returncode


def option(args, name, default):
    if name not in args:
        return default
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


def main():
    global SPAN
    args = sys.argv[1:]
    runs = int(option(args, "--runs", 7))
    picture_format = option(args, "--format", None)
    format_args = ["--format", picture_format] if picture_format else []
    # The PNG and GIF encoders run after the picture is drawn: reach into them too.
    SPAN = 1.5 if picture_format in (None, "bmp") else 12.0
    if not args:
        sys.exit(__doc__)
    said = {render: [] for render in args}
    ended = {render: [] for render in args}
    with tempfile.TemporaryDirectory() as work:
        for _ in range(runs):
            for render in args:
                to_message, to_end, code = one_interrupt(render, work, format_args)
                if code != 130:
                    sys.exit(f"{render} ended with {code}, not 130")
                said[render].append(to_message)
                ended[render].append(to_end)
    for render in args:
        for what, measured in (("said", said[render]), ("ended", ended[render])):
            print(f"{render}: {what} after median {statistics.median(measured) * 1000:.1f} ms, "
                  f"min {min(measured) * 1000:.1f}, max {max(measured) * 1000:.1f} ({runs} runs)")
    for render in args[1:]:
        ratio = statistics.median(ended[render]) / statistics.median(ended[args[0]])
        print(f"{render} / {args[0]}, ended: {ratio:.1f}x")


if __name__ == "__main__":
    main()
