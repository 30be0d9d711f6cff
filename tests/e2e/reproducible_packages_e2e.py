#!/usr/bin/env python3
"""Two package builds of one tree, each in folders of its own and in another time zone and
umask, as on two machines, give the same bytes: the Debian package and, where the cross compiler
is there, the Windows zip, their members in name order; so do two builds of the tree as a release
tarball holds it (no history, unpacked in two folders). The Debian package's programs are linked
with full RELRO and BIND_NOW."""

import glob
import io
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest
import zipfile

from harness import driver
from harness.installation import SOURCE

PARSER = driver.parser(__doc__)
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)

CROSS_COMPILER = "i686-w64-mingw32-g++"
JOBS = "2"


def has_packaging_tools():
    return subprocess.run([os.path.join(SOURCE, "scripts", "setup.sh"), "package"],
                          env=dict(os.environ, TINTFLUX_SETUP="check"),
                          capture_output=True).returncode == 0


# How the two builds' machines differ.
MACHINES = ({"TZ": "UTC0", "umask": 0o022}, {"TZ": "EST5", "umask": 0o077})


def export_tree(folder):
    """A copy of this tree in `folder` as a release tarball holds it: the files of its last
    commit (`git archive HEAD`), without its history. A tree that has no history of its own is
    copied without its build folders."""
    tree = os.path.join(folder, "tintflux")
    if os.path.exists(os.path.join(SOURCE, ".git")):
        os.mkdir(tree)
        archive = subprocess.run(["git", "-C", SOURCE, "archive", "HEAD"], check=True,
                                 capture_output=True).stdout
        with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
            tar.extractall(tree, filter="tar")
    else:
        top_level_outputs = lambda where, names: [
            name for name in names
            if where == SOURCE and (name == "out" or name.startswith("build"))]
        shutil.copytree(SOURCE, tree, symlinks=True, ignore=top_level_outputs)
    return tree


def build_packages(folder, kinds, machine, tree=SOURCE):
    """The packages that `tree`'s scripts/package.sh makes of `kinds` in `folder`, by file
    name."""
    out = os.path.join(folder, "out")
    # Never installs anything: what is missing fails the build instead.
    env = dict(os.environ, TINTFLUX_SETUP="check", CMAKE_BUILD_PARALLEL_LEVEL=JOBS,
               TZ=machine["TZ"])
    done = subprocess.run([os.path.join(tree, "scripts", "package.sh"),
                           "--build-dir", os.path.join(folder, "build"), "--out", out, *kinds],
                          env=env, capture_output=True, text=True, timeout=3600,
                          preexec_fn=lambda: os.umask(machine["umask"]))
    if done.returncode != 0:
        raise AssertionError(done.stdout[-4000:] + done.stderr[-4000:])
    return {os.path.basename(path): path for path in glob.glob(os.path.join(out, "*"))}


class ReproduciblePackages(unittest.TestCase):
    exported = False

    @classmethod
    def setUpClass(cls):
        cls.kinds = ["deb"] + (["zip"] if shutil.which(CROSS_COMPILER) else [])
        cls.folders = [tempfile.TemporaryDirectory() for _ in MACHINES]
        cls.builds = [
            build_packages(folder.name, cls.kinds, machine,
                           export_tree(folder.name) if cls.exported else SOURCE)
            for folder, machine in zip(cls.folders, MACHINES)]

    @classmethod
    def tearDownClass(cls):
        for folder in cls.folders:
            folder.cleanup()

    def test_two_builds_give_the_same_bytes(self):
        first, second = self.builds
        self.assertEqual(len(first), len(self.kinds), first)
        self.assertEqual(first.keys(), second.keys())
        for name in first:
            with self.subTest(name), open(first[name], "rb") as a, open(second[name], "rb") as b:
                self.assertTrue(a.read() == b.read(), f"{name} differs between the two builds")

    def test_members_come_in_name_order_owned_by_root_or_no_one(self):
        for name, path in self.builds[0].items():
            with self.subTest(name):
                if name.endswith(".zip"):
                    with zipfile.ZipFile(path) as packed:
                        names = [info.filename for info in packed.infolist()]
                        extras = {info.extra for info in packed.infolist()}
                    self.assertEqual(extras, {b""}, "no owner ids")
                else:
                    data = subprocess.run(["dpkg-deb", "--fsys-tarfile", path],
                                          capture_output=True, check=True).stdout
                    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
                        members = tar.getmembers()
                    names = [member.name for member in members]
                    self.assertEqual({(m.uname, m.gname, m.uid, m.gid) for m in members},
                                     {("root", "root", 0, 0)})
                self.assertGreater(len(names), 3)
                self.assertEqual(names, sorted(names))

    def test_the_debian_programs_bind_now_with_relro(self):
        (deb,) = [path for name, path in self.builds[0].items() if name.endswith(".deb")]
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
            for program in ("tintflux", "tintflux-render"):
                path = os.path.join(unpacked, "usr", "bin", program)
                with self.subTest(program):
                    dynamic = subprocess.run(["readelf", "--dynamic", path], check=True,
                                             capture_output=True, text=True).stdout
                    segments = subprocess.run(["readelf", "--segments", path], check=True,
                                              capture_output=True, text=True).stdout
                    self.assertRegex(dynamic, r"\(FLAGS_1\)\s+Flags: NOW")
                    self.assertIn("GNU_RELRO", segments)


class ReproduciblePackagesOfAReleaseTarball(ReproduciblePackages):
    exported = True


if __name__ == "__main__":
    if not has_packaging_tools():
        driver.fail_without(["the packaging tools (scripts/setup.sh package)"])
    driver.run_tests(UNITTEST_ARGS, verbosity=2)
