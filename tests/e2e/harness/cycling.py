"""What the window shows of a saved picture as its colours cycle, computed from the BMP file alone:
every timer tick moves the palette's red one entry down and its green one entry up."""

LOOP_FRAMES = 128
TICKS_PER_FRAME = 2


def rotated(palette, n):
    """The palette after n ticks: entry i shows the red of entry (i + n), the green of entry
    (i - n), both modulo the palette's size, and its own blue."""
    size = len(palette)
    return [(palette[(i + n) % size][0], palette[(i - n) % size][1], palette[i][2])
            for i in range(size)]


def colors_after(bmp, ticks):
    """The picture's colours after `ticks` ticks, as R, G, B bytes, rows top first."""
    palette = rotated(bmp.palette, ticks)
    red, green, blue = (bytes(entry[channel] for entry in palette) for channel in range(3))
    indexes = bmp.indexes()
    rgb = bytearray(3 * len(indexes))
    rgb[0::3] = indexes.translate(red)
    rgb[1::3] = indexes.translate(green)
    rgb[2::3] = indexes.translate(blue)
    return bytes(rgb)


def frame_colors(bmp, frame):
    """Frame `frame` of the picture's loop."""
    return colors_after(bmp, TICKS_PER_FRAME * frame)


# The caption's cells, at (1, 1), 16 pixels high and 34 characters of 8 pixels wide.
CAPTION_ROWS = range(0, 18)
CAPTION_COLUMNS = range(0, 2 + 34 * 8)


def matching_rotation(shot, picture):
    """The n for which the screenshot shows `picture` through the palette rotated n times,
    outside the caption; None if there is none."""
    width, height, pixels = shot
    for n in range(256):
        colors = rotated(picture.palette, n)
        if all(tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])
               == colors[picture.index(x, y)]
               for y in range(0, height, 7) for x in range(0, width, 5)
               if not (y in CAPTION_ROWS and x in CAPTION_COLUMNS)):
            return n
    return None
