#include "render/press_renderer.h"

#include "imaging/palette.h"
#include "patterns/palette_maker.h"
#include "patterns/pattern_generator.h"
#include "patterns/random_source.h"
#include "platform/win32.h"
#include "render/picture_files.h"

PressRenderer::PressRenderer(int width, int height, const volatile std::sig_atomic_t& stop)
    : image(stop) {
  ResetRandom();
  // The viewer's window placement takes the first two values of the stream.
  NextRandom();
  NextRandom();

  image.Initialize(8, width, height);
  // A block that could not be made shows as no bitmap (back) or a failing read (front).
  if (image.GetBitmap() == nullptr) throw AllocationError{};
  try {
    int index = 0;
    image.GetPixel(0, 0, index);
  } catch (const char*) {
    throw AllocationError{};
  }
  ShowPattern();
}

void PressRenderer::Press() {
  pattern = (pattern + 1) % PATTERN_COUNT;
  ShowPattern();
}

void PressRenderer::DrawCaption() {
  HDC dc = image.GetMemoryDC();
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  char caption[64];
  const int length = wsprintfA(caption, "#%2d - Press any key for next image", pattern);
  TextOutA(dc, 1, 1, caption, length);
  // The window shows the back image, caption and all; the writers read the front one.
  image.Present();
}

bool PressRenderer::Save(PictureFormat format, const std::string& path) {
  return WritePictureFile(format, path, image, image.Stop());
}

// The caption the viewer then draws goes into the back image only and is overwritten by the next
// pattern, so it never reaches the viewer's saved file.
void PressRenderer::ShowPattern() {
  GeneratePattern(pattern, &image);
  Palette palette(256);
  PaletteMaker::MakePalette(palette);
  image.SetPalette(palette);
  image.Present();
}

void PressRenderer::StoppableImage::GetPixel(int x, int y, int& index) {
  if (stop) throw Stopped{};
  BufferedGraph::GetPixel(x, y, index);
}

void PressRenderer::StoppableImage::SetPixel(int x, int y, int index) {
  if (stop) throw Stopped{};
  BufferedGraph::SetPixel(x, y, index);
}
