"""Waiting with a deadline: the one way the drivers wait for a window, a file or a state. Each
wait ends as soon as the state it waits for is there; its deadline leaves room for a busy
machine, where a program may get no processor for seconds."""

import time

# How long a wait lasts by default before the caller's assertion says what was seen.
DEADLINE = 60.0


def wait_until(probe, timeout=DEADLINE, interval=0.05, until=bool):
    """Calls `probe` until `until` holds for its value (by default: until the value is true) or
    `timeout` seconds have passed; returns its last value either way, so that the caller's
    assertion shows what was seen."""
    deadline = time.monotonic() + timeout
    value = probe()
    while not until(value) and time.monotonic() < deadline:
        time.sleep(interval)
        value = probe()
    return value


def read_or_none(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def wait_for_file(path, expected, timeout=DEADLINE):
    """The file's content once it is `expected`, or the last content seen (None: no file)."""
    return wait_until(lambda: read_or_none(path), timeout, until=lambda seen: seen == expected)
