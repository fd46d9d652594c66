// Every file of the BMP corpus loaded the way the library loads pictures
// (LoadImageA from a file, as a DIB section): which files load, their size,
// and their pixels as GDI copies them into a 32-bit picture. The same source
// runs over our platform layer and over real Win32, so both must agree.
#include "bmp_corpus_cases.h"
#include "png_read.h"
#include "test_env.h"
#include "vlmr_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The outside corpus (the build passes its folder, on Windows as the system
// names it).
const std::string kLoadCorpus = vlmr_test::outside_bmp_corpus();

HBITMAP load(const std::string& path) {
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                 LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first
};

// The bitmap copied with BitBlt into a bottom-up 32-bit DIB section, as the
// library's region builder copies the depths it does not read in place.
std::optional<Pixels> copy_out(HBITMAP bitmap) {
  BITMAP bm{};
  if (GetObjectA(bitmap, sizeof bm, &bm) == 0) return std::nullopt;
  Pixels p{bm.bmWidth, std::abs(bm.bmHeight), {}};
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = p.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC copy_dc = CreateCompatibleDC(nullptr);
  HDC source_dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(copy_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool copied = false;
  if (copy && bits && copy_dc && source_dc) {
    HGDIOBJ old_copy = SelectObject(copy_dc, copy);
    HGDIOBJ old_source = SelectObject(source_dc, bitmap);
    copied = BitBlt(copy_dc, 0, 0, p.width, p.height, source_dc, 0, 0, SRCCOPY) != 0;
    SelectObject(source_dc, old_source);
    SelectObject(copy_dc, old_copy);
    const auto* rows = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < p.height && copied; ++y)
      for (int x = 0; x < p.width; ++x)
        p.rgb.push_back(rows[static_cast<size_t>(p.height - 1 - y) * p.width + x] & 0xFFFFFF);
  }
  if (copy) DeleteObject(copy);
  if (source_dc) DeleteDC(source_dc);
  if (copy_dc) DeleteDC(copy_dc);
  if (!copied) return std::nullopt;
  return p;
}

// The loaded picture against the reference PNG (full paths): same size, and each channel
// within `tolerance` of the reference wherever the reference pixel is not
// fully transparent.
testing::AssertionResult looks_like(const std::string& bmp, const std::string& png,
                                    int tolerance) {
  HBITMAP bitmap = load(bmp);
  if (!bitmap) return testing::AssertionFailure() << bmp << " was refused";
  const auto got = copy_out(bitmap);
  DeleteObject(bitmap);
  if (!got) return testing::AssertionFailure() << bmp << " could not be copied out";
  const auto ref = vlmr::test::read_png(png);
  if (!ref) return testing::AssertionFailure() << "cannot read reference " << png;
  if (got->width != ref->width || got->height != ref->height) {
    return testing::AssertionFailure() << "size " << got->width << "x" << got->height
                                       << ", reference " << ref->width << "x" << ref->height;
  }
  for (size_t i = 0; i < got->rgb.size(); ++i) {
    const uint8_t* want = &ref->rgba[i * 4];
    if (want[3] == 0) continue;
    bool close = true;
    for (int c = 0; c < 3; ++c)
      close = close && std::abs(int(got->rgb[i] >> (16 - 8 * c) & 0xFF) - int(want[c])) <= tolerance;
    if (!close) {
      char text[64];
      std::snprintf(text, sizeof text, "%06x, reference %02x%02x%02x", got->rgb[i], want[0],
                    want[1], want[2]);
      return testing::AssertionFailure() << bmp << ": pixel (" << i % size_t(got->width) << ","
                                         << i / size_t(got->width) << ") is " << text;
    }
  }
  return testing::AssertionSuccess();
}

