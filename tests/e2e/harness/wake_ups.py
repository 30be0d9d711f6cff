"""How often a running program sleeps and wakes: the voluntary context switches of all its
threads, as the kernel counts them."""

import os
import time


def wake_ups(pid):
    """Voluntary context switches of all the process's threads so far: the times it slept."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                total += sum(int(line.split()[1]) for line in f
                             if line.startswith("voluntary_ctxt_switches"))
        except FileNotFoundError:
            pass
    return total


def wake_ups_a_second(pid, seconds):
    """Its wake-ups a second over the next `seconds`."""
    woken, start = wake_ups(pid), time.monotonic()
    time.sleep(seconds)
    return (wake_ups(pid) - woken) / (time.monotonic() - start)
