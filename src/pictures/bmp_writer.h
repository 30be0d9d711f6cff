// Writes an image as a Windows BMP file: file header, info header, colour table and the pixel
// rows, bottom row first.
#pragma once

#include "imaging/graph.h"
#include "imaging/palette.h"
#include "pictures/picture_encoder.h"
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
  // 0 once the picture is in place; otherwise OPEN_FAILED or WRITE_FAILED with errno saying why
  // (SaveFailureText puts it in words), and whatever was at `path` before is left as it was.
  int Save(const char* path, Graph& image);
  // The whole file into `sink`; true when the sink took every byte.
  bool Encode(Graph& image, PictureSink& sink);

 private:
  void WriteRows(Graph& image);

  int xPelsPerMeter = 0;
  int yPelsPerMeter = 0;
  PictureSink* file = nullptr;  // while Save or Encode runs
  BITMAPFILEHEADER fileHeader{};
  BITMAPINFOHEADER infoHeader{};
  Palette palette{256};
};

// The picture as the viewer saves its image: 8 bits, its colour table, bottom row first.
bool EncodeBmp(const IndexedPicture& picture, PictureSink& sink);
