// Replays the viewer's key presses without a window and saves the picture of each press.
#pragma once

#include <csignal>
#include <string>

#include "imaging/buffered_graph.h"
#include "render/render_options.h"

class PressRenderer {
 public:
  // Thrown when the picture of the given size cannot be allocated.
  struct AllocationError {};

  // Thrown by every operation once `stop` is set, even in the middle of a picture: a large one
  // takes seconds to draw and to save.
  struct Stopped {};

  // Starts as the viewer does: the window placement's two draws of the random stream, then
  // pattern 0 with its palette. Throws AllocationError or Stopped.
  PressRenderer(int width, int height, const volatile std::sig_atomic_t& stop);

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
  // The picture, giving up at its next pixel once told to stop.
  class StoppableImage : public BufferedGraph {
   public:
    explicit StoppableImage(const volatile std::sig_atomic_t& stop) : stop(stop) {}
    using BufferedGraph::GetPixel;
    using BufferedGraph::SetPixel;
    void GetPixel(int x, int y, int& index) override;
    void SetPixel(int x, int y, int index) override;
    const volatile std::sig_atomic_t& Stop() const { return stop; }

   private:
    const volatile std::sig_atomic_t& stop;
  };

  void ShowPattern();

  StoppableImage image;
  int pattern = 0;
};
