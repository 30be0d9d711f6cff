// Replays the viewer's key presses without a window and saves the picture of each press.
#pragma once

#include <string>

#include "imaging/buffered_graph.h"

class PressRenderer {
 public:
  // Thrown when the picture of the given size cannot be allocated.
  struct AllocationError {};

  // Starts as the viewer does: the window placement's two draws of the random stream, then
  // pattern 0 with its palette. Throws AllocationError.
  PressRenderer(int width, int height);

  // The next key press: the next pattern with a fresh palette, as the viewer shows it.
  void Press();

  // Writes the picture as the viewer saves it after a key press; returns BmpWriter::Save's code.
  int Save(const std::string& path);

  int Pattern() const { return pattern; }

 private:
  void ShowPattern();

  BufferedGraph image;
  int pattern = 0;
};
