"""Screenshots as the end-to-end tests hold them: (width, height, packed RGB rows, top row
first)."""

import os
import subprocess


def pixel(shot, x, y):
    width, _, pixels = shot
    offset = 3 * (y * width + x)
    return tuple(pixels[offset:offset + 3])


def crop(shot, x, y, width, height):
    full_width, _, pixels = shot
    rows = [pixels[3 * ((y + row) * full_width + x):3 * ((y + row) * full_width + x + width)]
            for row in range(height)]
    return width, height, b"".join(rows)


def blocks(shot, scale):
    """The picture behind a screenshot scaled by `scale`: one pixel per block, or None if some
    block holds more than one colour."""
    width, height, _ = shot
    out = bytearray()
    for by in range(height // scale):
        for bx in range(width // scale):
            colour = pixel(shot, bx * scale, by * scale)
            for dy in range(scale):
                for dx in range(scale):
                    if pixel(shot, bx * scale + dx, by * scale + dy) != colour:
                        return None
            out += bytes(colour)
    return width // scale, height // scale, bytes(out)


def save_png(shot, folder, name):
    """Writes the screenshot as folder/name.png, for a person to look at; no folder, no file."""
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    width, height, pixels = shot
    header = f"P6 {width} {height} 255\n".encode()
    subprocess.run(["convert", "ppm:-", os.path.join(folder, f"{name}.png")],
                   input=header + pixels, check=True)
