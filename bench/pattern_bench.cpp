// Every pattern drawn into the viewer's 320 x 240 image, per pixel, beside the floor of the same
// pixel loop storing a constant into a plain array (and through SetPixel); and the sine palette.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imaging/buffered_graph.h"
#include "imaging/palette.h"
#include "patterns/palette_maker.h"
#include "patterns/pattern_generator.h"

namespace {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 240;
constexpr int PIXELS = WIDTH * HEIGHT;

void CountPixels(benchmark::State& state) {
  const auto pixels = static_cast<double>(state.iterations()) * PIXELS;
  state.SetItemsProcessed(static_cast<std::int64_t>(pixels));
  state.counters["time_per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GeneratePattern(benchmark::State& state) {
  const int pattern = static_cast<int>(state.range(0));
  BufferedGraph image;
  image.Initialize(8, WIDTH, HEIGHT);
  for (auto _ : state) GeneratePattern(pattern, &image);
  CountPixels(state);
}
BENCHMARK(BM_GeneratePattern)->DenseRange(-1, PATTERN_COUNT - 1);

// The floor: the same rows and columns, bottom-up addressing included, without any pattern.
void BM_ConstantIntoPlainArray(benchmark::State& state) {
  std::vector<std::uint8_t> block(PIXELS);
  for (auto _ : state) {
    for (int y = 0; y < HEIGHT; ++y) {
      std::uint8_t* row = block.data() + (HEIGHT - 1 - y) * WIDTH;
      for (int x = 0; x < WIDTH; ++x) row[x] = 7;
    }
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}
BENCHMARK(BM_ConstantIntoPlainArray);

// Between the two: the same constant through the image's virtual SetPixel, as the patterns store.
void BM_ConstantThroughSetPixel(benchmark::State& state) {
  BufferedGraph image;
  image.Initialize(8, WIDTH, HEIGHT);
  for (auto _ : state) {
    for (int y = 0; y < HEIGHT; ++y) {
      for (int x = 0; x < WIDTH; ++x) image.SetPixel(x, y, 7);
    }
    benchmark::ClobberMemory();
  }
  CountPixels(state);
}
BENCHMARK(BM_ConstantThroughSetPixel);

void BM_MakePalette(benchmark::State& state) {
  Palette palette(256);
  for (auto _ : state) {
    PaletteMaker::MakePalette(palette);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakePalette);

}  // namespace
