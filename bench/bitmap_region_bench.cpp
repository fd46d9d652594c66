// BITMAPTOREGION on 1024 by 1024 24-bit pictures: one run per row (a disc),
// and many short runs (stripes two pixels wide, shifted row by row, 256 runs
// per row, 262144 in all: 131 batches merged into the result). Beside it the
// floor for the same work: read the file, scan each row for opaque runs, and
// make the region with one pixman call.
#include "Velmora.h"
#include "../tests/platform/bmp_writer.h"
#include "child_process.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

constexpr int kRegionSide = 1024;
constexpr uint32_t kMagenta = 0xFF00FF;

enum Pattern { Disc, Stripes };

// Written once per pattern into a temporary folder, removed at exit.
const std::string& picture_file(Pattern pattern) {
  struct Files {
    std::string dir = vlmr_test::make_temp_dir("velmora-bench");
    std::string names[2];
    ~Files() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  };
  static Files files;
  std::string& name = files.names[pattern];
  if (name.empty()) {
    vlmr_test::Picture p{kRegionSide, kRegionSide, {}};
    p.pixels.reserve(static_cast<size_t>(kRegionSide) * kRegionSide);
    for (int y = 0; y < kRegionSide; ++y)
      for (int x = 0; x < kRegionSide; ++x) {
        const int dx = x - kRegionSide / 2, dy = y - kRegionSide / 2;
        const bool opaque = pattern == Disc ? dx * dx + dy * dy < (kRegionSide / 2) * (kRegionSide / 2)
                                            : ((x + y / 2) / 2) % 2 == 0;
        p.pixels.push_back(opaque ? 0x3080C0u + static_cast<uint32_t>(x % 64) : kMagenta);
      }
    name = files.dir + (pattern == Disc ? "/disc.bmp" : "/stripes.bmp");
    vlmr_test::write_bmp(name, p, 24);
  }
  return name;
}

void BM_BitmapToRegion(benchmark::State& state) {
  const auto pattern = static_cast<Pattern>(state.range(0));
  const std::string& file = picture_file(pattern);
  size_t rects = 0;
  for (auto _ : state) {
    HRGN region = BITMAPTOREGION(file.c_str(), RGB(255, 0, 255), 1);
    if (!region) {
      state.SkipWithError("BITMAPTOREGION gave no region");
      break;
    }
    rects = GetRegionData(region, 0, nullptr);
    DeleteObject(region);
  }
  state.SetLabel(pattern == Disc ? "disc, 1 run per row" : "stripes, 256 runs per row");
  state.SetItemsProcessed(state.iterations() * kRegionSide * kRegionSide);  // pixels
  state.counters["region_rects"] =
      static_cast<double>((rects - sizeof(RGNDATAHEADER)) / sizeof(RECT));
}
BENCHMARK(BM_BitmapToRegion)->Arg(Disc)->Arg(Stripes)->Unit(benchmark::kMillisecond);

// The floor: the whole file read into an uninitialised buffer, each row of
// the 24-bit picture scanned for runs that are not magenta (tolerance 1),
// every run a box, and one pixman_region32_init_rects.
void BM_RegionFloor(benchmark::State& state) {
  const auto pattern = static_cast<Pattern>(state.range(0));
  const std::string& file = picture_file(pattern);
  const size_t size = std::filesystem::file_size(file);
  int rects = 0;
  for (auto _ : state) {
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    const size_t got = f ? std::fread(bytes.get(), 1, size, f) : 0;
    if (f) std::fclose(f);
    if (got != size) {
      state.SkipWithError("cannot read the picture");
      break;
    }
    const uint8_t* pixels = bytes.get() + 54;  // the writer's pixel offset
    const size_t stride = (kRegionSide * 3 + 3) & ~size_t{3};
    std::vector<pixman_box32_t> boxes;
    for (int y = 0; y < kRegionSide; ++y) {
      const uint8_t* row = pixels + static_cast<size_t>(kRegionSide - 1 - y) * stride;
      auto clear = [row](int x) {
        const uint8_t* p = row + 3 * x;
        return p[2] >= 255 && p[1] <= 1 && p[0] >= 255;
      };
      for (int x = 0; x < kRegionSide; ++x) {
        const int x0 = x;
        while (x < kRegionSide && !clear(x)) ++x;
        if (x > x0) boxes.push_back(pixman_box32_t{x0, y, x, y + 1});
      }
    }
    pixman_region32_t region;
    pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size()));
    rects = pixman_region32_n_rects(&region);
    pixman_region32_fini(&region);
  }
  state.SetLabel(pattern == Disc ? "disc, 1 run per row" : "stripes, 256 runs per row");
  state.SetItemsProcessed(state.iterations() * kRegionSide * kRegionSide);
  state.counters["region_rects"] = rects;
}
BENCHMARK(BM_RegionFloor)->Arg(Disc)->Arg(Stripes)->Unit(benchmark::kMillisecond);

}  // namespace
