#include "pictures/png_encoder.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

constexpr png_uint_32 PIXELS_PER_METRE = 2835;  // 72 dots per inch, as in the BMP files

// libpng's own handlers print to the standard error stream; the caller reports the failure.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, std::size_t size) {
  if (!static_cast<PictureSink*>(png_get_io_ptr(png))->Write(data, size)) {
    png_error(png, "write failed");
  }
}

void OnFlush(png_structp) {}

// libpng reports an error by jumping back to the setjmp here, over every frame in between, so
// nothing from here down owns anything that would need destroying.
bool Encode(png_structp png, png_infop info, const IndexedPicture& picture,
            const std::vector<png_color>& palette, PictureSink& sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &sink, OnWrite, OnFlush);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_set_pHYs(png, info, PIXELS_PER_METRE, PIXELS_PER_METRE, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) png_write_row(png, picture.Row(y));
  png_write_end(png, info);
  return true;
}

}  // namespace

bool EncodePng(const IndexedPicture& picture, PictureSink& sink) {
  std::vector<png_color> palette;
  for (const RGBQUAD& color : picture.colors) {
    palette.push_back({color.rgbRed, color.rgbGreen, color.rgbBlue});
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && Encode(png, info, picture, palette, sink);
  png_destroy_write_struct(&png, &info);
  return encoded;
}
