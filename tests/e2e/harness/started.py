"""A program a test started, as the drivers start the viewer and the screensaver: its standard
output and error go to files of its own, so that they can be read at any moment without ever
blocking it, and every failure about it says what became of it (still running, or ended with
which exit code) and what it wrote to its standard error."""

import subprocess
import tempfile

from harness.waiting import wait_until

# How long a program may take to end once it was asked to, and to show its window, on a busy
# machine.
ENDING = 60
WINDOW_APPEARS = 120.0


class Started:
    def __init__(self, command, env=None, **popen):
        self.command = list(command)
        self._stdout = tempfile.TemporaryFile()
        self._stderr = tempfile.TemporaryFile()
        popen.setdefault("stdin", subprocess.DEVNULL)
        self.process = subprocess.Popen(self.command, env=env, stdout=self._stdout,
                                        stderr=self._stderr, **popen)
        self.pid = self.process.pid

    def poll(self):
        return self.process.poll()

    def running(self):
        return self.process.poll() is None

    def wait(self, timeout=ENDING):
        """The exit code, once the program ended; an AssertionError that says its state if it
        has not ended within `timeout` seconds."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name()} did not end within {timeout} s: "
                                 f"{self.state()}") from None

    def send_signal(self, number):
        self.process.send_signal(number)

    def terminate(self):
        self.process.terminate()

    @staticmethod
    def _read(file):
        file.seek(0)
        return file.read()

    def stdout(self):
        """All it wrote to its standard output so far, as bytes."""
        return self._read(self._stdout)

    def stderr(self):
        """All it wrote to its standard error so far, as text."""
        return self._read(self._stderr).decode(errors="replace")

    def name(self):
        return " ".join(self.command[:1] + [a for a in self.command[1:] if a.startswith("-")])

    def _where(self):
        """What the running program waits in, as the kernel says (its state and wait channel)."""
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                letter = f.read().rsplit(")", 1)[1].split()[0]
            with open(f"/proc/{self.pid}/wchan") as f:
                channel = f.read().strip() or "-"
        except OSError:
            return ""
        return f" (state {letter}, waiting in {channel})"

    def state(self):
        """'still running' (with what it waits in) or 'ended with exit code N', and its
        standard error."""
        code = self.process.poll()
        state = f"still running{self._where()}" if code is None else f"ended with exit code {code}"
        errors = self.stderr()
        return f"{state}; standard error: {errors!r}" if errors else f"{state}; no standard error"

    def ended_cleanly(self):
        """(exit code, standard error) once it ended, which a clean end has as (0, '')."""
        return self.wait(), self.stderr()

    def stop(self):
        """Ends it if it still runs (SIGKILL); what it wrote stays readable."""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=ENDING)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def wait_for_window(program, find, timeout=WINDOW_APPEARS, session_state=lambda: ""):
    """What `find()` gives once it finds the window that `program` makes; an AssertionError
    that says the program's state, and `session_state()`, when it does not, because the program
    ended first or not within `timeout` seconds."""
    found = wait_until(lambda: find() or program.poll() is not None, timeout)
    if found is True or not found:
        raise AssertionError(f"the window never appeared: {program.name()} {program.state()}"
                             f"{session_state()}")
    return found


def start(test, session, command, env=None, title="WindowEngine", timeout=WINDOW_APPEARS,
          **popen):
    """Starts `command` in `session` (a harness X or Wayland session; by default with its
    environment) for as long as `test` runs: (the started program, its window as the session
    names windows)."""
    program = Started(command, env=session.env() if env is None else env, **popen)
    test.addCleanup(program.stop)
    return program, session.window_of(program, title, timeout)


def close_and_expect_clean_exit(test, program, close=None):
    """Asks the program to end, with `close()` (a window's close, a key) or else SIGTERM, and
    expects it to end with 0 and nothing on its standard error."""
    (close or program.terminate)()
    test.assertEqual(program.ended_cleanly(), (0, ""), program.name())
