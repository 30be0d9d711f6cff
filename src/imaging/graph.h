// One image held as a DIB section: 8 bits per pixel with a 256-entry colour table, or 24 bits.
// The pixel block is read and written directly in memory; a memory device context, made on first
// use, lets platform drawing reach the same pixels.
#pragma once

#include "imaging/palette.h"
#include "platform/win32.h"

class Graph {
 public:
  Graph();
  ~Graph();  // not virtual: the image is never deleted through a base pointer
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  virtual void Copy(Graph& source);
  virtual void Initialize(int new_bit_count, int new_width, int new_height);
  virtual void Resize();
  virtual void GetPixel(int x, int y, int& index);
  virtual void GetPixel(int x, int y, RGBQUAD& color);
  virtual void SetPixel(int x, int y, int index);
  virtual void SetPixel(int x, int y, RGBQUAD color);
  virtual HBITMAP GetBitmap();
  virtual int IsPaletted();
  virtual void GetPalette(Palette& out);
  virtual void SetPalette(const Palette& new_palette);
  virtual int GetWidth();
  virtual int GetHeight();
  virtual WORD GetBitCount();
  virtual void SetWrap(int flag);
  virtual int GetWrap();
  virtual HDC GetMemoryDC();
  virtual void ReleaseMemoryDC();

  void NormalizeCoordinates(int& x, int& y);

 private:
  int Stride() const;
  BYTE* PixelAddress(int x, int y);

  BYTE* bits = nullptr;
  HBITMAP bitmap = nullptr;
  HDC memoryDC = nullptr;
  WORD bitCount = 0;
  Palette palette{256};
  int paletted = 0;
  int width = 0;
  int height = 0;
  int wrap = 0;
  HGDIOBJ oldObject = nullptr;
};
