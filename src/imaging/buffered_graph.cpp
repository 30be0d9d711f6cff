/*
 * Forwards each call to one or both of two Graph images. Pixels and palettes set here become
 * readable after Present; the bitmap handle and device context are the back image's, so platform
 * drawing waits for Present too. Initialize has to come first, because Graph::Copy throws on an
 * image without size.
 */
#include "imaging/buffered_graph.h"

void BufferedGraph::Initialize(int new_bit_count, int new_width, int new_height) {
  front.Initialize(new_bit_count, new_width, new_height);
  back.Initialize(new_bit_count, new_width, new_height);
}

void BufferedGraph::GetPixel(int x, int y, int& index) { front.GetPixel(x, y, index); }

void BufferedGraph::GetPixel(int x, int y, RGBQUAD& color) { front.GetPixel(x, y, color); }

void BufferedGraph::SetPixel(int x, int y, int index) { back.SetPixel(x, y, index); }

void BufferedGraph::SetPixel(int x, int y, RGBQUAD color) { back.SetPixel(x, y, color); }

HBITMAP BufferedGraph::GetBitmap() { return back.GetBitmap(); }

int BufferedGraph::IsPaletted() { return back.IsPaletted(); }

void BufferedGraph::GetPalette(Palette& out) { front.GetPalette(out); }

void BufferedGraph::SetPalette(const Palette& new_palette) { back.SetPalette(new_palette); }

int BufferedGraph::GetWidth() { return front.GetWidth(); }

int BufferedGraph::GetHeight() { return front.GetHeight(); }

WORD BufferedGraph::GetBitCount() { return front.GetBitCount(); }

// Each image normalises coordinates by its own flag, so both are set at once and reads agree with
// writes before the next Present.
void BufferedGraph::SetWrap(int flag) {
  back.SetWrap(flag);
  front.SetWrap(flag);
}

int BufferedGraph::GetWrap() { return back.GetWrap(); }

HDC BufferedGraph::GetMemoryDC() { return back.GetMemoryDC(); }

void BufferedGraph::ReleaseMemoryDC() { back.ReleaseMemoryDC(); }

// Both pairs must have the same size and bit count, or Graph::Copy throws.
void BufferedGraph::CopyFrom(BufferedGraph& source) {
  back.Copy(source.back);
  front.Copy(source.front);
}

void BufferedGraph::Present() { front.Copy(back); }
