#!/usr/bin/env python3
"""The viewer in the folder every user can write, against another user who plants links, FIFOs
and files where it saves, and beside a second copy of itself on a second display.

Run as root: the test makes its own unprivileged users (and removes them again). The kernel's
link and FIFO protections stay as the machine has them; where they already stop an attack, the
test plants the same thing as root, so that the viewer's own part is tried all the same. It runs
in a /tmp of its own, a sticky folder every user may write as the real one is; what the other
users must reach lies there too."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from harness import driver, private_mounts, programs, started, xsession
from harness.other_users import OtherUsers, cannot_make_users
from harness.waiting import wait_for_file, wait_until

PARSER = driver.parser(__doc__)
driver.add_programs(PARSER)
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
VIEWER, RENDER = OPTIONS.viewer, OPTIONS.render
SHARED = "/tmp"
PICTURE = "/tmp/tintflux.bmp"
FIXED_TEMPORARY = PICTURE + ".tmp"  # the one name a save might have used for its temporary
PRECIOUS = b"precious, not a picture\n"
THEIRS = b"the other user's own file\n"


def kernel_protection(name):
    with open(f"/proc/sys/fs/{name}") as f:
        return f.read().strip()


def remove_any(path):
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


class SharedFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.users = OtherUsers("attacker", "viewer")
        cls.addClassCleanup(cls.users.remove)
        # Every user must be able to start the viewer, wherever the build lives.
        cls.bin = tempfile.mkdtemp(prefix="tintflux-shared-bin-", dir=SHARED)
        cls.addClassCleanup(shutil.rmtree, cls.bin)
        os.chmod(cls.bin, 0o755)
        cls.viewer = shutil.copy(VIEWER, cls.bin)
        cls.renders = programs.Renders(RENDER, 200)
        cls.addClassCleanup(cls.renders.cleanup)
        print(f"\nkernel: protected_symlinks={kernel_protection('protected_symlinks')} "
              f"protected_hardlinks={kernel_protection('protected_hardlinks')} "
              f"protected_regular={kernel_protection('protected_regular')} "
              f"protected_fifos={kernel_protection('protected_fifos')}", file=sys.stderr)

    def setUp(self):
        for path in (PICTURE, FIXED_TEMPORARY):
            remove_any(path)
        self.addCleanup(remove_any, FIXED_TEMPORARY)
        self.addCleanup(remove_any, PICTURE)
        # The victim lies where every user can see it, so that only the kernel's protections
        # and the viewer itself stand between it and the attacker.
        self.victim_folder = tempfile.mkdtemp(prefix="tintflux-victim-", dir=SHARED)
        self.addCleanup(shutil.rmtree, self.victim_folder)
        os.chmod(self.victim_folder, 0o755)
        self.victim = os.path.join(self.victim_folder, "victim")
        with open(self.victim, "wb") as f:
            f.write(PRECIOUS)
        os.chmod(self.victim, 0o644)

    def start_viewer(self, x, user=None, arguments=()):
        env = x.env()
        env.pop("XDG_RUNTIME_DIR", None)
        return started.start(self, x, [self.viewer, *arguments], env=env,
                             **(self.users.as_user(user) if user else {}))

    def expect_cycling_and_clean_close(self, x, viewer, window):
        """The viewer still cycles its colours and answers a close at once; what it wrote to
        its standard error."""
        # A viewer still working through keys typed ahead paints no tick until it is done.
        first = x.screenshot(window)
        self.assertTrue(wait_until(lambda: x.screenshot(window) != first, 30, interval=0.1),
                        "the colours stopped moving")
        x.close_window(window)
        code, stderr = viewer.ended_cleanly()
        self.assertEqual(code, 0, stderr)
        return stderr

    def plant(self, kind, where):
        """Plants `kind` at `where` as the attacker; the kernel's refusal, if any, or None."""
        commands = {"symlink": ["ln", "-s", self.victim, where],
                    "hardlink": ["ln", self.victim, where],
                    "fifo": ["mkfifo", "-m", "666", where],
                    "file": ["sh", "-c", 'cat > "$0" && chmod 666 "$0"', where]}
        result = subprocess.run(commands[kind], input=THEIRS, capture_output=True,
                                **self.users.as_user("attacker"))
        if result.returncode == 0:
            return None
        # Only fs.protected_hardlinks stops one of these.
        self.assertEqual(kind, "hardlink", result.stderr.decode())
        os.link(self.victim, where)
        return result.stderr.decode().strip()

    def test_what_another_user_plants_beside_the_picture_is_never_opened(self):
        for kind in ("symlink", "hardlink", "fifo", "file"):
            with self.subTest(kind), xsession.Xvfb() as x:
                remove_any(FIXED_TEMPORARY)
                refused = self.plant(kind, FIXED_TEMPORARY)
                if refused:
                    print(f"\n{kind}: the kernel refused the attacker ({refused}); planted as "
                          "root instead", file=sys.stderr)
                planted = os.lstat(FIXED_TEMPORARY)
                viewer, window = self.start_viewer(x)  # root's viewer: the worst case
                for press in (1, 2, 3):
                    x.type_keys(window, "a")
                    self.assertEqual(wait_for_file(PICTURE, self.renders.press(press)),
                                     self.renders.press(press),
                                     f"{kind}: the file after press {press}")
                self.assertEqual(self.expect_cycling_and_clean_close(x, viewer, window), "")

                with open(self.victim, "rb") as f:
                    self.assertEqual(f.read(), PRECIOUS, f"{kind}: the victim was written")
                now = os.lstat(FIXED_TEMPORARY)
                self.assertEqual((now.st_ino, now.st_mode, now.st_uid, now.st_size),
                                 (planted.st_ino, planted.st_mode, planted.st_uid,
                                  planted.st_size), f"{kind}: the planted name was touched")
                if kind == "file":
                    with open(FIXED_TEMPORARY, "rb") as f:
                        self.assertEqual(f.read(), THEIRS)
                if kind == "fifo":
                    # The attacker, reading the FIFO, finds no writer and no picture.
                    fd = os.open(FIXED_TEMPORARY, os.O_RDONLY | os.O_NONBLOCK)
                    try:
                        self.assertEqual(os.read(fd, 100), b"")
                    finally:
                        os.close(fd)
                self.assertEqual(stat.S_IMODE(os.stat(PICTURE).st_mode), 0o666 & ~self.umask())

    def test_what_another_user_plants_under_the_temporaries_name_is_left_alone(self):
        # The name's form is no secret: ".tintflux-", the FNV-1a hash of the picture's name, "-"
        # and sixteen hexadecimal digits. Each save removes only its own abandoned ones.
        digest = 2166136261
        for byte in os.path.basename(PICTURE).encode():
            digest = ((digest ^ byte) * 16777619) & 0xFFFFFFFF
        where = f"/tmp/.tintflux-{digest:08x}-0123456789abcdef"
        self.addCleanup(remove_any, where)
        for kind in ("symlink", "hardlink", "fifo", "file"):
            with self.subTest(kind), xsession.Xvfb() as x:
                remove_any(where)
                self.plant(kind, where)
                planted = os.lstat(where)
                viewer, window = self.start_viewer(x)  # root's viewer: the worst case
                x.type_keys(window, "a")
                self.assertEqual(wait_for_file(PICTURE, self.renders.press(1)),
                                 self.renders.press(1))
                self.assertEqual(self.expect_cycling_and_clean_close(x, viewer, window), "")
                self.assertTrue(os.path.lexists(where), f"{kind}: the planted name was removed")
                now = os.lstat(where)
                self.assertEqual((now.st_ino, now.st_mode, now.st_uid, now.st_nlink),
                                 (planted.st_ino, planted.st_mode, planted.st_uid,
                                  planted.st_nlink), f"{kind}: the planted name was touched")
                with open(self.victim, "rb") as f:
                    self.assertEqual(f.read(), PRECIOUS, f"{kind}: the victim was written")

    @staticmethod
    def umask():
        mask = os.umask(0)
        os.umask(mask)
        return mask

    def test_a_save_that_cannot_be_made_is_said_once_and_the_show_goes_on(self):
        cases = [
            # Another user's file at the picture's name: the sticky folder keeps it theirs.
            ("viewer", lambda: self.plant("file", PICTURE), "Operation not permitted"),
            ("root", lambda: os.mkdir(PICTURE), "Is a directory"),
        ]
        for user, obstruct, reason in cases:
            with self.subTest(reason), xsession.Xvfb() as x:
                remove_any(PICTURE)
                obstruct()
                before = os.lstat(PICTURE)
                viewer, window = self.start_viewer(x, user if user != "root" else None)
                x.type_keys(window, "a", "b", "c")
                time.sleep(0.5)
                self.assertEqual(os.lstat(PICTURE).st_ino, before.st_ino)
                if stat.S_ISREG(before.st_mode):
                    with open(PICTURE, "rb") as f:
                        self.assertEqual(f.read(), THEIRS, "the other user's file was written")
                remove_any(PICTURE)  # the way is clear again: the next key saves
                x.type_keys(window, "d")
                self.assertEqual(wait_for_file(PICTURE, self.renders.press(4)),
                                 self.renders.press(4))
                stderr = self.expect_cycling_and_clean_close(x, viewer, window)
                self.assertEqual(stderr, f"tintflux: cannot save the picture to {PICTURE}: "
                                         f"{reason}\n")

    def test_a_picture_path_of_ones_own_is_out_of_the_other_users_reach(self):
        own = tempfile.mkdtemp(prefix="tintflux-own-", dir=SHARED)
        self.addCleanup(shutil.rmtree, own)
        os.chown(own, self.users.uid("viewer"), -1)
        os.chmod(own, 0o700)
        picture = os.path.join(own, "tintflux.bmp")
        self.plant("file", PICTURE)  # the name in /tmp is taken: it would fail there
        with xsession.Xvfb() as x:
            viewer, window = self.start_viewer(x, "viewer", ["--picture", picture])
            for press in (1, 2):
                x.type_keys(window, "p")
                self.assertEqual(wait_for_file(picture, self.renders.press(press)),
                                 self.renders.press(press))
            self.assertEqual(self.expect_cycling_and_clean_close(x, viewer, window), "")
        with open(PICTURE, "rb") as f:
            self.assertEqual(f.read(), THEIRS)

    def test_a_lock_planted_by_another_user_is_said_and_the_viewer_runs(self):
        if os.path.isdir(f"/run/user/{os.getuid()}"):
            self.skipTest("the viewer keeps its lock in /run/user, out of the other user's reach")
        own = f"/tmp/tintflux-{os.getuid()}"  # where the viewer keeps its lock without /run/user
        self.addCleanup(remove_any, own)
        with xsession.Xvfb() as x:
            remove_any(own)
            lock = f"{own}/x11-local-{x.display.lstrip(':')}-weaaaa.lock"
            holder = subprocess.Popen(
                ["sh", "-c", f"mkdir -m 777 {own} && : > {lock} && chmod 666 {lock} && "
                             f"exec flock {lock} sleep 600"],
                start_new_session=True, **self.users.as_user("attacker"))
            self.addCleanup(holder.wait)
            self.addCleanup(os.killpg, holder.pid, signal.SIGKILL)
            held = wait_until(lambda: os.path.exists(lock) and subprocess.run(
                ["flock", "-n", lock, "true"]).returncode != 0, 10)
            self.assertTrue(held, "the attacker never held the lock")

            viewer, window = self.start_viewer(x)
            x.type_keys(window, "a")
            self.assertEqual(wait_for_file(PICTURE, self.renders.press(1)), self.renders.press(1))
            stderr = self.expect_cycling_and_clean_close(x, viewer, window)
            self.assertEqual(stderr, "tintflux: not checking for another copy on this display, its "
                                     f"lock cannot be used safely: {own}: not a folder of the "
                                     "user's own\n")

    def test_a_genuine_second_copy_still_ends_at_once_without_a_window(self):
        for user in (None, "viewer"):
            with self.subTest(user or "root"), xsession.Xvfb() as x:
                viewer, window = self.start_viewer(x, user)
                env = x.env()
                env.pop("XDG_RUNTIME_DIR", None)
                second = subprocess.run([self.viewer], env=env, capture_output=True, timeout=60,
                                        **(self.users.as_user(user) if user else {}))
                self.assertEqual((second.returncode, second.stderr), (0, b""))
                found = x.run("xdotool", "search", "--name", "^WindowEngine$").stdout.split()
                self.assertEqual(found, [str(window)], "only the first copy's window")
                self.assertEqual(self.expect_cycling_and_clean_close(x, viewer, window), "")

    def test_two_viewers_on_two_displays_never_show_a_reader_a_torn_picture(self):
        valid = {self.renders.press(press) for press in range(1, 201)}
        reads, torn = 0, []
        done = threading.Event()

        def poll():
            nonlocal reads
            while not done.is_set():
                try:
                    with open(PICTURE, "rb") as f:
                        content = f.read()
                except FileNotFoundError:
                    continue
                reads += 1
                if content not in valid:
                    torn.append(len(content))

        with xsession.Xvfb() as first_x, xsession.Xvfb() as second_x:
            first = self.start_viewer(first_x)
            second = self.start_viewer(second_x)
            reader = threading.Thread(target=poll)
            reader.start()
            typists = [threading.Thread(target=x.type_text, args=(window, "q" * 200))
                       for x, (_, window) in ((first_x, first), (second_x, second))]
            try:
                for typist in typists:
                    typist.start()
                for typist in typists:
                    typist.join()
                wait_for_file(PICTURE, self.renders.press(200), timeout=60)
                time.sleep(0.5)
            finally:
                done.set()
                reader.join()
            for x, (viewer, window) in ((first_x, first), (second_x, second)):
                self.assertEqual(self.expect_cycling_and_clean_close(x, viewer, window), "")
        print(f"\n{reads} reads while two viewers saved 400 pictures", file=sys.stderr)
        self.assertGreater(reads, 1000)
        self.assertEqual(torn, [], f"{len(torn)} of {reads} reads saw a torn picture")


if __name__ == "__main__":
    driver.fail_without(xsession.missing_tools())
    if cannot_make_users():
        driver.cannot_run_here(cannot_make_users())
    private_mounts.enter()
    driver.run_tests(UNITTEST_ARGS)
