// Speed of showing the window's 319 x 239 picture bigger, as every tick does at a scale above 1
// or in full screen, next to the least that can cost: writing as many 32-bit screen pixels with
// memset.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/portable/drivers/presenting/integer_scaling.h"

namespace {

constexpr int WIDTH = 319;
constexpr int HEIGHT = 239;
constexpr std::uint32_t BLACK = 0;

struct Screen {
  Screen(int screenWidth, int screenHeight)
      : width(screenWidth),
        height(screenHeight),
        pixels(static_cast<std::size_t>(screenWidth) * screenHeight) {}
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
};

std::vector<std::uint32_t> Picture() {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(WIDTH) * HEIGHT);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint32_t>(i * 2654435761u);
  return picture;
}

void Draw(benchmark::State& state, Screen& screen, const portable::ScaledPlacement& placement) {
  std::vector<std::uint32_t> picture = Picture();
  const portable::PixelRows source{picture.data(), WIDTH, HEIGHT, WIDTH};
  const portable::PixelRows target{screen.pixels.data(), screen.width, screen.height, screen.width};
  for (auto _ : state) {
    portable::DrawScaled(source, placement, target, BLACK);
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(screen.pixels.size());
}

// A window at `--scale N`: the picture fills it.
void BM_ScaledWindow(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  Screen screen(WIDTH * scale, HEIGHT * scale);
  Draw(state, screen, {scale, 0, 0});
}
BENCHMARK(BM_ScaledWindow)->Arg(2)->Arg(4);

// Full screen at 1920 x 1080: scale 4, centred on black.
void BM_FullScreen1920x1080(benchmark::State& state) {
  Screen screen(1920, 1080);
  Draw(state, screen, portable::FitCentred(WIDTH, HEIGHT, screen.width, screen.height));
}
BENCHMARK(BM_FullScreen1920x1080);

// The floor: as many screen pixels written with memset.
void BM_MemsetFloor(benchmark::State& state) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::memset(pixels.data(), 0, pixels.size() * sizeof pixels[0]);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(pixels.size());
}
BENCHMARK(BM_MemsetFloor)
    ->Arg(WIDTH * 2 * HEIGHT * 2)
    ->Arg(WIDTH * 4 * HEIGHT * 4)
    ->Arg(1920 * 1080);

}  // namespace
