"""The picture as a full screen (or a screensaver's window) shows it: at the largest whole scale
that fits, centred on black, every picture pixel a block of one colour."""

from harness import shots
from harness.cycling import CAPTION_COLUMNS, CAPTION_ROWS, matching_rotation, rotated
from harness.waiting import wait_until

PICTURE_SIZE = (319, 239)
BLACK = (0, 0, 0)


def placement(screen):
    """(left, top, width, height, scale) of the fitted picture on a screen of this size."""
    scale = min(screen[0] // PICTURE_SIZE[0], screen[1] // PICTURE_SIZE[1])
    width, height = PICTURE_SIZE[0] * scale, PICTURE_SIZE[1] * scale
    return (screen[0] - width) // 2, (screen[1] - height) // 2, width, height, scale


def fitted_picture(shot, screen):
    """The picture behind the blocks of a screenshot of the whole screen, one pixel per block;
    None if some block holds more than one colour."""
    left, top, width, height, scale = placement(screen)
    return shots.blocks(shots.crop(shot, left, top, width, height), scale)


def fitted_picture_mismatch(shot, screen, start):
    """Why a screenshot of the whole screen is not the picture at the largest whole scale,
    centred on black, through some rotation of its palette; None if it is."""
    left, top, width, height, scale = placement(screen)
    picture = fitted_picture(shot, screen)
    if picture is None:
        return f"a {scale} x {scale} block holds more than one colour"
    if matching_rotation(picture, start) is None:
        return "the blocks are not the picture through a rotation of its palette"
    for x, y in ((0, 0), (left - 1, screen[1] // 2), (left + width, screen[1] // 2),
                 (screen[0] // 2, top - 1), (screen[0] // 2, top + height),
                 (screen[0] - 1, screen[1] - 1)):
        if shots.pixel(shot, x, y) != BLACK:
            return f"the border at ({x}, {y}) is {shots.pixel(shot, x, y)}, not black"
    return None


def wait_for_fitted(screenshot, screen, start, timeout, interval=0.1):
    """Takes screenshots until one shows the fitted picture or `timeout` seconds have passed:
    (the last screenshot, why it is not the fitted picture or None)."""
    def seen():
        shot = screenshot()
        return shot, fitted_picture_mismatch(shot, screen, start)
    return wait_until(seen, timeout, interval, until=lambda result: result[1] is None)


def caption_cells_differing(shot, screen, start):
    """How many pixels of the caption's cells of the fitted picture in a screenshot of the whole
    screen differ from `start` through the rotation the rest shows: 0 when the picture is whole,
    without a caption; None if the screenshot is not the fitted picture at all."""
    picture = fitted_picture(shot, screen)
    if picture is None:
        return None
    n = matching_rotation(picture, start)
    if n is None:
        return None
    colors = rotated(start.palette, n)
    width, _, pixels = picture
    return sum(tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
               != colors[start.index(x, y)]
               for y in CAPTION_ROWS for x in CAPTION_COLUMNS)
