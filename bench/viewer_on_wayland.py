#!/usr/bin/env python3
"""Measures the running viewer on headless Wayland compositors (Weston with pixman, sway with
wlroots' pixman renderer as an unprivileged user, GNOME's mutter): the CPU it uses while it
cycles, its wake-ups a second (voluntary context switches of all its threads), its peak resident
memory, and whether any OpenGL, EGL or Mesa driver library is mapped. A compositor that cannot
start is skipped with the reason. The compositors take turns, round after round; each figure is
the median of its rounds.

usage: PYTHONPATH=tests/e2e bench/viewer_on_wayland.py TINTFLUX WESTON_TEST_SEAT_MODULE
           [--seconds S] [--rounds N]"""

import argparse
import os
import pwd
import re
import shutil
import statistics
import subprocess
import tempfile
import time

from harness import weston_session

from viewer_in_xvfb import cpu_seconds, peak_resident_kib, wake_ups

GRAPHICS = re.compile(r"/lib(EGL|GL|GLX|GLESv2|GLdispatch)[._]|_dri\.so")
UNPRIVILEGED = "nobody"


def wait_for_socket(runtime, name, process):
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and process.poll() is None:
        if os.path.exists(os.path.join(runtime, name)):
            return True
        time.sleep(0.05)
    return False


class Weston:
    name = "Weston 10 (headless, pixman)"

    def __init__(self, seat):
        self.seat = seat

    def __enter__(self):
        self.session = weston_session.WestonHeadless(self.seat).__enter__()
        return self

    def env(self):
        return self.session.env()

    def user(self):
        return {}

    def __exit__(self, *exc):
        self.session.__exit__(*exc)


class Sway:
    """sway refuses root: it and the viewer run as an unprivileged user."""
    name = "sway (wlroots, headless, pixman)"

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="tintflux-sway-")
        account = pwd.getpwnam(UNPRIVILEGED)
        os.chown(self.folder, account.pw_uid, account.pw_gid)
        os.chmod(self.folder, 0o700)
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1024x768\n")
        self.ids = (account.pw_uid, account.pw_gid)
        self.base = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.folder,
                     "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
                     "WLR_LIBINPUT_NO_DEVICES": "1"}
        self.process = subprocess.Popen(["sway", "-c", config], env=self.base, **self.user(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_for_socket(self.folder, "wayland-1", self.process):
            self.__exit__()
            raise RuntimeError("sway did not start")
        return self

    def user(self):
        uid, gid = self.ids
        return {"user": uid, "group": gid, "extra_groups": []}

    def env(self):
        return dict(self.base, WAYLAND_DISPLAY="wayland-1")

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


class Mutter:
    name = "mutter (headless, virtual monitor)"

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="tintflux-mutter-")
        os.chmod(self.folder, 0o700)
        self.base = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.folder,
                     "HOME": self.folder}
        self.process = subprocess.Popen(
            ["dbus-run-session", "mutter", "--headless", "--wayland", "--no-x11",
             "--virtual-monitor", "1280x1024", "--wayland-display", "wayland-mutter"],
            env=self.base, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        if not wait_for_socket(self.folder, "wayland-mutter", self.process):
            self.__exit__()
            raise RuntimeError("mutter did not start")
        return self

    def user(self):
        return {}

    def env(self):
        return dict(self.base, WAYLAND_DISPLAY="wayland-mutter")

    def __exit__(self, *exc):
        os.killpg(self.process.pid, 15)
        self.process.wait(timeout=10)
        shutil.rmtree(self.folder, ignore_errors=True)


def measure(compositor, viewer, seconds, picture):
    process = subprocess.Popen([viewer, "--picture", picture], env=compositor.env(),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, **compositor.user())
    try:
        time.sleep(2.0)  # the window made and shown
        if process.poll() is not None:
            raise RuntimeError(f"the viewer ended with {process.returncode}")
        cpu, woken, wall = cpu_seconds(process.pid), wake_ups(process.pid), time.monotonic()
        time.sleep(seconds)
        wall = time.monotonic() - wall
        result = ((cpu_seconds(process.pid) - cpu) / wall, (wake_ups(process.pid) - woken) / wall,
                  peak_resident_kib(process.pid))
        with open(f"/proc/{process.pid}/maps") as f:
            graphics = {line.split()[-1] for line in f if GRAPHICS.search(line)}
        return result + (graphics,)
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("viewer")
    parser.add_argument("seat")
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    viewer = os.path.abspath(args.viewer)
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        os.chmod(tmp, 0o777)
        picture = os.path.join(tmp, "tintflux.bmp")
        for _ in range(args.rounds):
            for compositor in (Weston(args.seat), Sway(), Mutter()):
                try:
                    with compositor as running:
                        results.setdefault(compositor.name, []).append(
                            measure(running, viewer, args.seconds, picture))
                except (RuntimeError, FileNotFoundError, KeyError) as problem:
                    results[compositor.name] = f"skipped: {problem}"
    print(f"Median of {args.rounds} rounds of {args.seconds:.0f} s each, the window shown")
    print(f"{'':36} {'CPU':>7} {'wakes/s':>8} {'peak RSS':>9}  GL/EGL mapped")
    for name, rounds in results.items():
        if isinstance(rounds, str):
            print(f"{name:36} {rounds}")
            continue
        cpu = statistics.median(r[0] for r in rounds)
        wakes = statistics.median(r[1] for r in rounds)
        memory = max(r[2] for r in rounds) / 1024
        mapped = sorted(set().union(*(r[3] for r in rounds))) or "none"
        print(f"{name:36} {100 * cpu:6.2f}% {wakes:8.1f} {memory:6.1f} MiB  {mapped}")


if __name__ == "__main__":
    main()
