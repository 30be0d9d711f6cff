#!/usr/bin/env python3
"""tintflux-render's commit against whatever ends it: SIGKILL and SIGHUP at random moments of a
run and at the moment its old pictures are moved aside, then a next run; and two runs at once
into one folder, many times. Each picture's width tells whose it is. Each test repeats for about
--seconds (default 40), at least a few times."""

import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

from harness import driver

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program")
PARSER.add_argument("--seconds", type=float, default=40.0,
                    help="how long each test goes on repeating")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
RENDER = os.path.abspath(OPTIONS.render)
SECONDS = OPTIONS.seconds
PRESSES = 120
OLD, KILLED, NEXT = 6, 7, 8  # picture sides of the three runs
THEIRS = {"notes.txt": b"not ours", "press-1.txt": b"not ours either"}
LEAST_ROUNDS = 5


def names(count=PRESSES):
    return [f"press-{k:03d}.bmp" for k in range(1, count + 1)]


def width(path):
    with open(path, "rb") as f:
        header = f.read(26)
    return struct.unpack_from("<i", header, 18)[0]


def command(side, presses, out):
    return [RENDER, "--presses", str(presses), "--size", f"{side}x{side}", out]


def rounds():
    """Yields round numbers until the time is up, and at least LEAST_ROUNDS of them."""
    deadline = time.monotonic() + SECONDS
    done = 0
    while done < LEAST_ROUNDS or time.monotonic() < deadline:
        yield done
        done += 1


class CommitTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-render-commit-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def folder_with_old_pictures(self, number):
        out = os.path.join(self.work, f"out-{number}")
        subprocess.run(command(OLD, PRESSES, out), check=True, stdout=subprocess.DEVNULL,
                       timeout=120)
        for name, data in THEIRS.items():
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
        return out

    def assert_whole(self, out, sides, first=None):
        """`out` holds the press files and the others' files, nothing else; the press files all
        of one of `sides` (press-001 of `first` when given). Returns that side."""
        self.assertEqual(sorted(os.listdir(out)), sorted(names() + list(THEIRS)))
        for name, data in THEIRS.items():
            with open(os.path.join(out, name), "rb") as f:
                self.assertEqual(f.read(), data, name)
        widths = [width(os.path.join(out, name)) for name in names()]
        if first is not None:
            self.assertEqual(widths[0], first)
            widths = widths[1:]
        self.assertEqual(len(set(widths)), 1, f"a mixed folder: {sorted(set(widths))}")
        self.assertIn(widths[0], sides)
        return widths[0]

    def run_time(self):
        out = os.path.join(self.work, "timed")
        started = time.monotonic()
        subprocess.run(command(KILLED, PRESSES, out), check=True, stdout=subprocess.DEVNULL,
                       timeout=120)
        shutil.rmtree(out)
        return time.monotonic() - started

    def start(self, side, out):
        process = subprocess.Popen(command(side, PRESSES, out), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    @staticmethod
    def wait_for_moving_aside(out, process):
        """Returns once the run has begun to move old pictures aside, or has ended."""
        while process.poll() is None:
            for entry in os.listdir(out):
                previous = os.path.join(out, entry, "previous")
                try:
                    if entry.startswith(".tintflux-render-") and os.listdir(previous):
                        return
                except OSError:
                    pass

    def end_runs(self, number):
        """A run into a folder of old pictures, ended by `number` at a random moment of the run
        or, every other round, as soon as it moves old pictures aside. Yields (folder, exit status,
        standard error)."""
        span = self.run_time()
        for round_number in rounds():
            out = self.folder_with_old_pictures(round_number)
            process = self.start(KILLED, out)
            if round_number % 2:
                self.wait_for_moving_aside(out, process)
            else:
                time.sleep(random.uniform(0, span))
            process.send_signal(number)
            _, stderr = process.communicate(timeout=120)
            yield out, process.returncode, stderr

    def test_a_killed_run_is_completed_or_undone_by_the_next_run(self):
        mixed_after_kill = 0
        kills = 0
        for out, returncode, _ in self.end_runs(signal.SIGKILL):
            kills += 1
            self.assertIn(returncode, (0, -signal.SIGKILL))
            widths = {width(os.path.join(out, n)) for n in names() if os.path.exists(os.path.join(out, n))}
            mixed_after_kill += len(widths) > 1
            following = subprocess.run(command(NEXT, 1, out), capture_output=True, text=True,
                                       timeout=120)
            self.assertEqual(following.returncode, 0, following.stderr)
            self.assert_whole(out, (OLD, KILLED), first=NEXT)
        # Not asserted, but said: how often the kill landed in the middle of a commit.
        print(f"\n{mixed_after_kill} of {kills} kills left a commit for the next run to complete",
              file=sys.stderr)

    def test_a_hang_up_ends_the_run_with_nothing_or_everything_written(self):
        endings = {}
        for out, returncode, stderr in self.end_runs(signal.SIGHUP):
            endings[returncode] = endings.get(returncode, 0) + 1
            if returncode == 130:
                self.assertEqual(stderr, "tintflux-render: interrupted; nothing was written\n")
                self.assert_whole(out, (OLD,))
            elif returncode == -signal.SIGHUP:
                # Hung up before it could take the signal (a slow start, as under sanitizers):
                # it had made nothing yet.
                self.assert_whole(out, (OLD,))
            else:
                self.assertEqual(returncode, 0, stderr)
                self.assert_whole(out, (KILLED,))
        print(f"\nhang-ups, by exit status: {endings}", file=sys.stderr)

    def test_two_runs_at_once_leave_one_whole_set(self):
        pairs = 0
        for round_number in rounds():
            pairs += 1
            out = self.folder_with_old_pictures(round_number)
            runs = {side: self.start(side, out) for side in (KILLED, NEXT)}
            succeeded = []
            for side, process in runs.items():
                _, stderr = process.communicate(timeout=120)
                if process.returncode == 0:
                    succeeded.append(side)
                else:
                    self.assertEqual(process.returncode, 2, stderr)
                    self.assertEqual(stderr.count("\n"), 1, stderr)
            self.assertTrue(succeeded)
            self.assert_whole(out, succeeded)
        print(f"\n{pairs} pairs of runs at once", file=sys.stderr)


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS)
