// Runs the program itself, WinMain and its show, without a window on any screen, and makes its
// pictures by pressing a key: one character message per press, then the window is closed. Each
// new picture is handed to the caller as the program's save would take it, so that nothing of the
// show (pattern order, palette, caption, the start's random draws) is made anywhere else.
#pragma once

#include <functional>

#include "imaging/buffered_graph.h"

// Takes the picture of one press; false stops the presses.
using PictureTaker = std::function<bool(BufferedGraph& picture)>;

// Runs the program on a picture of `width` x `height` for `presses` key presses, or until `take`
// returns false; returns WinMain's result, with the number of pictures taken in `taken`. Sets the
// program's picture size and picture taker, and puts the taker back as it was afterwards.
int RunPresses(int width, int height, int presses, const PictureTaker& take, int& taken);
