// An independent reader of the 8-bit BMP files the program writes: size, colour table and pixel
// indexes.
export function readBmp(file) {
  const offset = file.readUInt32LE(10);
  const width = file.readInt32LE(18);
  const height = file.readInt32LE(22);
  const stride = Math.ceil(width / 4) * 4;
  // Entries as [red, green, blue].
  const palette = [];
  for (let i = 0; i < 256; ++i) {
    palette.push([file[54 + 4 * i + 2], file[54 + 4 * i + 1], file[54 + 4 * i]]);
  }
  return {
    width,
    height,
    palette,
    // The palette index of pixel (x, y), y = 0 the top row (the rows are stored bottom-up).
    index(x, y) {
      return file[offset + (height - 1 - y) * stride + x];
    },
  };
}
