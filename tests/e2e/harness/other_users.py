"""Unprivileged users that a test makes for itself and removes again."""

import os
import pwd
import shutil
import subprocess
import time


def cannot_make_users():
    """Why this run cannot make users of its own, or None."""
    if os.geteuid() != 0:
        return "needs root to make users of its own"
    if not shutil.which("useradd") or not shutil.which("userdel"):
        return "needs useradd and userdel"
    return None


def _retrying(command):
    # Another program may hold the lock on the user database for a moment.
    for _ in range(50):
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode == 0:
            return
        time.sleep(0.1)
    raise RuntimeError(f"{' '.join(command)}: {result.stderr.strip()}")


class OtherUsers:
    """One system user per role, each with a group of its own and no home folder."""

    def __init__(self, *roles):
        self.names = {}
        try:
            for role in roles:
                name = f"tintflux-{role[:8]}-{os.getpid()}"
                _retrying(["useradd", "--system", "--no-create-home", "--user-group",
                           "--shell", "/usr/sbin/nologin", name])
                self.names[role] = name
        except BaseException:
            self.remove()
            raise

    def uid(self, role):
        return pwd.getpwnam(self.names[role]).pw_uid

    def as_user(self, role):
        """subprocess arguments that run a program as the user of `role`."""
        entry = pwd.getpwnam(self.names[role])
        return {"user": entry.pw_uid, "group": entry.pw_gid, "extra_groups": []}

    def remove(self):
        names, self.names = self.names, {}
        failures = []
        for name in names.values():
            try:
                _retrying(["userdel", name])
            except RuntimeError as failure:
                failures.append(str(failure))
        if failures:
            raise RuntimeError("; ".join(failures))
