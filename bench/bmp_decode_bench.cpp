// Loading a 1024 by 1024 BMP file from disk: the platform's LoadImageA (as
// the texture and region loaders use it) beside stb_image's stbi_load of the
// same file, at 24 bits and at 8 bits with a colour table. The page faults of
// each load are counted too: they are where a load that allocates badly
// spends its time. (stb_image comes from libstb-dev; without it only our side
// is built.)
#include "vlmr_platform.h"
#include "child_process.h"

#include <benchmark/benchmark.h>
#if VLMR_HAVE_STB
#include <stb/stb_image.h>
#endif

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 1024;

std::string write_bmp(const std::string& dir, int bpp) {
  const int stride = (kSide * bpp + 31) / 32 * 4;
  const uint32_t table = bpp == 8 ? 256 * 4 : 0;
  const uint32_t offset = 54 + table;
  std::vector<uint8_t> file(offset + static_cast<size_t>(stride) * kSide);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<uint32_t>(file.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, kSide);
  put32(22, kSide);
  file[26] = 1;
  file[28] = static_cast<uint8_t>(bpp);
  put32(34, static_cast<uint32_t>(stride) * kSide);
  if (bpp == 8) put32(46, 256);
  for (uint32_t i = 0; i < table / 4; ++i) put32(54 + 4 * i, i * 0x010203u);
  for (size_t i = offset; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 7);
  const std::string path = dir + "/picture" + std::to_string(bpp) + ".bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  return path;
}

// The two files, written once into a temporary folder removed at exit.
const std::string& bmp_file(int bpp) {
  struct Files {
    std::string dir = vlmr_test::make_temp_dir("velmora-load-bench");
    std::string bits24 = write_bmp(dir, 24), bits8 = write_bmp(dir, 8);
    ~Files() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  };
  static Files files;
  return bpp == 8 ? files.bits8 : files.bits24;
}

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void BM_LoadImageA(benchmark::State& state) {
  const std::string& path = bmp_file(static_cast<int>(state.range(0)));
  const long faults_before = minor_faults();
  for (auto _ : state) {
    HANDLE h = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                          LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (!h) {
      state.SkipWithError("the loader refused the file");
      break;
    }
    DeleteObject(h);
  }
  state.counters["faults_per_load"] = benchmark::Counter(
      static_cast<double>(minor_faults() - faults_before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadImageA)->ArgName("bpp")->Arg(24)->Arg(8)->Unit(benchmark::kMicrosecond);

#if VLMR_HAVE_STB
void BM_StbiLoad(benchmark::State& state) {
  const std::string& path = bmp_file(static_cast<int>(state.range(0)));
  const long faults_before = minor_faults();
  for (auto _ : state) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
    if (!pixels) {
      state.SkipWithError("stb_image refused the file");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.counters["faults_per_load"] = benchmark::Counter(
      static_cast<double>(minor_faults() - faults_before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StbiLoad)->ArgName("bpp")->Arg(24)->Arg(8)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