std::string load_test_name(std::string name) {
  std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  return name;
}

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(kLoadCorpus + dir, ec))
    if (entry.path().extension() == ".bmp") names.push_back(dir + "/" + entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What loading a corpus file gives: refused, or a picture that looks like the
// reference named (none: the file's picture has no reference to compare).
// Channels narrower or wider than 8 bits are widened or narrowed by a rule
// Windows does not document (bit replication, scaling, truncation): those
// files are compared within one level.
//
// Two kinds of exception, each with its reason:
// - `undocumented`: Windows documents neither the file's format nor what
//   LoadImageA does with it; our layer's choice (read it, or refuse what it
//   cannot read whole) is held on Linux only.
// - `wine`: Wine differs from what Windows documents; not held under Wine.
enum class Load { Refused, Picture };

struct Outcome {
  const char* bmp;
  Load load;
  const char* png = nullptr;
  int tolerance = 0;
  const char* undocumented = nullptr;
  const char* wine = nullptr;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o) { return os << o.bmp; }

constexpr int kWidened = 1;
const char* const kTopDown =
    "Wine 8 loads a top-down file (negative biHeight with BI_RGB, a top-down DIB as "
    "BITMAPINFOHEADER documents it) as a bottom-up bitmap whose pixel bits are all zero";
const char* const kCoreTable =
    "Wine 8 shows a BITMAPCOREHEADER file's 3-byte (RGBTRIPLE) colour table with wrong "
    "colours; Windows documents such colour tables (BITMAPCOREINFO)";
const char* const kNarrow =
    "colour masks of fewer than 5 bits: Windows documents no rule for widening them, and "
    "Wine 8 widens them short of full scale (a 2-bit maximum becomes 0xF7)";
const char* const kGreen6 =
    "Wine 8 copies a 5-6-5 picture with 5 bits of green, its lowest green bit lost";
const char* const kOs2v2 =
    "an OS/2 2.x info header, which Windows does not document: Wine 8 refuses it, our layer "
    "reads it";
const char* const kV2V3 =
    "a 52- or 56-byte info header (between BITMAPINFOHEADER and BITMAPV4HEADER): Wine 8 "
    "refuses it, our layer reads it";

const Outcome kOutcomes[] = {
    {"g/pal1.bmp", Load::Picture, "pal1.png"},
    {"g/pal1bg.bmp", Load::Picture, "pal1bg.png"},
    {"g/pal1wb.bmp", Load::Picture, "pal1.png"},
    {"g/pal4.bmp", Load::Picture, "pal4.png"},
    {"g/pal4gs.bmp", Load::Picture, "pal4gs.png"},
    {"g/pal4rle.bmp", Load::Picture, "pal4.png"},
    {"g/pal8-0.bmp", Load::Picture, "pal8.png"},
    {"g/pal8.bmp", Load::Picture, "pal8.png"},
    {"g/pal8gs.bmp", Load::Picture, "pal8gs.png"},
    {"g/pal8nonsquare.bmp", Load::Picture, "pal8nonsquare-e.png"},
    {"g/pal8os2.bmp", Load::Picture, "pal8.png", 0, nullptr, kCoreTable},
    {"g/pal8rle.bmp", Load::Picture, "pal8.png"},
    {"g/pal8topdown.bmp", Load::Picture, "pal8.png", 0, nullptr, kTopDown},
    {"g/pal8v4.bmp", Load::Picture, "pal8.png"},
    {"g/pal8v5.bmp", Load::Picture, "pal8.png"},
    {"g/pal8w124.bmp", Load::Picture, "pal8w124.png"},
    {"g/pal8w125.bmp", Load::Picture, "pal8w125.png"},
    {"g/pal8w126.bmp", Load::Picture, "pal8w126.png"},
    {"g/rgb16-565.bmp", Load::Picture, "rgb16-565.png", kWidened, nullptr, kGreen6},
    {"g/rgb16-565pal.bmp", Load::Picture, "rgb16-565.png", kWidened, nullptr, kGreen6},
    {"g/rgb16.bmp", Load::Picture, "rgb16.png", kWidened},
    {"g/rgb16bfdef.bmp", Load::Picture, "rgb16.png", kWidened},
    {"g/rgb24.bmp", Load::Picture, "rgb24.png"},
    {"g/rgb24pal.bmp", Load::Picture, "rgb24.png"},
    {"g/rgb32.bmp", Load::Picture, "rgb24.png"},
    {"g/rgb32bf.bmp", Load::Picture, "rgb24.png"},
    {"g/rgb32bfdef.bmp", Load::Picture, "rgb24.png"},

    {"q/pal1huffmsb.bmp", Load::Refused},
    {"q/pal1p1.bmp", Load::Picture, "pal1p1.png"},
    {"q/pal2.bmp", Load::Refused},
    {"q/pal2color.bmp", Load::Refused},
    {"q/pal4rlecut.bmp", Load::Picture, "pal4rlecut-0.png"},
    {"q/pal4rletrns.bmp", Load::Picture, "pal4rletrns-0.png"},
    {"q/pal8offs.bmp", Load::Picture, "pal8.png"},
    {"q/pal8os2-hs.bmp", Load::Picture, "pal8.png", 0, nullptr, kCoreTable},
    {"q/pal8os2-sz.bmp", Load::Picture, "pal8.png", 0, nullptr, kCoreTable},
    {"q/pal8os2sp.bmp", Load::Picture, "pal8.png", 0, nullptr, kCoreTable},
    {"q/pal8os2v2-16.bmp", Load::Refused},
    {"q/pal8os2v2-40sz.bmp", Load::Picture, "pal8.png"},
    {"q/pal8os2v2-sz.bmp", Load::Picture, "pal8.png", 0, kOs2v2},
    {"q/pal8os2v2.bmp", Load::Picture, "pal8.png", 0, kOs2v2},
    {"q/pal8oversizepal.bmp", Load::Picture, "pal8.png"},
    {"q/pal8rlecut.bmp", Load::Picture, "pal8rlecut-0.png"},
    {"q/pal8rletrns.bmp", Load::Picture, "pal8rletrns-0.png"},
    {"q/rgb16-231.bmp", Load::Picture, "rgb16-231.png", kWidened, kNarrow},
    {"q/rgb16-3103.bmp", Load::Picture, "rgb16-3103.png", kWidened, kNarrow},
    {"q/rgb16faketrns.bmp", Load::Picture, "rgb16.png", kWidened},
    {"q/rgb24jpeg.bmp", Load::Refused},
    {"q/rgb24largepal.bmp", Load::Picture, "rgb24.png"},
    {"q/rgb24lprof.bmp", Load::Picture, "rgb24.png"},
    {"q/rgb24png.bmp", Load::Refused},
    {"q/rgb24prof.bmp", Load::Picture, "rgb24.png"},
    // Its reference shows the colours after its embedded profile; LoadImageA
    // applies no profile.
    {"q/rgb24prof2.bmp", Load::Picture},
    {"q/rgb24rle24.bmp", Load::Refused},
    {"q/rgb32-111110.bmp", Load::Picture},
    {"q/rgb32-7187.bmp", Load::Picture, "rgb32-7187.png", kWidened},
    {"q/rgb32-xbgr.bmp", Load::Picture, "rgb24.png"},
    {"q/rgb32fakealpha.bmp", Load::Picture, "rgb24.png"},
    {"q/rgb32h52.bmp", Load::Picture, "rgb24.png", 0, kV2V3},
    {"q/rgba16-1924.bmp", Load::Picture, "rgba16-1924.png", kWidened, kNarrow},
    {"q/rgba16-4444.bmp", Load::Picture, "rgba16-4444.png", kWidened, kNarrow},
    {"q/rgba16-5551.bmp", Load::Picture, "rgba16-5551.png", kWidened},
    {"q/rgba32-1.bmp", Load::Picture, "rgba32.png"},
    {"q/rgba32-1010102.bmp", Load::Picture, "rgba32-1010102.png", kWidened},
    {"q/rgba32-2.bmp", Load::Picture, "rgba32.png"},
    {"q/rgba32-61754.bmp", Load::Picture, "rgba32-61754.png", kWidened},
    {"q/rgba32-81284.bmp", Load::Picture, "rgba32-81284.png", kWidened},
    {"q/rgba32abf.bmp", Load::Picture, "rgba32.png", 0,
     "BI_ALPHABITFIELDS, documented for Windows CE only: Wine 8 loads it black"},
    {"q/rgba32h56.bmp", Load::Picture, "rgba32.png", 0, kV2V3},
    {"q/rgba64.bmp", Load::Refused},

    {"b/badbitcount.bmp", Load::Refused},
    {"b/badbitssize.bmp", Load::Picture},
    {"b/baddens1.bmp", Load::Picture},
    {"b/baddens2.bmp", Load::Picture},
    {"b/badfilesize.bmp", Load::Picture},
    {"b/badheadersize.bmp", Load::Refused},
    {"b/badpalettesize.bmp", Load::Picture},
    {"b/badplanes.bmp", Load::Refused},
    {"b/badrle.bmp", Load::Picture},
    {"b/badrle4.bmp", Load::Picture},
    {"b/badrle4bis.bmp", Load::Picture},
    {"b/badrle4ter.bmp", Load::Picture},
    {"b/badrlebis.bmp", Load::Picture},
    {"b/badrleter.bmp", Load::Picture},
    {"b/badwidth.bmp", Load::Refused},
    {"b/pal8badindex.bmp", Load::Picture},
    {"b/reallybig.bmp", Load::Refused},
    {"b/rgb16-880.bmp", Load::Picture},
    {"b/rletopdown.bmp", Load::Refused, nullptr, 0, nullptr,
     "Wine 8 loads an RLE file with a negative height; BITMAPINFOHEADER documents that "
     "top-down DIBs cannot be compressed"},
    {"b/shortfile.bmp", Load::Refused, nullptr, 0,
     "pixel data cut short: Wine 8 loads what there is, our layer refuses a file it cannot "
     "read whole"},
};

class CorpusFile : public testing::TestWithParam<Outcome> {};

TEST_P(CorpusFile, LoadsAsExpected) {
  VLMR_SKIP_WITHOUT_OUTSIDE_BMP_CORPUS();
  const Outcome& o = GetParam();
  ASSERT_TRUE(fs::exists(kLoadCorpus + o.bmp)) << o.bmp;
#ifdef _WIN32
  if (o.undocumented) GTEST_SKIP() << o.undocumented;
  if (o.wine && vlmr_test::under_wine()) GTEST_SKIP() << o.wine;
#endif
  if (o.load == Load::Picture && o.png) {
    EXPECT_TRUE(looks_like(kLoadCorpus + o.bmp, kLoadCorpus + "reference/" + o.png, o.tolerance));
    return;
  }
  HBITMAP bitmap = load(kLoadCorpus + o.bmp);
  EXPECT_EQ(bitmap != nullptr, o.load == Load::Picture);
  if (bitmap) {
    EXPECT_TRUE(copy_out(bitmap)) << "loaded but cannot be copied";
    DeleteObject(bitmap);
  }
}

INSTANTIATE_TEST_SUITE_P(BmpLoadImage, CorpusFile, testing::ValuesIn(kOutcomes),
                         [](const auto &info) {
                           return load_test_name(info.param.bmp);
                         });

// The table covers every file of the corpus.
TEST(BmpLoadImage, EveryCorpusFileHasAnOutcome) {
  VLMR_SKIP_WITHOUT_OUTSIDE_BMP_CORPUS();
  for (const char* dir : {"g", "q", "b"}) {
    const auto names = files_in(dir);
    EXPECT_FALSE(names.empty()) << "no corpus at " << kLoadCorpus;
    for (const std::string& name : names)
      EXPECT_TRUE(std::any_of(std::begin(kOutcomes), std::end(kOutcomes),
                              [&](const Outcome& o) { return name == o.bmp; }))
          << name;
  }
}

TEST(BmpLoadImage, MissingFilesAndFoldersAreRefused) {
  const std::string root = vlmr_test::generated_bmp_corpus();
  EXPECT_EQ(load(root + "g/no-such-file.bmp"), nullptr);
  EXPECT_EQ(load(root + "g"), nullptr);
}

// The generated corpus through LoadImageA, each file as its case says: the
// same cases as the decoder's, where Windows and Wine agree with them.
class GeneratedCorpusFile : public testing::TestWithParam<vlmr_test::BmpCase> {};

TEST_P(GeneratedCorpusFile, LoadsAsItsCaseSays) {
  const vlmr_test::BmpCase& c = GetParam();
#ifdef _WIN32
  if (!c.windows.empty()) GTEST_SKIP() << c.windows;
  if (!c.wine.empty() && vlmr_test::under_wine()) GTEST_SKIP() << c.wine;
#endif
  const std::string root = vlmr_test::generated_bmp_corpus();
  if (c.loads && !c.reference.empty()) {
    EXPECT_TRUE(looks_like(root + c.file, root + c.reference, c.tolerance));
    return;
  }
  HBITMAP bitmap = load(root + c.file);
  EXPECT_EQ(bitmap != nullptr, c.loads);
  if (bitmap) {
    EXPECT_TRUE(copy_out(bitmap)) << "loaded but cannot be copied";
    DeleteObject(bitmap);
  }
}

INSTANTIATE_TEST_SUITE_P(BmpLoadImage, GeneratedCorpusFile,
                         testing::ValuesIn(vlmr_test::generated_bmp_cases()),
                         [](const auto& info) { return vlmr_test::bmp_test_name(info.param.file); });

}  // namespace
