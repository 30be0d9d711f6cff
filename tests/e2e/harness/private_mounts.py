"""A /tmp of the test's own, and where asked a system of its own. The viewer keeps fixed names in
/tmp (its default picture, the folder of its lock without XDG_RUNTIME_DIR), and a package goes
into /usr, /etc and /var: a driver that tests them runs itself again in a private mount namespace,
with an empty tmpfs on /tmp and, where asked, /usr, /etc and /var seen through an overlay whose
changes stay in the namespace. There they are the test's alone, never a user's picture, another
run's or the running system's, and they are gone when it ends. What the run itself needs from the
/tmp outside (a build or a checkout there) is bound into the new one.

The namespace has a network of its own too: X servers listen on abstract sockets, which belong to
the network namespace, and an X server in the private /tmp sees none of the display numbers taken
outside, so without it one inside and one outside could both take the same number and their
clients reach the wrong one."""

import os
import shlex
import shutil
import subprocess
import sys

from harness import driver

TMP_SOURCE = "tintflux-test-tmp"
SYSTEM_SOURCE = "tintflux-test-system"
SYSTEM = ("/usr", "/etc", "/var")
CHANGES = "/tmp/.tintflux-test-system"


def _script(system):
    # The /tmp outside stays reachable through descriptor 3 until its parts are bound back (taken
    # as it is: canonicalized, its path would name the new /tmp).
    steps = ["exec 3</tmp", f"mount -t tmpfs -o mode=1777 {TMP_SOURCE} /tmp"]
    for top in sorted({path.split("/")[2] for path in _hidden_paths()}):
        inside, outside = shlex.quote(f"/tmp/{top}"), shlex.quote(f"/proc/self/fd/3/{top}")
        steps += [f"mkdir -p {inside}", f"mount --no-canonicalize --bind {outside} {inside}"]
    steps.append("exec 3<&-")
    for folder in SYSTEM if system else ():
        changes = CHANGES + folder
        steps += [f"mkdir -p {changes}/upper {changes}/work",
                  f"mount -t overlay {SYSTEM_SOURCE} -o lowerdir={folder},"
                  f"upperdir={changes}/upper,workdir={changes}/work {folder}"]
    return " && ".join(steps) + ' && exec "$0" "$@"'


def _mounted():
    """{mount point: source} of the tmpfs and overlay mounts."""
    found = {}
    with open("/proc/self/mountinfo") as f:
        for line in f:
            mount_point = line.split()[4]
            fs_type, source = line.split(" - ", 1)[1].split()[:2]
            if fs_type in ("tmpfs", "overlay"):
                found[mount_point] = source
    return found


def _inside(system):
    mounted = _mounted()
    return (mounted.get("/tmp") == TMP_SOURCE
            and all(mounted.get(folder) == SYSTEM_SOURCE for folder in SYSTEM if system))


def _unshare():
    # Without root, a user namespace in which we are root may mount the tmpfs.
    user = [] if os.geteuid() == 0 else ["--user", "--map-root-user"]
    return ["unshare", *user, "--mount", "--net", "--propagation", "private"]


def _hidden_paths():
    """What this run needs that the private /tmp would hide."""
    needed = [os.getcwd(), sys.executable,
              *(a for a in sys.argv if os.path.isabs(a) or os.path.exists(a))]
    return [path for path in map(os.path.abspath, needed) if path.startswith("/tmp/")]


def why_not(system=False):
    """Why no private /tmp (and system) can be made here, or None."""
    if shutil.which("unshare") is None:
        return "needs unshare (util-linux) to give the test a /tmp of its own"
    if os.path.abspath(os.getcwd()) == "/tmp":
        return "runs in /tmp itself, which the test's own /tmp would hide"
    probe = subprocess.run([*_unshare(), "sh", "-c", _script(system), "true"],
                           capture_output=True, text=True)
    if probe.returncode != 0:
        return ("cannot make a mount namespace with a /tmp of its own: "
                + (probe.stderr.strip().splitlines() or ["unshare failed"])[-1])
    return None


def enter(system=False):
    """Returns at once inside the private mounts; otherwise runs this driver again inside them,
    or ends with "skipped" and the reason where they cannot be made."""
    if _inside(system):
        tmpdir = os.environ.get("TMPDIR")
        if tmpdir is not None and (tmpdir in ("", "/tmp") or tmpdir.startswith("/tmp/")):
            os.environ.pop("TMPDIR")  # empty, or in the /tmp left outside
        return
    reason = why_not(system)
    if reason:
        driver.cannot_run_here(reason)
    sys.stdout.flush()
    sys.stderr.flush()
    os.execvp("unshare", [*_unshare(), "sh", "-c", _script(system), sys.executable, *sys.argv])
