#!/usr/bin/env python3
"""tintflux installed as people install it, then removed again: with `cmake --install` into a
fresh prefix, and, as root, the Debian package through apt. Each installation is checked where
the system looks for it (PATH, man, the desktop's data folders), its programs are run, and its
removal must leave nothing behind.

usage: installed_test.py BUILD_DIR RENDER [DEB]
  BUILD_DIR  the release build the packages come from (scripts/package.sh: build/package)
  RENDER     a tintflux-render of another build, whose pictures the installed one must write
  DEB        the Debian package; its tests run only as root, on a system without tintflux"""

import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from viewer_e2e import wait_for_file  # noqa: E402
import xsession  # noqa: E402

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
RENDER = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
DEB = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURE = "/tmp/tintflux.bmp"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
APT = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=900"]

# What every installation holds, relative to its prefix.
INSTALLED = {
    "bin/tintflux",
    "bin/tintflux-render",
    "share/applications/tintflux.desktop",
    "share/metainfo/org.tintflux.Tintflux.metainfo.xml",
    "share/man/man1/tintflux.1.gz",
    "share/man/man1/tintflux-render.1.gz",
    "share/doc/tintflux/README.md",
    "libexec/xscreensaver/tintflux",
    "share/xscreensaver/config/tintflux.xml",
    *(f"share/icons/hicolor/{n}x{n}/apps/tintflux.png" for n in ICON_SIZES),
}
# The Debian package has the licence in its copyright file, beside Debian's changelog.
INSTALLED_BY_CMAKE = INSTALLED | {"share/doc/tintflux/LICENSE"}
INSTALLED_BY_DEB = INSTALLED | {"share/doc/tintflux/copyright", "share/doc/tintflux/changelog.gz"}


def project_version():
    with open(os.path.join(BUILD, "CMakeCache.txt")) as f:
        return re.search(r"^CMAKE_PROJECT_VERSION:STATIC=(.*)$", f.read(), re.M).group(1)


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=900, **kwargs)


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def png_size(path):
    """(width, height) of a PNG file, or None when the file is missing or no PNG."""
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def render(program, out, env=None):
    result = run(program, "--presses", "1", out, env=env)
    if result.returncode != 0:
        raise AssertionError(f"{program}: {result.stderr}")
    with open(os.path.join(out, "press-001.bmp"), "rb") as f:
        return f.read()


def cmake_install(prefix):
    installed = run("cmake", "--install", BUILD, "--prefix", prefix)
    if installed.returncode != 0:
        raise AssertionError(installed.stdout + installed.stderr)


def package_owning(library):
    """The package that holds the library, which dpkg may know under /lib or under /usr/lib."""
    merged = library[len("/usr"):] if library.startswith("/usr/") else "/usr" + library
    for path in (library, merged):
        found = run("dpkg-query", "-S", path)
        if found.returncode == 0:
            return found.stdout.split(":")[0]
    return None


def dpkg_status(package):
    """dpkg's state of the package: "installed", "not-installed", "config-files", ..."""
    result = run("dpkg-query", "-W", "-f=${db:Status-Status}", package)
    return result.stdout if result.returncode == 0 else "not-installed"


def apt(*args):
    result = run(*APT, *args, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if result.returncode != 0:
        raise AssertionError(f"apt-get {' '.join(args)}: {result.stdout}{result.stderr}")


class InstalledChecks:
    """What a user finds of an installation under `prefix`, with `env` as their session has it."""
    prefix = None
    env = None
    expected = None

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_renderer_writes_the_pictures_of_the_build_tree(self):
        with tempfile.TemporaryDirectory() as work:
            installed = render(self.path("bin/tintflux-render"), os.path.join(work, "a"), self.env)
            built = render(RENDER, os.path.join(work, "b"))
        self.assertEqual(installed, built)

    def test_programs_found_on_the_path_tell_their_version(self):
        for program in ("tintflux", "tintflux-render"):
            with self.subTest(program=program):
                self.assertEqual(shutil.which(program, path=self.env["PATH"]),
                                 self.path(f"bin/{program}"))
                result = run(program, "--version", env=self.env)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"tintflux {project_version()}\n", ""))

    @unittest.skipIf(xsession.missing_tools(), "needs Xvfb, xdotool, xwininfo, import")
    def test_viewer_saves_a_picture_and_closes(self):
        with tempfile.TemporaryDirectory() as work:
            expected = render(self.path("bin/tintflux-render"), work, self.env)
        if os.path.exists(PICTURE):
            os.remove(PICTURE)
        with xsession.Xvfb() as x:
            viewer = subprocess.Popen(["tintflux"], env=x.env(PATH=self.env["PATH"]),
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                window = x.find_window("WindowEngine")
                self.assertIsNotNone(window, "the window never appeared")
                x.type_keys(window, "a")
                self.assertEqual(wait_for_file(PICTURE, expected), expected)
                x.close_window(window)
                self.assertEqual(viewer.wait(timeout=10), 0)
                self.assertEqual(viewer.stderr.read(), b"")
            finally:
                if viewer.poll() is None:
                    viewer.kill()
                viewer.wait(timeout=10)
                viewer.stdout.close()
                viewer.stderr.close()

    def test_manual_pages_are_found_and_clean(self):
        for page in ("tintflux", "tintflux-render"):
            with self.subTest(page=page):
                found = run("man", "-w", page, env=self.env)
                self.assertEqual(found.stdout.strip(), self.path(f"share/man/man1/{page}.1.gz"))
                with gzip.open(found.stdout.strip(), "rt") as f:
                    checked = run("groff", "-ww", "-z", "-man", input=f.read())
                self.assertEqual((checked.returncode, checked.stderr), (0, ""))

    def test_desktop_finds_the_entry_and_its_icon(self):
        data = self.env.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share").split(":")
        entries = [os.path.join(d, "applications/tintflux.desktop") for d in data]
        entry = next((e for e in entries if os.path.exists(e)), None)
        self.assertEqual(entry, self.path("share/applications/tintflux.desktop"))
        checked = run("desktop-file-validate", entry)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))

        with open(entry) as f:
            fields = dict(re.findall(r"^(\w+)=(.*)$", f.read(), re.M))
        self.assertEqual(shutil.which(fields["Exec"].split()[0], path=self.env["PATH"]),
                         self.path("bin/tintflux"))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                icon = os.path.join(os.path.dirname(os.path.dirname(entry)), "icons/hicolor",
                                    f"{size}x{size}/apps", fields["Icon"] + ".png")
                self.assertEqual(png_size(icon), (size, size), icon)

    def test_appstream_description_is_valid(self):
        metainfo = self.path("share/metainfo/org.tintflux.Tintflux.metainfo.xml")
        checked = run("appstreamcli", "validate", "--no-net", metainfo)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(metainfo) as f:
            self.assertIn('<launchable type="desktop-id">tintflux.desktop</launchable>', f.read())

    def test_no_build_path_in_any_file(self):
        baked = [path.encode() for path in (SOURCE, BUILD)]
        for relative in sorted(self.expected):
            if not os.path.exists(self.path(relative)):
                continue  # the list of installed files tells
            with self.subTest(file=relative):
                opener = gzip.open if relative.endswith(".gz") else open
                with opener(self.path(relative), "rb") as f:
                    content = f.read()
                self.assertFalse([p for p in baked if p in content])


