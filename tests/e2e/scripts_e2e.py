#!/usr/bin/env python3
"""The build scripts called as users call them: from a folder of their own, with the build folder
given absolute and relative to that folder. The web page builds in a network namespace with no
network and an empty npm cache, installing nothing (TINTFLUX_SETUP=check), and run-web.sh serves
the page's files and none of the build's; package.sh builds and puts the package where it is told.

usage: scripts_e2e.py --render PATH/TO/tintflux-render [--windows] [unittest options]
  --windows   also cross-build the Windows programs (the MinGW-w64 compiler is needed)
(as root: it needs a network namespace of its own)"""
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import unittest
import urllib.error
import urllib.request

from harness import driver
from harness.waiting import wait_until

PARSER = driver.parser(__doc__)
PARSER.add_argument("--render", required=True, help="the tintflux-render program, for the icons")
PARSER.add_argument("--windows", action="store_true", help="also test build-windows.sh")
OPTIONS, UNITTEST_ARGS = driver.parse(PARSER)
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPTS = os.path.join(SOURCE, "scripts")
PAGE_FILES = sorted(["index.html", "page.js", "service_worker.js", "manifest.webmanifest",
                     "icon-32.png", "icon-192.png", "tintflux.js", "tintflux.wasm"])
JOBS = "4"


def offline(command):
    """The command in a network namespace of its own: no network at all."""
    return ["unshare", "--net", *command]


