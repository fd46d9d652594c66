// FTGL's polygon and extruded fonts building the same glyphs as INITTEXT
// (bench/text_bench.cpp): the face the font mapper picks for INITTEXT, the
// characters 32..254 of Windows-1252, each glyph compiled into a display list,
// flat and at a depth of 0.2 em. FTGL builds a glyph's list the first time it
// meets the glyph, so measuring the advance of a string holding every
// character builds them all without drawing any.
#include "font_face.h"
#include "gl_context.h"
#include "../triangle_count.h"

#include <FTGL/ftgl.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr unsigned kFaceSize = 72;  // pixels per em: the units FTGL builds in

// The characters INITTEXT compiles and draws something for, as Unicode.
std::wstring initext_characters() {
  static const wchar_t kCp1252High[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::wstring text;
  for (unsigned c = 32; c < 255; ++c) {
    const wchar_t u = (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : wchar_t(c);
    if (u != 0) text.push_back(u);
  }
  return text;
}

// The file of the face INITTEXT draws with (the default font: bold sans).
const std::vector<unsigned char>& initext_face_file() {
  static const std::vector<unsigned char> bytes = [] {
    const vlmr::font::FontFace* face = vlmr::font::find_face("", 700, false);
    if (face == nullptr || face->face->stream->pathname.pointer == nullptr) return std::vector<unsigned char>{};
    std::ifstream in(static_cast<const char*>(face->face->stream->pathname.pointer),
                     std::ios::binary);
    return std::vector<unsigned char>{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
  }();
  return bytes;
}

template <class FontType>
void build_all(benchmark::State& state, float depth_em) {
  vlmr_test::GlContext gl(256, 256);
  const std::vector<unsigned char>& file = initext_face_file();
  if (file.empty()) {
    state.SkipWithError("no face file for the default font");
    return;
  }
  const std::wstring text = initext_characters();
  for (auto _ : state) {
    auto font = std::make_unique<FontType>(file.data(), file.size());
    font->FaceSize(kFaceSize);
    if constexpr (std::is_same_v<FontType, FTExtrudeFont>) font->Depth(depth_em * kFaceSize);
    benchmark::DoNotOptimize(font->Advance(text.c_str()));
    glFinish();
    state.PauseTiming();
    font.reset();
    state.ResumeTiming();
  }
  // The primitives of the whole character set: triangles of both faces, quads
  // of the walls.
  FontType font(file.data(), file.size());
  font.FaceSize(kFaceSize);
  if constexpr (std::is_same_v<FontType, FTExtrudeFont>) font.Depth(depth_em * kFaceSize);
  state.counters["primitives"] =
      double(vlmr_bench::primitives_drawn([&] { font.Render(text.c_str()); }));
}

void BM_FtglPolygonFont(benchmark::State& state) { build_all<FTPolygonFont>(state, 0); }
BENCHMARK(BM_FtglPolygonFont)->Unit(benchmark::kMillisecond);

void BM_FtglExtrudeFont(benchmark::State& state) { build_all<FTExtrudeFont>(state, 0.2f); }
BENCHMARK(BM_FtglExtrudeFont)->Unit(benchmark::kMillisecond);

}  // namespace
