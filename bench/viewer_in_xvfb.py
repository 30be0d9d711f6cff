#!/usr/bin/env python3
"""Measures the running viewer in a private X server: how many palette steps a second it shows,
the CPU it uses while it cycles (scheduler time), and its peak resident memory.

usage: bench/viewer_in_xvfb.py TINTFLUX TINTFLUX_RENDER [SECONDS]"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from bmp import Bmp  # noqa: E402
from viewer_e2e import matching_rotation  # noqa: E402
import xsession  # noqa: E402


def cpu_seconds(pid):
    """Time on a CPU, all threads, from the scheduler's own nanosecond count: the tick-sampled
    utime and stime are too coarse for a process that wakes a hundred times a second."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def peak_resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def main():
    viewer, render = sys.argv[1:3]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    with tempfile.TemporaryDirectory() as renders, xsession.Xvfb() as x:
        subprocess.run([render, "--presses", "44", renders], check=True, capture_output=True)
        start = Bmp.read(os.path.join(renders, "press-044.bmp"))  # pattern 0, fresh palette
        process = subprocess.Popen([viewer], env=x.env())
        try:
            window = x.find_window("WindowEngine")
            time.sleep(1.0)

            # CPU over the whole interval, with nothing else asked of the viewer.
            cpu_before, wall_before = cpu_seconds(process.pid), time.monotonic()
            time.sleep(seconds)
            cpu = (cpu_seconds(process.pid) - cpu_before) / (time.monotonic() - wall_before)

            # Steps: the palette's rotation read off screenshots half a second apart.
            steps, last, began = 0, None, None
            while began is None or time.monotonic() - began < seconds:
                taken = time.monotonic()
                n = matching_rotation(x.screenshot(window), start)
                if n is None:
                    raise SystemExit("a screenshot showed no rotation of the first picture")
                if last is None:
                    began = taken
                else:
                    steps += (n - last[1]) % 256
                last = (taken, n)
                time.sleep(0.5)
            rate = steps / (last[0] - began)

            print(f"palette steps per second: {rate:.1f}")
            print(f"CPU while cycling: {100 * cpu:.2f}% of one core over {seconds:.0f} s")
            print(f"peak resident memory: {peak_resident_kib(process.pid) / 1024:.1f} MiB")
        finally:
            process.terminate()
            process.wait(timeout=10)


if __name__ == "__main__":
    main()
