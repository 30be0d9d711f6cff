// A counted, heap-allocated array of colour entries: the colour table of an image, the palette the
// sine ramps fill, and the one colour cycling rotates.
#pragma once

#include "platform/win32.h"

class Palette {
 public:
  explicit Palette(int count);
  ~Palette();
  Palette(const Palette&) = delete;  // palettes are copied by assignment only
  Palette& operator=(const Palette& source);

  void SetSize(int count);
  void Assign(const Palette& source);
  int Count() const;
  void Set(int index, RGBQUAD color);
  void Get(int index, RGBQUAD& color) const;
  void WriteToDC(HDC dc) const;
  void ReadFromDC(HDC dc);
  void Rotate(int redMode, int greenMode, int blueMode);
  int FindNearest(RGBQUAD color) const;

 private:
  void RotateChannel(int byteOffset, int mode);

  int count = 0;
  RGBQUAD* entries = nullptr;
};
