/*
 * Runs the show on one global picture: the start-up call sizes it and draws the first pattern, the
 * timer handler shifts its palette and copies it to the window, and the key handler draws the next
 * pattern. TheImage must be initialized before either handler runs. OnChar itself paints nothing
 * in the window; the next tick's BitBlt brings the new picture there.
 */
#include "app/show_controller.h"

#include <cerrno>

#include "app/save_failure_report.h"
#include "imaging/palette_cycle.h"
#include "patterns/palette_maker.h"
#include "patterns/pattern_generator.h"
#include "pictures/bmp_writer.h"

BufferedGraph TheImage;
int CurrentPattern = 0;
#ifdef _WIN32
const char* PicturePath = "C:\\Temp\\tintflux.bmp";
#else
const char* PicturePath = "/tmp/tintflux.bmp";
#endif
int PictureWidth = PICTURE_WIDTH;
int PictureHeight = PICTURE_HEIGHT;
void (*TakePicture)(HWND window, BufferedGraph& picture) = SavePicture;
bool ShowCaption = true;
void (*WindowMade)(WindowEngine& engine) = nullptr;

namespace {

SaveFailureReport saveFailures(stderr);

}  // namespace

void ShowNewPicture(Palette& palette) {
  PaletteMaker().MakePalette(palette);
  TheImage.SetPalette(palette);
  TheImage.Present();
  if (!ShowCaption) return;

  HDC dc = TheImage.GetMemoryDC();
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  char caption[64];
  // The width of 2 pads small numbers: pattern 3 reads "# 3 - Press any key for next image".
  const int length = wsprintfA(caption, "#%2d - Press any key for next image", CurrentPattern);
  TextOutA(dc, 1, 1, caption, length);
}

void ShowFirstPicture(Palette& palette) {
  TheImage.Initialize(PICTURE_BIT_COUNT, PictureWidth, PictureHeight);
  GeneratePattern(CurrentPattern, &TheImage);
  ShowNewPicture(palette);
}

LRESULT CALLBACK OnTimer(HWND window, UINT, WPARAM, LPARAM) {
  Palette palette(256);
  // Read back from the picture, so each step builds on the last.
  TheImage.GetPalette(palette);
  CyclePalette(palette);
  TheImage.SetPalette(palette);
  TheImage.Present();

  HDC dc = GetDC(window);
  BitBlt(dc, 0, 0, TheImage.GetWidth() - 1, TheImage.GetHeight() - 1, TheImage.GetMemoryDC(), 0, 0,
         SRCCOPY);
  ReleaseDC(window, dc);
  return 0;
}

LRESULT CALLBACK OnChar(HWND window, UINT, WPARAM, LPARAM) {
  CurrentPattern = CurrentPattern + 1;
  // PATTERN_COUNT - 1 is followed by 0.
  if (CurrentPattern >= PATTERN_COUNT) CurrentPattern = 0;
  GeneratePattern(CurrentPattern, &TheImage);
  Palette palette(256);
  ShowNewPicture(palette);
  TakePicture(window, TheImage);
  return 0;
}

void SavePicture(HWND, BufferedGraph& picture) {
  // Without a path (a front end that keeps no files) the picture is only shown.
  if (PicturePath == nullptr) return;
  // The front image was presented before the caption was drawn: the file holds no caption.
  const int saved = BmpWriter().Save(PicturePath, picture);
  // Save has its own statement above because argument evaluation order is unspecified: errno must
  // be read after it.
  saveFailures.Note(PicturePath, saved, errno);
}
