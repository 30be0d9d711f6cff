// Speed of the show's two handlers: one colour-cycling tick and one key press, next to the least
// a tick could cost: moving the picture once and mapping it through a colour table once.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/show_controller.h"
#include "patterns/pattern_generator.h"
#include "platform/portable/drivers/headless/headless_display.h"
#include "window/window_engine.h"

namespace {

// The viewer as it stands after start-up, on the headless display.
struct Show {
  Show() {
    TheImage.Initialize(8, 320, 240);
    GeneratePattern(0, &TheImage);
    ShowNewPicture(palette);
    picture = (std::filesystem::temp_directory_path() / "tintflux_bench.bmp").string();
    PicturePath = picture.c_str();
  }
  ~Show() { std::filesystem::remove(picture); }

  portable::HeadlessDisplay& display = portable::UseHeadlessDisplay();
  WindowEngine engine{SW_SHOWDEFAULT, reinterpret_cast<HINSTANCE>(0x400000), nullptr,
                      const_cast<char*>("")};
  Palette palette{256};
  std::string picture;
};

void BM_TimerTick(benchmark::State& state) {
  Show show;
  for (auto _ : state) OnTimer(show.engine.GetHwnd(), WM_TIMER, 0, 0);
}
BENCHMARK(BM_TimerTick);

// Minimized: the colours cycle on, nothing is drawn.
void BM_TimerTickMinimized(benchmark::State& state) {
  Show show;
  portable::HeadlessWindow::Of(show.engine.GetHwnd())
      ->ChangeState(portable::WindowState::Minimized, 319, 239);
  for (auto _ : state) OnTimer(show.engine.GetHwnd(), WM_TIMER, 0, 0);
}
BENCHMARK(BM_TimerTickMinimized);

void BM_KeyPress(benchmark::State& state) {
  Show show;
  for (auto _ : state) OnChar(show.engine.GetHwnd(), WM_CHAR, 'a', 0);
}
BENCHMARK(BM_KeyPress)->Unit(benchmark::kMicrosecond);

void BM_TickFloor(benchmark::State& state) {
  std::vector<std::uint8_t> back(76800, 7);
  std::vector<std::uint8_t> front(76800);
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = i * 0x010203u;
  std::vector<std::uint32_t> window(319 * 239);
  for (auto _ : state) {
    std::memcpy(front.data(), back.data(), back.size());
    for (int y = 0; y < 239; ++y) {
      const std::uint8_t* row = back.data() + (239 - y) * 320;
      std::uint32_t* out = window.data() + y * 319;
      for (int x = 0; x < 319; ++x) out[x] = table[row[x]];
    }
    benchmark::DoNotOptimize(front.data());
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TickFloor);

}  // namespace
