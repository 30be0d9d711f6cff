#!/usr/bin/env python3
"""Measures the running viewer on headless Wayland compositors (Weston with pixman, sway with
wlroots' pixman renderer as an unprivileged user, tiled as people run it and floating at the
window's own size, GNOME's mutter, KDE's KWin) and, beside them, on X11 (Xvfb with Openbox): the
CPU it uses while it cycles (and its ratio to the X11 viewer's), its wake-ups a second
(voluntary context switches of all its threads) while its window is shown, covered whole by a
full-screen window and minimized (where the session has a way to minimize: X11, sway's
scratchpad, and a script KWin runs on D-Bus; Weston's and mutter's headless sessions have none),
its peak resident memory, and whether any OpenGL, EGL or Mesa driver library is
mapped. A compositor that cannot start is skipped with the reason.
The compositors take turns, round after round; each figure is the median of its rounds.

usage: PYTHONPATH=tests/e2e bench/viewer_on_wayland.py TINTFLUX WESTON_TEST_SEAT_MODULE
           [--beside OTHER_TINTFLUX] [--seconds S] [--rounds N]"""

import argparse
import os
import statistics
import subprocess
import tempfile
import time

from harness import weston_session, xsession
from harness.mapped_files import graphics_libraries
from harness.wake_ups import wake_ups
from harness.wayland_compositors import KWin, Mutter, Sway, cover_whole

from viewer_in_xvfb import TITLE, cover_screen, cpu_seconds, peak_resident_kib



class Session:
    """A harness session made by `make()` when entered, as the bench uses a compositor's."""

    def __init__(self, name, make):
        self.name, self.make = name, make

    def __enter__(self):
        self.session = self.make().__enter__()
        return self

    def env(self):
        return self.session.env()

    def user(self):
        return {}

    def __exit__(self, *exc):
        self.session.__exit__(*exc)


class X11(Session):
    """Openbox on Xvfb, which minimizes, and is covered by a window as in viewer_in_xvfb."""

    def __init__(self):
        super().__init__("X11 (Xvfb, Openbox)", xsession.Openbox)

    def minimize(self):
        self.session.minimize(self.session.find_window(TITLE))

    def cover(self):
        return cover_screen(self.session)


def cover(compositor):
    """A window over the viewer's whole window: its own program takes it away when killed."""
    return compositor.cover() if hasattr(compositor, "cover") else cover_whole(compositor)


class Sample:
    """The viewer's CPU (a share of one core) and wake-ups a second over `seconds`."""

    def __init__(self, pid, seconds):
        cpu, woken, wall = cpu_seconds(pid), wake_ups(pid), time.monotonic()
        time.sleep(seconds)
        wall = time.monotonic() - wall
        self.cpu = (cpu_seconds(pid) - cpu) / wall
        self.wakes = (wake_ups(pid) - woken) / wall


SETTLES = 2.0  # seconds for a window to be made and shown, covered or minimized


def measure(compositor, viewer, seconds, picture):
    """{state: Sample}, the peak resident KiB and the graphics libraries mapped: the viewer
    shown, then covered, then minimized where the session can."""
    process = subprocess.Popen([viewer, "--picture", picture], env=compositor.env(),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, **compositor.user())
    try:
        time.sleep(SETTLES)
        if process.poll() is not None:
            raise RuntimeError(f"the viewer ended with {process.returncode}")
        states = {"shown": Sample(process.pid, seconds)}
        covering = cover(compositor)
        try:
            time.sleep(SETTLES)
            states["covered"] = Sample(process.pid, seconds)
        finally:
            covering.kill()
            covering.wait()
        if hasattr(compositor, "minimize"):
            time.sleep(SETTLES)
            compositor.minimize()
            time.sleep(SETTLES)
            states["minimized"] = Sample(process.pid, seconds)
        return states, peak_resident_kib(process.pid), graphics_libraries(process.pid)
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("viewer")
    parser.add_argument("seat")
    parser.add_argument("--beside", help="another build of the viewer, on each compositor too")
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    viewers = [("", os.path.abspath(args.viewer))]
    if args.beside:
        viewers.append((", other build", os.path.abspath(args.beside)))
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o777)
        picture = os.path.join(tmp, "tintflux.bmp")
        for _ in range(args.rounds):
            for compositor in (X11(),
                               Session("Weston 10 (headless, pixman)",
                                       lambda: weston_session.WestonHeadless(args.seat)),
                               Sway(), Sway(floating=True), Mutter(), KWin()):
                for label, viewer in viewers:
                    name = compositor.name + label
                    try:
                        with compositor as running:
                            results.setdefault(name, []).append(
                                measure(running, viewer, args.seconds, picture))
                    except (RuntimeError, FileNotFoundError, KeyError) as problem:
                        results[name] = f"skipped: {problem}"
    print(f"Median of {args.rounds} rounds of {args.seconds:.0f} s each; CPU while shown; "
          f"wake-ups a second shown, covered, minimized")
    print(f"{'':56} {'CPU':>7} {'× X11':>6} {'shown':>6} {'covered':>8} {'minimized':>10} "
          f"{'peak RSS':>9}  GL/EGL mapped")
    x11 = results.get(X11().name)
    x11_cpu = statistics.median(r[0]["shown"].cpu for r in x11) if isinstance(x11, list) else None

    def wakes(rounds, state):
        found = [r[0][state].wakes for r in rounds if state in r[0]]
        return f"{statistics.median(found):.1f}" if found else "–"

    for name, rounds in results.items():
        if isinstance(rounds, str):
            print(f"{name:56} {rounds}")
            continue
        cpu = statistics.median(r[0]["shown"].cpu for r in rounds)
        memory = max(r[1] for r in rounds) / 1024
        mapped = sorted(set().union(*(r[2] for r in rounds))) or "none"
        ratio = f"{cpu / x11_cpu:5.2f}×" if x11_cpu else "     –"
        print(f"{name:56} {100 * cpu:6.2f}% {ratio} {wakes(rounds, 'shown'):>6} "
              f"{wakes(rounds, 'covered'):>8} {wakes(rounds, 'minimized'):>10} "
              f"{memory:6.1f} MiB  {mapped}")


if __name__ == "__main__":
    main()
