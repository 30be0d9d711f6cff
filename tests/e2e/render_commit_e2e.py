#!/usr/bin/env python3
"""What tintflux-render promises about its folder, against whatever ends it or races it: SIGKILL
and SIGHUP at random moments of a run, then a next run; two runs at once into one folder, many
times; and another user who can write the folder, planting links and folders at every name the
run uses or might use. Every press file must be byte for byte the old set's or a run's, nothing
else in the folder or outside it touched. Each test repeats for about --seconds (default 40), at
least a few times."""

import os
import random
import shutil
import signal
import stat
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
VICTIM, ATTACKER = 61001, 61002  # user ids of no one on the machine

# Another user's watch on the folder (inotify): the moment a name appears, it plants what would
# lead a careless run elsewhere: for a hidden lock, a folder of that name holding links to the
# victim's file and folder; for a temporary, a link in its place. Links at the pictures' names
# are there from the start.
ATTACK = r"""
import ctypes, os, struct, sys
out, precious, pictures, ready = sys.argv[1:5]
os.umask(0)
libc = ctypes.CDLL(None, use_errno=True)
IN_CREATE, IN_MOVED_TO = 0x100, 0x80
watch = libc.inotify_init1(0)
libc.inotify_add_watch(watch, out.encode(), IN_CREATE | IN_MOVED_TO)
def plant(path, target):
    try:
        os.symlink(target, path)
    except OSError:
        pass
def react(name):
    path = os.path.join(out, name)
    if name.endswith(".lock") and name != ".tintflux-render.lock":
        folder = path[:-len(".lock")]
        try:
            os.mkdir(folder, 0o777)  # for the victim to write in
        except OSError:
            pass
        plant(os.path.join(folder, "commit-journal.new"), precious)
        plant(os.path.join(folder, "commit-journal"), precious)
        plant(os.path.join(folder, "previous"), pictures)
    elif name.startswith(".tintflux-") and not name.endswith((".lock", ".taken")):
        try:
            if not os.path.isfile(path):
                return
            os.rename(path, path + ".taken")
        except OSError:
            pass
        plant(path, precious)
for k in range(1, 4):
    plant(os.path.join(out, f"press-{k:03d}.bmp"), precious)
open(ready, "w").close()
while True:
    events = os.read(watch, 65536)
    at = 0
    while at < len(events):
        _, _, _, length = struct.unpack_from("iIII", events, at)
        name = events[at + 16:at + 16 + length].rstrip(b"\0").decode()
        at += 16 + length
        if name:
            react(name)
"""


def names(count=PRESSES):
    return [f"press-{k:03d}.bmp" for k in range(1, count + 1)]


def command(side, presses, out):
    return [RENDER, "--presses", str(presses), "--size", f"{side}x{side}", out]


def rounds(least):
    """Yields round numbers until the time is up, and at least `least` of them."""
    deadline = time.monotonic() + SECONDS
    done = 0
    while done < least or time.monotonic() < deadline:
        yield done
        done += 1


def contents(folder):
    """Every entry of `folder` with its bytes, a link as its target, a folder as its entries."""
    found = {}
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        mode = os.lstat(path).st_mode
        if stat.S_ISLNK(mode):
            found[name] = ("link", os.readlink(path))
        elif stat.S_ISDIR(mode):
            found[name] = ("folder", contents(path))
        else:
            with open(path, "rb") as f:
                found[name] = ("file", f.read())
    return found


class PromiseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="tintflux-render-promise-")
        cls.sets = {}
        for side in (OLD, KILLED, NEXT):
            out = os.path.join(cls.tmp.name, f"set-{side}")
            subprocess.run(command(side, PRESSES, out), check=True, stdout=subprocess.DEVNULL,
                           timeout=120)
            cls.sets[side] = {name: data for name, (_, data) in contents(out).items()}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-render-promise-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def folder_with_old_pictures(self, number):
        out = os.path.join(self.work, f"out-{number}")
        os.mkdir(out)
        for name, data in list(self.sets[OLD].items()) + list(THEIRS.items()):
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)
        return out

    def assert_pictures_whole(self, out, sides, hidden_allowed=False):
        """Every press file of `out` is byte for byte the one of a set of `sides`, the others'
        files are as they were, and nothing else is there (but hidden files, if allowed).
        Returns the sides each picture came from."""
        found = contents(out)
        for name, data in THEIRS.items():
            self.assertEqual(found.pop(name), ("file", data), name)
        came_from = {}
        for name in names():
            kind, data = found.pop(name)
            self.assertEqual(kind, "file", name)
            sides_of = [side for side in sides if self.sets[side][name] == data]
            self.assertTrue(sides_of, f"{name} is no picture of {sides}, or torn")
            came_from[name] = sides_of[0]
        if hidden_allowed:
            found = {name: entry for name, entry in found.items() if not name.startswith(".")}
        self.assertEqual(found, {}, "files nobody asked for")
        return came_from

    def run_time(self):
        out = self.folder_with_old_pictures("timed")
        started = time.monotonic()
        subprocess.run(command(KILLED, PRESSES, out), check=True, stdout=subprocess.DEVNULL,
                       timeout=120)
        shutil.rmtree(out)
        return time.monotonic() - started

    def start(self, side, out, presses=PRESSES, **kwargs):
        process = subprocess.Popen(command(side, presses, out), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, **kwargs)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def end_runs(self, number):
        """Runs into a folder of old pictures, each ended by `number` at a random moment. Yields
        (folder, exit status, standard error)."""
        span = self.run_time()
        for round_number in rounds(30):
            out = self.folder_with_old_pictures(round_number)
            process = self.start(KILLED, out)
            time.sleep(random.uniform(0, span))
            process.send_signal(number)
            _, stderr = process.communicate(timeout=120)
            yield out, process.returncode, stderr

    def assert_next_run_tidies_up(self, out):
        following = subprocess.run(command(NEXT, 1, out), capture_output=True, text=True,
                                   timeout=120)
        self.assertEqual(following.returncode, 0, following.stderr)
        came_from = self.assert_pictures_whole(out, (NEXT, KILLED, OLD))
        self.assertEqual(came_from["press-001.bmp"], NEXT)

    def test_a_kill_leaves_every_picture_whole_and_the_next_run_leaves_nothing_hidden(self):
        kills = partly = 0
        for out, returncode, _ in self.end_runs(signal.SIGKILL):
            kills += 1
            self.assertIn(returncode, (0, -signal.SIGKILL))
            came_from = self.assert_pictures_whole(out, (KILLED, OLD), hidden_allowed=True)
            partly += len(set(came_from.values())) > 1
            self.assert_next_run_tidies_up(out)
        # Not asserted, but said: how often the kill landed between the first and last picture.
        print(f"\n{partly} of {kills} kills left the folder partly rewritten", file=sys.stderr)

    def test_a_hang_up_ends_the_run_with_whole_pictures_and_nothing_hidden(self):
        endings = {}
        for out, returncode, stderr in self.end_runs(signal.SIGHUP):
            endings[returncode] = endings.get(returncode, 0) + 1
            if returncode == 130:
                self.assertRegex(stderr, r"^tintflux-render: interrupted; (nothing was written|"
                                 r"\d+ of 120 pictures were written)\n$")
            elif returncode != -signal.SIGHUP:
                # Hung up too late to matter, or before it could take the signal (a slow start,
                # as under sanitizers).
                self.assertEqual(returncode, 0, stderr)
            self.assert_pictures_whole(out, (KILLED, OLD))
        print(f"\nhang-ups, by exit status: {endings}", file=sys.stderr)

    def test_two_runs_at_once_leave_the_whole_set_of_the_one_that_ran_last(self):
        pairs = 0
        presses = 20
        for round_number in rounds(100):
            pairs += 1
            out = os.path.join(self.work, f"pair-{round_number}")
            runs = [self.start(side, out, presses) for side in (KILLED, NEXT)]
            for process in runs:
                _, stderr = process.communicate(timeout=120)
                self.assertEqual(process.returncode, 0, stderr)
            found = contents(out)
            self.assertEqual(sorted(found), names(presses))
            sides = {side for side in (KILLED, NEXT)
                     if all(found[name] == ("file", self.sets[side][name])
                            for name in names(presses))}
            self.assertEqual(len(sides), 1, "a mixed folder")
            shutil.rmtree(out)
        print(f"\n{pairs} pairs of runs at once", file=sys.stderr)

    @unittest.skipIf(os.geteuid() != 0, "two other users need root (setpriv)")
    @unittest.skipIf(shutil.which("setpriv") is None, "no setpriv to run as another user")
    def test_another_user_who_can_write_the_folder_makes_the_run_touch_nothing_else(self):
        os.chmod(self.work, 0o755)
        victim = os.path.join(self.work, "victim")
        pictures = os.path.join(victim, "pictures")
        os.makedirs(pictures)
        precious = os.path.join(victim, "precious.txt")
        with open(precious, "wb") as f:
            f.write(b"the victim's own")
        with open(os.path.join(pictures, "press-001.bmp"), "wb") as f:
            f.write(b"the victim's own picture")
        for root, folders, files in os.walk(victim):
            for name in [root] + [os.path.join(root, n) for n in folders + files]:
                os.chown(name, VICTIM, VICTIM)
        os.chmod(victim, 0o755)
        before = contents(victim)

        def as_user(uid):
            return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups"]

        tries = 0
        for round_number in rounds(50):
            tries += 1
            shared = os.path.join(self.work, f"shared-{round_number}")
            os.mkdir(shared)
            os.chmod(shared, 0o777)  # open to every user, and not even sticky
            ready = os.path.join(shared, "ready")
            attacker = subprocess.Popen(as_user(ATTACKER) + [sys.executable, "-c", ATTACK, shared,
                                                             precious, pictures, ready])
            self.addCleanup(lambda: attacker.poll() is None and attacker.kill())
            while not os.path.exists(ready) and attacker.poll() is None:
                time.sleep(0.001)
            run = subprocess.run(as_user(VICTIM) + command(NEXT, 3, shared), capture_output=True,
                                 text=True, timeout=120)
            attacker.kill()
            attacker.wait(timeout=60)
            self.assertIn(run.returncode, (0, 2), run.stderr)
            self.assertEqual(contents(victim), before, f"try {tries}: {run.stderr}")
            for name in names(3):
                path = os.path.join(shared, name)
                if os.path.lexists(path) and not os.path.islink(path):
                    self.assertEqual(os.lstat(path).st_uid, VICTIM, name)
        print(f"\n{tries} tries of another user against a run", file=sys.stderr)


if __name__ == "__main__":
    driver.run_tests(UNITTEST_ARGS)
