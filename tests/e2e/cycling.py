"""What the window shows of a saved picture as its colours cycle, computed from the BMP file alone:
every timer tick moves the palette's red one entry down and its green one entry up."""

LOOP_FRAMES = 128
TICKS_PER_FRAME = 2


def colors_after(bmp, ticks):
    """The picture's colours after `ticks` ticks, as R, G, B bytes, rows top first: entry i
    shows the red of entry (i + ticks) mod 256, the green of entry (i - ticks) mod 256 and its own
    blue."""
    palette = bmp.palette  # (red, green, blue)
    red = bytes(palette[(i + ticks) % 256][0] for i in range(256))
    green = bytes(palette[(i - ticks) % 256][1] for i in range(256))
    blue = bytes(palette[i][2] for i in range(256))
    indexes = bmp.indexes()
    rgb = bytearray(3 * len(indexes))
    rgb[0::3] = indexes.translate(red)
    rgb[1::3] = indexes.translate(green)
    rgb[2::3] = indexes.translate(blue)
    return bytes(rgb)


def frame_colors(bmp, frame):
    """Frame `frame` of the picture's loop."""
    return colors_after(bmp, TICKS_PER_FRAME * frame)