class Folders(unittest.TestCase):
    """A caller's folder and, beside it, the folder the build goes to: ABSOLUTE names it from the
    root, RELATIVE from the caller's folder."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintflux-scripts-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        self.caller = os.path.join(self.work, "caller")
        self.npm_cache = os.path.join(self.work, "npm-cache")
        os.makedirs(self.caller)
        os.makedirs(self.npm_cache)

    def run_script(self, script, *args, network=True, timeout=1200):
        env = dict(os.environ, TINTFLUX_SETUP="check", JOBS=JOBS, CMAKE_BUILD_PARALLEL_LEVEL=JOBS,
                   TINTFLUX_ICON_RENDERER=os.path.abspath(OPTIONS.render),
                   npm_config_cache=self.npm_cache)
        command = [os.path.join(SCRIPTS, script), *args]
        result = subprocess.run(command if network else offline(command), cwd=self.caller,
                                env=env, capture_output=True, text=True, timeout=timeout)
        self.assertEqual(result.returncode, 0, f"{script} {' '.join(args)}:\n{result.stderr}")
        return result

    def build_both_ways(self, script, name, built, network=True):
        """Runs the script with the folder given absolute, then, with what it built removed,
        relative to the caller's folder: each time the build is in that folder, and nowhere
        else. `built(folder)` names the files a build leaves in the folder."""
        absolute = os.path.join(self.work, name)
        beside_the_source = os.path.join(os.path.dirname(SOURCE), name)
        self.assertFalse(os.path.exists(beside_the_source))
        for given in (absolute, os.path.join("..", name)):
            with self.subTest(given=given):
                for path in built(absolute):
                    if os.path.exists(path):
                        os.remove(path)
                self.run_script(script, given, network=network)
                for path in built(absolute):
                    self.assertTrue(os.path.isfile(path), path)
                self.assertFalse(os.path.exists(beside_the_source))
                self.assertEqual(os.listdir(self.caller), [])


def node_modules_state():
    path = os.path.join(SOURCE, "tests", "web", "node_modules")
    return os.stat(path).st_mtime_ns if os.path.exists(path) else None


class WebBuild(Folders):
    def site(self, build):
        return [os.path.join(build, "site", name) for name in PAGE_FILES]

    def test_the_page_builds_off_the_network_into_the_folder_given(self):
        modules = node_modules_state()
        self.build_both_ways("build-web.sh", "web", self.site, network=False)
        self.assertEqual(sorted(os.listdir(os.path.join(self.work, "web", "site"))), PAGE_FILES)
        self.assertEqual(os.listdir(self.npm_cache), [], "npm was asked for something")
        self.assertEqual(node_modules_state(), modules, "the web tests' modules were touched")

    def test_run_web_serves_the_page_and_nothing_of_the_build(self):
        build = os.path.join(self.work, "web")
        for given in (build, os.path.join("..", "web")):
            with self.subTest(given=given):
                port = free_port()
                log = open(os.path.join(self.work, f"run-web-{port}.log"), "w+")
                self.addCleanup(log.close)
                server = subprocess.Popen(
                    [os.path.join(SCRIPTS, "run-web.sh"), str(port), given], cwd=self.caller,
                    env=dict(os.environ, TINTFLUX_SETUP="check", JOBS=JOBS,
                             TINTFLUX_ICON_RENDERER=os.path.abspath(OPTIONS.render)),
                    stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
                self.addCleanup(stop, server)
                wait_until(lambda: status(port, "") is not None or server.poll() is not None,
                           timeout=1200, interval=0.5)
                if server.poll() is not None:
                    log.seek(0)
                    self.fail(f"run-web.sh ended with {server.returncode}:\n{log.read()}")
                for name in ["", *PAGE_FILES]:
                    self.assertEqual(status(port, name), 200, name)
                for name in ["CMakeCache.txt", "Makefile", "site/index.html",
                             "CMakeFiles/", "tintflux.wasm.map"]:
                    self.assertEqual(status(port, name), 404, name)
                stop(server)
                self.assertTrue(os.path.isfile(os.path.join(build, "site", "index.html")))
                self.assertEqual(os.listdir(self.caller), [])


@unittest.skipUnless(OPTIONS.windows, "the Windows programs are tested with --windows")
class WindowsBuild(Folders):
    def test_the_programs_build_into_the_folder_given(self):
        def programs(build):
            return [os.path.join(build, "src", "app", "tintflux.exe"),
                    os.path.join(build, "src", "render", "tintflux-render.exe")]

        self.build_both_ways("build-windows.sh", "windows", programs)


def can_package():
    """Whether the package tools are installed (scripts/setup.sh package, installing nothing)."""
    return subprocess.run([os.path.join(SCRIPTS, "setup.sh"), "package"],
                          env=dict(os.environ, TINTFLUX_SETUP="check"),
                          capture_output=True).returncode == 0


@unittest.skipUnless(can_package(), "the package tools are missing (scripts/setup.sh package)")
class PackageBuild(Folders):
    def test_the_package_builds_and_goes_into_the_folders_given(self):
        # One build, one folder given each way: the build folder relative to the caller's
        # folder, the packages' folder absolute.
        build = os.path.join(self.work, "package")
        out = os.path.join(self.work, "packages")
        self.run_script("package.sh", "--build-dir", os.path.join("..", "package"), "--out", out,
                        "deb", timeout=3600)
        self.assertTrue(os.path.isfile(os.path.join(build, "CMakeCache.txt")))
        made = os.listdir(out)
        self.assertEqual(len(made), 1, made)
        self.assertTrue(made[0].startswith("tintflux_") and made[0].endswith(".deb"), made)
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(SOURCE), "package")))
        self.assertEqual(os.listdir(self.caller), [])


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def status(port, name):
    """The HTTP status of the page's file `name`, or None while nothing answers."""
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/{name}", timeout=10) as response:
            return response.status
    except urllib.error.HTTPError as error:
        return error.code
    except (urllib.error.URLError, ConnectionError, TimeoutError):
        return None


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGTERM)
    process.wait(timeout=60)


if __name__ == "__main__":
    if os.geteuid() != 0:
        driver.cannot_run_here("a network namespace of its own needs root")
    driver.fail_without([tool for tool in ("emcc", "unshare") if shutil.which(tool) is None])
    driver.run_tests(UNITTEST_ARGS)
