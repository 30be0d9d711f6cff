// An image pair: everything that changes the picture goes to the back image, everything that reads
// it comes from the front image, and Present copies back to front.
#pragma once

#include "imaging/graph.h"

class BufferedGraph : public Graph {
 public:
  BufferedGraph() = default;
  ~BufferedGraph() = default;

  void Initialize(int new_bit_count, int new_width, int new_height) override;
  void GetPixel(int x, int y, int& index) override;
  void GetPixel(int x, int y, RGBQUAD& color) override;
  void SetPixel(int x, int y, int index) override;
  void SetPixel(int x, int y, RGBQUAD color) override;
  HBITMAP GetBitmap() override;
  int IsPaletted() override;
  void GetPalette(Palette& out) override;
  void SetPalette(const Palette& new_palette) override;
  int GetWidth() override;
  int GetHeight() override;
  WORD GetBitCount() override;
  void SetWrap(int flag) override;
  int GetWrap() override;
  HDC GetMemoryDC() override;
  void ReleaseMemoryDC() override;
  virtual void CopyFrom(BufferedGraph& source);

  void Present();

 private:
  Graph front;
  Graph back;
};
