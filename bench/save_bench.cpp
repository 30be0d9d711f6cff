// Speed of saving the viewer's picture: encoding it alone, next to writing it whole to a file on
// the disk (a temporary, flushed to the disk, renamed), and in a folder crowded with other files
// that each save looks through for what killed saves left.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/graph.h"
#include "pictures/bmp_writer.h"

namespace {

namespace fs = std::filesystem;

struct MemorySink : PictureSink {
  std::vector<unsigned char> bytes;
  bool Write(const void* data, std::size_t size) override {
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), begin, begin + size);
    return true;
  }
};

struct Folder {
  explicit Folder(int others) {
    path = fs::temp_directory_path() / ("tintflux_save_bench_" + std::to_string(getpid()));
    fs::create_directories(path);
    for (int i = 0; i < others; ++i) std::ofstream(path / ("other-" + std::to_string(i)));
    image.Initialize(8, 320, 240);
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
  Graph image;
};

void BM_EncodeToMemory(benchmark::State& state) {
  Folder folder(0);
  for (auto _ : state) {
    MemorySink sink;
    sink.bytes.reserve(77878);
    benchmark::DoNotOptimize(BmpWriter().Encode(folder.image, sink));
  }
}

void BM_SaveToFile(benchmark::State& state) {
  Folder folder(static_cast<int>(state.range(0)));
  const std::string picture = (folder.path / "tintflux.bmp").string();
  for (auto _ : state) {
    if (BmpWriter().Save(picture.c_str(), folder.image) != 0) state.SkipWithError("save failed");
  }
}

}  // namespace

BENCHMARK(BM_EncodeToMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveToFile)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);
