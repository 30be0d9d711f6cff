"""The palette steps a second a window shows, read off screenshots taken apart in time: the
rotation of the first picture's palette each one shows, and the steps from one to the next
counted modulo the palette's 256 entries (so they must be less than 2.56 s apart)."""

import time

from harness.cycling import matching_rotation

PALETTE_ENTRIES = 256


def steps_per_second(timed_screenshot, start, seconds, apart=0.5):
    """Over at least `seconds` between the first and the last screenshot, about `apart` apart.
    `timed_screenshot()` gives (when, shot): the time on the monotonic clock of what the shot
    shows, and the window as (width, height, packed RGB rows); `start` the first picture."""
    steps, first, last = 0, None, None
    while first is None or last[0] - first < seconds:
        when, shot = timed_screenshot()
        n = matching_rotation(shot, start)
        if n is None:
            raise RuntimeError("a screenshot showed no rotation of the first picture")
        if first is None:
            first = when
        else:
            steps += (n - last[1]) % PALETTE_ENTRIES
        last = (when, n)
        time.sleep(apart)
    return steps / (last[0] - first)
