// Sends a window's picture to the X server through shared memory without waiting for the server:
// two buffers of the picture's size, each drawn into again only once the server has said (with
// MIT-SHM's completion event) that it has finished reading it. At scale 1 they go straight into
// the window; bigger, the server scales them (XRender, nearest neighbour) from a pixmap, so our
// process moves the picture's pixels only, however big the window. It talks to the server over
// a connection of its own, so the server's answers never wake the program's wait on SDL's
// connection: they are read when the next picture goes out, through XCB, which takes what has come
// with the flush of a picture and reads the connection at most once more a picture. An error the
// server reports about a picture sent is let go: a window that has gone away is seen on the
// connection that watches it.
//
// Does not support: servers on another machine, which cannot map our memory, servers without
// RENDER, and windows whose pixels are not 32-bit 0x00RRGGBB; Open() says so by returning
// null, and SDL's own presenting stands in.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/portable/drivers/presenting/buffer_turns.h"
#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "platform/portable/drivers/presenting/screen_box.h"

namespace portable {

class X11ShmPresenter {
 public:
  // For the window `window` (an X window id) on the server `displayName`, with buffers of a
  // width x height picture; null where shared memory cannot be used.
  static std::unique_ptr<X11ShmPresenter> Open(const std::string& displayName, unsigned long window,
                                               int width, int height);
  ~X11ShmPresenter();
  X11ShmPresenter(const X11ShmPresenter&) = delete;
  X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

  // New buffers for a picture of a new size, which lack everything; false where the server
  // cannot map them, and the presenter is of no more use.
  bool Resize(int width, int height);
  // Where and how big the picture goes on the window.
  void Place(const ScaledPlacement& placement);

  // A buffer to draw into, and what it lacks of what was sent from the other since it was
  // last sent itself; none while the server is still reading both.
  struct Frame {
    PixelRows pixels;
    ScreenBox stale;
  };
  std::optional<Frame> Acquire();
  // As Acquire(), with what the buffer lacked copied from the other one: it then holds the
  // latest pixels, ready to be drawn into in place.
  std::optional<PixelRows> AcquireLatest();
  // The buffer the last Acquire() gave, which the server may still be reading.
  PixelRows Latest() const;
  // Sends `drawn` of the picture from the buffer the last Acquire() gave, drawn with all it
  // lacked, of which `changed` is what changed since the last send (the rest the other buffer
  // sent already, so the other lacks only `changed`).
  void Send(const ScreenBox& drawn, const ScreenBox& changed);
  // Paints the window black where the picture does not cover it.
  void ClearAround(int windowWidth, int windowHeight);

 private:
  struct Server;  // our connection and what we made on it
  struct Buffer;
  explicit X11ShmPresenter(std::unique_ptr<Server> server);
  void TakeCompletions();
  void ReleaseBuffers();

  std::unique_ptr<Server> server;
  std::array<std::unique_ptr<Buffer>, 2> buffers;
  BufferTurns turns{{}};
  ScaledPlacement placement{1, 0, 0};
};

}  // namespace portable
