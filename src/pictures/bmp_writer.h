// Writes an image as a Windows BMP file: file header, info header, colour table and the pixel
// rows, bottom row first.
#pragma once

#include <cstdio>

#include "imaging/graph.h"
#include "imaging/palette.h"
#include "platform/win32.h"

class BmpWriter {
 public:
  // Save's result when the file cannot be opened.
  static constexpr int OPEN_FAILED = 5;
  // Save's result when a write, the close or putting the finished file in place fails.
  static constexpr int WRITE_FAILED = 6;

  BmpWriter();
  BmpWriter(const BmpWriter&) = delete;
  BmpWriter& operator=(const BmpWriter&) = delete;

  void SetResolution(int dpiX, int dpiY);
  static double RoundNearest(double v);
  void PrepareHeaders(Graph& image);
  int WriteHeaders();
  // 0 once the picture is in place; otherwise OPEN_FAILED or WRITE_FAILED with errno saying why,
  // and whatever was at `path` before is left as it was.
  int Save(const char* path, Graph& image);

 private:
  void WriteRows(Graph& image);

  int xPelsPerMeter = 0;
  int yPelsPerMeter = 0;
  std::FILE* file = nullptr;
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER infoHeader{};
  Palette palette{256};
};
