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
