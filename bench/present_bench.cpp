// Where a second of cycling goes, piece by piece, each as the share of one core it costs at the
// rate the viewer runs it ("core%"): the table expansion of every tick's BitBlt and the picture
// moved to the front (100 a second), the picture sent to the X server (60 a second, at scale 1
// and 4, where the server scales it), the picture scaled by us into a screen buffer as where SDL
// presents instead (60 a second), and waking up for a tick (100 a second). Sending needs an X
// server (DISPLAY, e.g. Xvfb); without one that benchmark says so and is skipped.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/portable/drivers/presenting/integer_scaling.h"
#include "platform/portable/drivers/x11/x11_shm_presenter.h"
#include "platform/portable/gdi/gdi_objects.h"
#include "platform/win32.h"

// After our own headers: Xlib's macros (Bool, Status, None, ...) must not reach them.
#include <X11/Xlib.h>

namespace {

constexpr int WIDTH = 320;  // the picture; the window's client area is a pixel narrower and lower
constexpr int HEIGHT = 240;
constexpr double TICKS_PER_SECOND = 100;
constexpr double SENDS_PER_SECOND = 60;

// The share of one core that `rate` runs a second of the benchmarked piece cost.
void CountShare(benchmark::State& state, double rate) {
  state.counters["core%"] =
      benchmark::Counter(1.0 / (rate * 100), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

class ClientArea final : public portable::Surface {
 public:
  int Width() const override { return WIDTH - 1; }
  int Height() const override { return HEIGHT - 1; }
  std::uint32_t* Storage() override { return pixels.data(); }
  // Every picture is shown, as in a window that is seen.
  void Changed(const RECT&) override { ExpandPending(); }
  bool CanBeSeen() const override { return true; }

 private:
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>((WIDTH - 1) * (HEIGHT - 1));
};

void BM_TableExpansion(benchmark::State& state) {
  struct {
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), WIDTH, HEIGHT, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    RGBQUAD colors[256]{};
  } info;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  for (int i = 0; i < WIDTH * HEIGHT; ++i) static_cast<BYTE*>(bits)[i] = static_cast<BYTE>(i * 7);
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, bitmap);
  ClientArea area;
  HDC window = portable::CreateSurfaceDC(&area);
  for (auto _ : state) {
    BitBlt(window, 0, 0, WIDTH - 1, HEIGHT - 1, memory, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  CountShare(state, TICKS_PER_SECOND);
  portable::DeleteSurfaceDC(window);
  DeleteDC(memory);
  DeleteObject(bitmap);
}
BENCHMARK(BM_TableExpansion);

// The back picture to the front one, as every tick's Present does.
void BM_PictureToFront(benchmark::State& state) {
  std::vector<std::uint8_t> back(WIDTH * HEIGHT, 7);
  std::vector<std::uint8_t> front(WIDTH * HEIGHT);
  for (auto _ : state) {
    std::memcpy(front.data(), back.data(), back.size());
    benchmark::DoNotOptimize(front.data());
    benchmark::ClobberMemory();
  }
  CountShare(state, TICKS_PER_SECOND);
}
BENCHMARK(BM_PictureToFront);

// The window's picture into a screen buffer of its size at `scale`, as where SDL presents.
void BM_DrawIntoScreenBuffer(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> picture((WIDTH - 1) * (HEIGHT - 1), 0x123456);
  std::vector<std::uint32_t> screen(picture.size() * scale * scale);
  const portable::PixelRows source{picture.data(), WIDTH - 1, HEIGHT - 1, WIDTH - 1};
  const portable::PixelRows target{screen.data(), (WIDTH - 1) * scale, (HEIGHT - 1) * scale,
                                   (WIDTH - 1) * scale};
  for (auto _ : state) {
    portable::DrawScaled(source, {scale, 0, 0}, target, 0);
    benchmark::ClobberMemory();
  }
  CountShare(state, SENDS_PER_SECOND);
}
BENCHMARK(BM_DrawIntoScreenBuffer)->Arg(1)->Arg(4);

// One picture out through shared memory into a window `scale` times its size, as our X11
// presenter sends it: the server's completion events read without waiting, the request flushed.
void BM_SendToServer(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const int width = WIDTH - 1;
  const int height = HEIGHT - 1;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("no X server (DISPLAY)");
    return;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0,
                                            static_cast<unsigned>(width * scale),
                                            static_cast<unsigned>(height * scale), 0, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
  std::unique_ptr<portable::X11ShmPresenter> presenter =
      portable::X11ShmPresenter::Open(DisplayString(display), window, width, height);
  if (presenter == nullptr) {
    state.SkipWithError("the X server cannot map our memory");
  } else {
    presenter->Place({scale, 0, 0});
    for (auto _ : state) {
      // Sent faster than any screen refreshes, the server falls behind; its time is not ours.
      while (!presenter->Acquire()) {
        state.PauseTiming();
        poll(nullptr, 0, 1);
        state.ResumeTiming();
      }
      const portable::ScreenBox whole{0, 0, width, height};
      presenter->Send(whole, whole);
    }
    CountShare(state, SENDS_PER_SECOND);
  }
  presenter.reset();
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}
BENCHMARK(BM_SendToServer)->Arg(1)->Arg(4);

// Waking from a 1 ms sleep in the kernel, as every tick does from its wait.
void BM_WakeUp(benchmark::State& state) {
  for (auto _ : state) poll(nullptr, 0, 1);
  CountShare(state, TICKS_PER_SECOND);
}
BENCHMARK(BM_WakeUp);

}  // namespace
