// The least a colour-cycling window can cost on X11, to measure the viewer against: a 319 x 239
// window that shows a 320 x 240 8-bit picture through a 256-colour table rotated every frame,
// all 76,800 pixels expanded through the table each time.
//   x11_floor naive   100 frames a second, each sent with XShmPutImage and waited for (XSync)
//   x11_floor paced    60 frames a second through two shared buffers, each reused once the
//                      server's completion event says so; no round trip
// It runs until killed. Its window's title is the viewer's, so bench/viewer_in_xvfb.py finds it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int SHOWN_WIDTH = WIDTH - 1;
constexpr int SHOWN_HEIGHT = HEIGHT - 1;

struct Buffer {
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  bool reading = false;
};

void MakeBuffer(Display* display, Visual* visual, int depth, Buffer& buffer) {
  buffer.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                 &buffer.segment, WIDTH, HEIGHT);
  buffer.segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(buffer.image->bytes_per_line) * HEIGHT,
             IPC_CREAT | 0600);
  buffer.segment.shmaddr = buffer.image->data =
      static_cast<char*>(shmat(buffer.segment.shmid, nullptr, 0));
  XShmAttach(display, &buffer.segment);
  XSync(display, False);
  shmctl(buffer.segment.shmid, IPC_RMID, nullptr);
}

void Expand(const std::vector<std::uint8_t>& picture, const std::array<std::uint32_t, 256>& table,
            XImage* image) {
  for (int y = 0; y < HEIGHT; ++y) {
    const std::uint8_t* row = picture.data() + static_cast<std::size_t>(y) * WIDTH;
    auto* out = reinterpret_cast<std::uint32_t*>(image->data + y * image->bytes_per_line);
    for (int x = 0; x < WIDTH; ++x) out[x] = table[row[x]];
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool naive = argc > 1 && std::strcmp(argv[1], "naive") == 0;
  if (argc != 2 || (!naive && std::strcmp(argv[1], "paced") != 0)) {
    std::fprintf(stderr, "usage: x11_floor naive|paced\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || XShmQueryExtension(display) == 0) {
    std::fprintf(stderr, "x11_floor: no X server with MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, SHOWN_WIDTH,
                                            SHOWN_HEIGHT, 0, 0, WhitePixel(display, screen));
  XStoreName(display, window, "WindowEngine");
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  const int completion = XShmGetEventBase(display) + ShmCompletion;

  std::vector<std::uint8_t> picture(static_cast<std::size_t>(WIDTH) * HEIGHT);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 251);
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010101u;
  std::array<Buffer, 2> buffers;
  for (Buffer& buffer : buffers) {
    MakeBuffer(display, DefaultVisual(display, screen), DefaultDepth(display, screen), buffer);
  }

  using Clock = std::chrono::steady_clock;
  const Clock::duration interval = std::chrono::microseconds(naive ? 10000 : 16667);
  Clock::time_point next = Clock::now();
  for (int current = 0;; current = naive ? 0 : 1 - current) {
    // The server's answers are read when the next frame is due: they never wake the program.
    std::this_thread::sleep_until(next);
    next += interval;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == completion) {
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (Buffer& buffer : buffers) {
          if (buffer.segment.shmseg == done.shmseg) buffer.reading = false;
        }
      }
    }
    std::rotate(table.begin() + 1, table.begin() + 2, table.end());
    Buffer& buffer = buffers[static_cast<std::size_t>(current)];
    if (buffer.reading) continue;  // the server is behind: this frame is left out
    Expand(picture, table, buffer.image);
    XShmPutImage(display, window, gc, buffer.image, 0, 0, 0, 0, SHOWN_WIDTH, SHOWN_HEIGHT,
                 naive ? False : True);
    if (naive) {
      XSync(display, False);
    } else {
      buffer.reading = true;
      XFlush(display);
    }
  }
}
