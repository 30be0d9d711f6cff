#!/usr/bin/env python3
"""Measures the running viewer on a desktop in a private X server (Xvfb with Openbox): the CPU it
uses while it cycles (scheduler time) at scale 1, 2 and 4, maximized, minimized and covered whole
by another window, beside the idle window engine, the Windows build under Wine and the least an
X11 program showing the same can cost (bench/x11_floor.cpp, naive and paced) when they are given;
the palette steps a second it shows; its peak resident memory. The configurations take turns,
round after round, and each figure is the median of its rounds.

usage: PYTHONPATH=tests/e2e bench/viewer_in_xvfb.py TINTFLUX TINTFLUX_RENDER [--exe TINTFLUX_EXE]
           [--probe WINDOW_PROBE] [--floor X11_FLOOR] [--beside OTHER_TINTFLUX]
           [--seconds S] [--rounds N]
(--beside: another build of the viewer, at scale 1 and 4, e.g. the one before a change)"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

from harness import xsession
from harness.bmp import Bmp
from harness.palette_pace import steps_per_second, timed_by_asking
from harness.wake_ups import wake_ups

TITLE = "WindowEngine"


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


def pids_named(name):
    found = []
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == name:
                        found.append(int(pid))
            except OSError:
                pass
    return found


class Configuration:
    """One way of running a program: its command, the client size its window must have, and
    what is done to its window before it is measured: "minimize", "maximize" or "cover"."""

    def __init__(self, name, command, size, env=None, then=None, wine=False, steps=False):
        self.name, self.command, self.size = name, command, size
        self.env, self.then, self.wine, self.steps = env or {}, then, wine, steps
        self.cpu, self.server_cpu, self.rates, self.memory = [], [], [], []
        self.wakes = []


def cover_screen(x):
    """A window over the whole screen, shown; killing its program takes it away."""
    cover = subprocess.Popen(["display", "-geometry", "1024x768+0+0", "-size", "1024x768",
                              "xc:navy"], env=x.env(), stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        found = x.run("xdotool", "search", "--onlyvisible", "--class", "display",
                      check=False).stdout.split()
        if found:
            x.wmctrl(int(found[0]), "-e", "0,0,0,1024,768")
            return cover
        time.sleep(0.05)
    cover.kill()
    raise SystemExit("the covering window never appeared")


def measure(x, configuration, start, seconds):
    process = subprocess.Popen(configuration.command, env=x.env(**configuration.env),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    cover = None
    try:
        window = x.find_window(TITLE, timeout=120)
        if window is None:
            raise SystemExit(f"{configuration.name}: the window never appeared")
        size = x.geometry(window)[2:]
        if size != configuration.size:
            raise SystemExit(f"{configuration.name}: a client area of {size}, not "
                             f"{configuration.size}")
        if configuration.then == "minimize":
            x.minimize(window)
        elif configuration.then == "maximize":
            x.maximize(window)
        elif configuration.then == "cover":
            cover = cover_screen(x)
        time.sleep(1.0)  # past the start-up
        # Wine runs the program's messages and timers through its server: it counts too.
        measured = [process.pid] + (pids_named("wineserver") if configuration.wine else [])
        before = [cpu_seconds(pid) for pid in measured]
        woken_before = wake_ups(process.pid)
        server_before, wall_before = cpu_seconds(x.process.pid), time.monotonic()
        time.sleep(seconds)
        wall = time.monotonic() - wall_before
        spent = sum(cpu_seconds(pid) - b for pid, b in zip(measured, before))
        configuration.cpu.append(spent / wall)
        configuration.wakes.append((wake_ups(process.pid) - woken_before) / wall)
        configuration.server_cpu.append((cpu_seconds(x.process.pid) - server_before) / wall)
        if configuration.steps and not configuration.rates:
            shot = timed_by_asking(lambda: x.screenshot(window))
            configuration.rates.append(steps_per_second(shot, start, seconds))
        configuration.memory.append(peak_resident_kib(process.pid))
    finally:
        if cover is not None:
            cover.kill()
            cover.wait()
        process.terminate()
        process.wait(timeout=30)
        time.sleep(0.5)


def percent(values):
    return f"{100 * statistics.median(values):6.2f}%"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("viewer")
    parser.add_argument("render")
    parser.add_argument("--exe", help="the Windows build, run under Wine beside")
    parser.add_argument("--probe", help="the window probe, whose idle engine is the floor")
    parser.add_argument("--floor", help="bench/x11_floor.cpp's program, run naive and paced")
    parser.add_argument("--beside", help="another build of the viewer, at scale 1 and 4")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()

    configurations = []
    if args.probe:
        configurations.append(Configuration("idle engine", [args.probe, "idle"], (319, 239)))
    for scale in (1, 2, 4):
        configurations.append(Configuration(f"scale {scale}", [args.viewer, "--scale", str(scale)],
                                            (319 * scale, 239 * scale), steps=scale == 1))
    configurations.append(Configuration("maximized", [args.viewer, "--scale", "1"], (319, 239),
                                        then="maximize"))
    configurations.append(Configuration("minimized", [args.viewer, "--scale", "1"], (319, 239),
                                        then="minimize"))
    configurations.append(Configuration("covered", [args.viewer, "--scale", "1"], (319, 239),
                                        then="cover"))
    if args.beside:
        for scale in (1, 4):
            configurations.append(Configuration(f"other build, scale {scale}",
                                                [args.beside, "--scale", str(scale)],
                                                (319 * scale, 239 * scale)))
    if args.floor:
        configurations.append(Configuration("floor, 100 Hz + XSync", [args.floor, "naive"],
                                            (319, 239)))
        configurations.append(Configuration("floor, 60 Hz paced", [args.floor, "paced"],
                                            (319, 239)))
    with tempfile.TemporaryDirectory() as tmp:
        if args.exe:
            prefix = os.path.join(tmp, "prefix")
            wine = {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
            subprocess.run(["wineboot", "-i"], env=dict(os.environ, **wine), check=True,
                           capture_output=True, timeout=300)
            configurations.append(Configuration("Windows build, Wine", ["wine", args.exe],
                                                (319, 239), env=wine, wine=True, steps=True))
        renders = os.path.join(tmp, "renders")
        subprocess.run([args.render, "--presses", "44", renders], check=True, capture_output=True)
        start = Bmp.read(os.path.join(renders, "press-044.bmp"))  # pattern 0, fresh palette
        with xsession.Openbox() as x:
            for _ in range(args.rounds):
                for configuration in configurations:
                    measure(x, configuration, start, args.seconds)
        if args.exe:
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, **wine), check=False)

    base = statistics.median(configurations[1 if args.probe else 0].cpu)
    print(f"CPU of one core, median of {args.rounds} rounds of {args.seconds:.0f} s each "
          f"(Xvfb with Openbox)")
    print(f"{'':22} {'program':>8} {'ratio':>6} {'X server':>9} {'steps/s':>8} {'peak RSS':>9} "
          f"{'wakes/s':>8}")
    for c in configurations:
        rate = f"{statistics.median(c.rates):8.1f}" if c.rates else f"{'':8}"
        memory = max(m for m in c.memory if m is not None) / 1024
        print(f"{c.name:22} {percent(c.cpu):>8} {statistics.median(c.cpu) / base:6.2f} "
              f"{percent(c.server_cpu):>9} {rate} {memory:6.1f} MiB "
              f"{statistics.median(c.wakes):8.1f}")


if __name__ == "__main__":
    main()