@unittest.skipIf(RENDER is None, "needs the build folder and a renderer")
class CmakeInstall(InstalledChecks, unittest.TestCase):
    expected = INSTALLED_BY_CMAKE

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.prefix = cls.work.name
        cmake_install(cls.prefix)
        cls.env = dict(os.environ, PATH=f"{cls.prefix}/bin:{os.environ['PATH']}",
                       MANPATH=f"{cls.prefix}/share/man", XDG_DATA_DIRS=f"{cls.prefix}/share")

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_installs_exactly_its_files(self):
        self.assertEqual(files_under(self.prefix), self.expected)


@unittest.skipIf(RENDER is None, "needs the build folder and a renderer")
class CmakeInstallRemoved(unittest.TestCase):
    def test_the_manifest_lists_every_file_it_installed(self):
        with tempfile.TemporaryDirectory() as prefix:
            cmake_install(prefix)
            # As a user removes it: xargs rm < install_manifest.txt
            with open(os.path.join(BUILD, "install_manifest.txt")) as f:
                for path in f.read().split():
                    os.remove(path)
            self.assertEqual(files_under(prefix), set())


def may_install_packages():
    return DEB is not None and os.geteuid() == 0 and dpkg_status("tintflux") == "not-installed"


class DebInstalled:
    """Installs the package with apt for the tests of the class, and purges it after them."""

    @classmethod
    def setUpClass(cls):
        listing = run("dpkg-deb", "--contents", DEB).stdout
        cls.paths = [re.sub(r"^\./", "/", line.split()[-1]).rstrip("/")
                     for line in listing.splitlines()]
        cls.existed_before = {p for p in cls.paths if os.path.lexists(p)}
        apt("install", DEB)

    @classmethod
    def tearDownClass(cls):
        if dpkg_status("tintflux") != "not-installed":
            apt("purge", "tintflux")


@unittest.skipUnless(may_install_packages(),
                     "needs the .deb, root, and a system without tintflux installed")
class DebianPackage(DebInstalled, InstalledChecks, unittest.TestCase):
    prefix = "/usr"
    expected = INSTALLED_BY_DEB
    env = {k: v for k, v in os.environ.items() if k not in ("MANPATH", "XDG_DATA_DIRS")}

    def test_installs_exactly_its_files(self):
        listed = run("dpkg-query", "-L", "tintflux").stdout.split()
        files = {os.path.relpath(p, "/usr") for p in listed if not os.path.isdir(p)}
        self.assertEqual(files, self.expected)

    def test_lintian_accepts_the_package(self):
        checked = run("lintian", "--fail-on", "error,warning", DEB)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_fields_and_dependencies(self):
        fields = run("dpkg-deb", "--field", DEB, "Section", "Depends").stdout
        self.assertIn("Section: graphics", fields)
        depends = {re.sub(r"\s*\(.*\)", "", d).strip()
                   for d in fields.split("Depends:", 1)[1].split(",")}
        # Every library a program loads comes from a package it depends on.
        cache = run("ldconfig", "-p").stdout
        for program in ("bin/tintflux", "bin/tintflux-render"):
            dynamic = run("readelf", "--dynamic", self.path(program)).stdout
            for library in re.findall(r"\(NEEDED\).*\[(.+)\]", dynamic):
                with self.subTest(program=program, library=library):
                    path = re.search(rf"^\s*{re.escape(library)} \(.*x86-64.*\) => (\S+)$",
                                     cache, re.M).group(1)
                    self.assertIn(package_owning(path), depends)


@unittest.skipUnless(may_install_packages(),
                     "needs the .deb, root, and a system without tintflux installed")
class DebianPackageRemoved(DebInstalled, unittest.TestCase):
    def test_removal_leaves_nothing(self):
        apt("remove", "--purge", "tintflux")
        self.assertEqual(dpkg_status("tintflux"), "not-installed")
        left = [p for p in self.paths if os.path.lexists(p) and p not in self.existed_before]
        self.assertEqual(left, [])
        found = run("find", "/usr", "/etc", "/var/lib/dpkg/info", "-name", "*tintflux*")
        self.assertEqual(found.stdout, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
