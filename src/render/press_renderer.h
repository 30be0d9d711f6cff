// Replays the viewer's key presses without a window and saves the picture of each press.
#pragma once

#include <string>

#include "imaging/buffered_graph.h"
#include "render/render_options.h"

class PressRenderer {
 public:
  // Thrown when the picture of the given size cannot be allocated.
  struct AllocationError {};

  // Starts as the viewer does: the window placement's two draws of the random stream, then
  // pattern 0 with its palette. Throws AllocationError.
  PressRenderer(int width, int height);

  // The next key press: the next pattern with a fresh palette, as the viewer shows it.
  void Press();

  // Draws the caption into the picture as the window shows it: the viewer's text at (1, 1) in the
  // system font, its colours the nearest entries of the fresh palette. The viewer's own saved
  // file never has it; pictures saved after this call do, until the next press.
  void DrawCaption();

  // Writes the picture in the format: as BMP, exactly the file the viewer saves after a key
  // press. True when the whole file was written.
  bool Save(PictureFormat format, const std::string& path);

  int Pattern() const { return pattern; }

 private:
  void ShowPattern();

  BufferedGraph image;
  int pattern = 0;
};
