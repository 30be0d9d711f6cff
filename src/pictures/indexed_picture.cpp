/*
 * Copies an image into plain memory through its own per-pixel and palette calls.
 */
#include "pictures/indexed_picture.h"

#include "imaging/palette.h"

IndexedPicture ReadIndexedPicture(Graph& image) {
  IndexedPicture picture;
  picture.width = image.GetWidth();
  picture.height = image.GetHeight();
  // The product is taken in std::size_t, so a large picture does not overflow int.
  picture.indexes.resize(static_cast<std::size_t>(picture.width) * picture.height);
  std::uint8_t* pixel = picture.indexes.data();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      int index = 0;
      image.GetPixel(x, y, index);
      *pixel++ = static_cast<std::uint8_t>(index);
    }
  }

  Palette palette(256);
  image.GetPalette(palette);
  // Sized by the palette's count after GetPalette, which need not be taken as 256.
  picture.colors.resize(palette.Count());
  for (int i = 0; i < palette.Count(); ++i) palette.Get(i, picture.colors[i]);
  return picture;
}
