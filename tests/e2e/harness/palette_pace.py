"""The palette steps a second a window shows, read off screenshots taken apart in time: the
rotation of the first picture's palette each one shows, and the steps from one to the next
counted modulo the palette's 256 entries (so they must be less than 2.56 s apart)."""

import time

from harness.cycling import matching_rotation
from harness.shots import crop

PALETTE_ENTRIES = 256


def timed_by_asking(screenshot):
    """`screenshot` (giving a shot) as a timed screenshot, where the session says nothing of when
    the frame it copied was drawn: the middle of the time from asking for it to having it.
    Halfway, the frame's time is off by at most half that time, either way; over a long enough
    span between the first and the last screenshot that is small against the span."""
    def timed():
        asked = time.monotonic()
        shot = screenshot()
        return (asked + time.monotonic()) / 2, shot
    return timed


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


def window_steps_per_second(session, window, start, seconds):
    """steps_per_second of the `window` (x, y, width, height) on the screenshots of `session`,
    timed as its timed_screenshot() says."""
    def timed_window():
        when, shot = session.timed_screenshot()
        return when, crop(shot, *window)
    return steps_per_second(timed_window, start, seconds)
