"""An independent reader of the 8-bit BMP files the program writes: header fields, colour table
and pixel indexes, read with nothing but the standard library."""

import struct


class Bmp:
    def __init__(self, data):
        self.data = data
        (self.type, self.size, _, _, self.offset, self.header_size, self.width, self.height,
         self.planes, self.bit_count, self.compression, _, self.x_pixels_per_metre,
         self.y_pixels_per_metre, self.colors_used, _) = struct.unpack_from("<2sIHHIIiiHHIIiiII",
                                                                            data, 0)
        count = self.colors_used or (256 if self.bit_count == 8 else 0)
        # Entries as (red, green, blue).
        self.palette = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i])
                        for i in range(count)]
        self.stride = (self.bit_count * self.width + 31) // 32 * 4

    @classmethod
    def read(cls, path):
        with open(path, "rb") as f:
            return cls(f.read())

    def indexes(self):
        """Every pixel's palette index, rows top first."""
        return b"".join(self.data[self.offset + (self.height - 1 - y) * self.stride:][:self.width]
                        for y in range(self.height))

    def index(self, x, y):
        """The palette index of pixel (x, y), y = 0 the top row."""
        row = self.height - 1 - y
        return self.data[self.offset + row * self.stride + x]
