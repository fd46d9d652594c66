// The BMP corpus the tests read: every layout the platform's decoder takes,
// each beside the picture it must decode to, and bad files it must refuse or
// survive. Run by the build:
//   make_bmp_corpus <folder>
// writes <folder>/g/ (good files), <folder>/b/ (bad ones), <folder>/reference/
// (PNG pictures) and <folder>/cases.txt, one line a file, tab-separated:
//   file  outcome  reference  tolerance  windows  wine
// where outcome is "picture" (loads; looks like the reference unless it is
// "-") or "refused"; tolerance is how far LoadImageA's channels may be from
// the reference (channels that are not 8 bits wide are widened by a rule
// Windows does not document); windows and wine give the reason the case is
// left out in the Windows build, or under Wine only ("-": held there too).
#include "bmp_build.h"
#include "png_stored.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace bmpcorpus;

// Reason texts for the windows and wine columns of cases.txt. A case names one of them where it is
// left out, and a null pointer becomes "-".
const char* const kTopDown =
    "Wine 8 loads a top-down file (negative biHeight, as BITMAPINFOHEADER documents it) "
    "with all its pixel bits zero";
const char* const kCoreTable =
    "Wine 8 shows a BITMAPCOREHEADER file's 3-byte colour table with wrong colours";
const char* const kGreen6 = "Wine 8 copies a 5-6-5 picture with 5 bits of green";
const char* const kNarrow =
    "colour masks of fewer than 5 bits: Windows documents no rule for widening them";
const char* const kWineLoads =
    "Wine 8 loads this file, which our layer refuses as it cannot decode it faithfully; "
    "Windows documents nothing of such files";
const char* const kRleTopDown =
    "Wine 8 loads an RLE file with a negative height; BITMAPINFOHEADER documents that "
    "top-down DIBs cannot be compressed";
const char* const kCutPixels =
    "pixel data cut short: Windows does not document it, Wine 8 loads what there is";

// A good file: its Layout, the channel tolerance its reference is compared with, and the reasons
// it is left out on Windows or under Wine.
struct Good {
  const char* name;
  Layout layout;
  int tolerance = 0;
  const char* windows = nullptr;
  const char* wine = nullptr;
};

// Starts from Layout's defaults (24 bits, 13×6, BITMAPINFOHEADER, bottom-up) and applies `set`, so
// each case names only what it changes.
Layout with(std::function<void(Layout&)> set) {
  Layout l;
  set(l);
  return l;
}

const std::vector<Good>& good_cases() {
  // Built once on the first call and kept, so pointers into it that main holds stay valid. Bad
  // cases find their source by these names.
  static const std::vector<Good> cases = {
      {"pal1", with([](Layout& l) { l.bpp = 1; })},
      {"pal1-topdown", with([](Layout& l) { l.bpp = 1, l.top_down = true; }), 0, nullptr, kTopDown},
      {"pal1-long", with([](Layout& l) { l.bpp = 1, l.palette = 16; })},
      {"pal4", with([](Layout& l) { l.bpp = 4; })},
      {"pal4-short", with([](Layout& l) { l.bpp = 4, l.palette = 5; })},
      {"pal4-topdown", with([](Layout& l) { l.bpp = 4, l.top_down = true; }), 0, nullptr, kTopDown},
      {"pal4-rle", with([](Layout& l) { l.bpp = 4, l.compression = kRle4; })},
      {"pal4-rle-skips", with([](Layout& l) { l.bpp = 4, l.compression = kRle4, l.rle_skips = true; })},
      {"pal8", with([](Layout& l) { l.bpp = 8; })},
      {"pal8-short", with([](Layout& l) { l.bpp = 8, l.palette = 20; })},
      {"pal8-long", with([](Layout& l) { l.bpp = 8, l.palette = 300; })},
      {"pal8-topdown", with([](Layout& l) { l.bpp = 8, l.top_down = true; }), 0, nullptr, kTopDown},
      {"pal8-core", with([](Layout& l) { l.bpp = 8, l.header = kCore; }), 0, nullptr, kCoreTable},
      {"pal8-v4", with([](Layout& l) { l.bpp = 8, l.header = kV4; })},
      {"pal8-v5", with([](Layout& l) { l.bpp = 8, l.header = kV5; })},
      {"pal8-rle", with([](Layout& l) { l.bpp = 8, l.compression = kRle8; })},
      {"pal8-rle-skips", with([](Layout& l) { l.bpp = 8, l.compression = kRle8, l.rle_skips = true; })},
      {"rgb16", with([](Layout& l) { l.bpp = 16; }), 1},
      {"rgb16-topdown", with([](Layout& l) { l.bpp = 16, l.top_down = true; }), 1, nullptr, kTopDown},
      {"rgb16-565", with([](Layout& l) {
         l.bpp = 16, l.compression = kBitfields;
         // 5-6-5 with BI_BITFIELDS. The 6-bit green scales as (v*255+31)/63, so green 32 gives
         // 130.
         l.masks[0] = 0xF800, l.masks[1] = 0x07E0, l.masks[2] = 0x001F;
       }), 1, nullptr, kGreen6},
      {"rgb16-444", with([](Layout& l) {
         l.bpp = 16, l.compression = kBitfields;
         // Four-bit channels, left out of the Windows build under kNarrow.
         l.masks[0] = 0x0F00, l.masks[1] = 0x00F0, l.masks[2] = 0x000F;
       }), 1, kNarrow},
      {"rgba16-5551-v5", with([](Layout& l) {
         l.bpp = 16, l.compression = kBitfields, l.header = kV5;
         // A 1-bit alpha in the top bit. bmp_build honours it only because the header is v4 or
         // later, so a set bit gives alpha 255 and a clear one gives 0.
         l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F, l.masks[3] = 0x8000;
       }), 1},
      {"rgb24", with([](Layout& l) { l.bpp = 24; })},
      {"rgb24-topdown", with([](Layout& l) { l.bpp = 24, l.top_down = true; }), 0, nullptr, kTopDown},
      {"rgb24-core", with([](Layout& l) { l.bpp = 24, l.header = kCore; })},
      {"rgb24-v5", with([](Layout& l) { l.bpp = 24, l.header = kV5; })},
      {"rgb32", with([](Layout& l) { l.bpp = 32; })},
      {"rgb32-topdown", with([](Layout& l) { l.bpp = 32, l.top_down = true; }), 0, nullptr, kTopDown},
      {"rgb32-bgr", with([](Layout& l) {  // the colour bytes in the other order
         l.bpp = 32, l.compression = kBitfields;
         // Red in byte 1, green in byte 2, blue in byte 3. The builder fills the unused low byte
         // with bits of 0xA5, so a reader that uses it shows wrong colours.
         l.masks[0] = 0x0000FF00, l.masks[1] = 0x00FF0000, l.masks[2] = 0xFF000000;
       })},
      {"rgb32-101010", with([](Layout& l) {
         l.bpp = 32, l.compression = kBitfields;
         // Ten bits a channel, with the top two bits spare. For example, field 1023 scales to 255,
         // and 512 scales to (512*255+511)/1023 = 128.
         l.masks[0] = 0x3FF00000, l.masks[1] = 0x000FFC00, l.masks[2] = 0x000003FF;
       }), 1},
      {"rgba32-v4", with([](Layout& l) {
         l.bpp = 32, l.compression = kBitfields, l.header = kV4;
         // A v4 header with a full 8-bit alpha mask, so the reference keeps each pixel's alpha
         // rather than 255.
         l.masks[0] = 0x00FF0000, l.masks[1] = 0x0000FF00, l.masks[2] = 0x000000FF,
         l.masks[3] = 0xFF000000;
       })},
      {"rgba32-v5", with([](Layout& l) {
         // Colour masks are written as zero here and the BI_RGB defaults apply, but the v5 header
         // still carries the alpha mask, which the builder uses.
         l.bpp = 32, l.header = kV5, l.masks[3] = 0xFF000000;  // BI_RGB naming an alpha mask
       })},
  };
  return cases;
}

// A bad file: a good one changed by `spoil`, and whether it must be refused
// (otherwise it loads, and looks like its good file when `same` is set).
struct Bad {
  // The name of the good case whose file is spoiled; it must match a Good name exactly.
  const char* name;
  const char* from;
  // Changes the bytes of the good file in place, by cutting or overwriting them.
  std::function<void(std::vector<uint8_t>&)> spoil;
  bool refused = true;
  bool same = false;
  const char* windows = nullptr;
  const char* wine = nullptr;
};

// Writes v little-endian at at..at+3. f is not resized, so the caller must keep those bytes inside
// it.
void put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) f[at + size_t(k)] = uint8_t(v >> (8 * k));
}
// cut_to and set32 make spoil functions that hold their arguments by value.
auto cut_to(size_t size) {
  return [size](std::vector<uint8_t>& f) { f.resize(size); };
}
auto set32(size_t at, uint32_t v) {
  return [at, v](std::vector<uint8_t>& f) { put32(f, at, v); };
}

const std::vector<Bad>& bad_cases() {
  // Offsets count from the file start. The 14-byte file header holds the size at 2 and the pixel
  // offset at 10. The info header follows, with width, height, planes, bits, compression, image
  // size and colours used at +4, +8, +12, +14, +16, +20 and +32. In cut-rle, f[10] | f[11] << 8 is
  // the low half of the pixel offset. The file ends halfway between that offset and the end, so
  // half the RLE stream is kept.
  static const std::vector<Bad> cases = {
      {"empty", "pal8", cut_to(0)},
      {"magic-only", "pal8", cut_to(2)},
      {"cut-file-header", "pal8", cut_to(10)},
      {"cut-info-header", "pal8", cut_to(14 + 20), true, false, nullptr, kWineLoads},
      {"cut-colour-table", "pal8", cut_to(14 + 40 + 4 * 100), true, false, nullptr, kWineLoads},
      {"cut-masks", "rgb32-bgr", cut_to(14 + 40 + 6), true, false, nullptr, kWineLoads},
      {"cut-pixels", "rgb24", [](auto& f) { f.pop_back(); }, true, false, kCutPixels},
      {"cut-rle", "pal8-rle",  // the stream stops halfway: the rest takes entry 0
       [](auto& f) { f.resize((f.size() + (f[10] | f[11] << 8)) / 2); }, false},
      {"not-bm", "rgb24", [](auto& f) { f[0] = 'M', f[1] = 'B'; }},
      {"offset-past-end", "rgb24", [](auto& f) { put32(f, 10, uint32_t(f.size() + 100)); },
       true, false, nullptr, kWineLoads},
      {"offset-in-header", "pal8", set32(10, 20), true, false, nullptr, kWineLoads},
      {"file-size-lies", "rgb24", set32(2, 7), false, true},
      {"image-size-lies", "rgb24", set32(14 + 20, 0x7FFFFFFF), false, true},
      {"colours-used-lies", "pal8", set32(14 + 32, 0x40000000), false, true},
      {"width-lies", "rgb24", set32(14 + 4, 100000)},
      {"height-lies", "rgb24", set32(14 + 8, 100000)},
      {"width-huge", "rgb24", set32(14 + 4, 0x7FFFFFFF)},
      {"height-most-negative", "rgb24", set32(14 + 8, 0x80000000)},
      {"width-zero", "rgb24", set32(14 + 4, 0)},
      {"width-negative", "rgb24", set32(14 + 4, uint32_t(-13))},
      {"height-zero", "rgb24", set32(14 + 8, 0)},
      {"header-huge", "rgb24", set32(14, 0xFFFFFFF0)},
      {"header-unknown", "rgb24", set32(14, 41)},
      {"planes-2", "rgb24", [](auto& f) { f[14 + 12] = 2; }},
      {"bits-3", "pal8", [](auto& f) { f[14 + 14] = 3; }},
      {"rle8-at-24-bits", "rgb24", set32(14 + 16, kRle8), true, false, nullptr, kWineLoads},
      {"rle-topdown", "pal8-rle", set32(14 + 8, uint32_t(-6)), true, false, nullptr, kRleTopDown},
      {"masks-overlap", "rgb32-bgr", set32(14 + 40, 0x00FFFF00), true, false, nullptr,
       kWineLoads},
      {"compression-unknown", "rgb24", set32(14 + 16, 9), true, false, nullptr, kWineLoads},
      {"index-past-table", "pal8-short",
       [](auto& f) { put32(f, 14 + 32, 4); },  // 4 entries named, pixels use 20
       false},
  };
  return cases;
}

// True only if the file opened and every byte was written.
bool write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// Turns 0xAARRGGBB words into R, G, B, A bytes, the order write_png takes.
std::vector<uint8_t> rgba_of(const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> rgba;
  for (uint32_t p : argb) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
  return rgba;
}

std::string or_dash(const char* text) { return text ? text : "-"; }

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 for wrong use, and with 1 for a failed write or an unknown source case.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bmp_corpus <folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  std::error_code ec;
  // Errors are kept in ec and never looked at. A folder that could not be made shows up later as a
  // failed write.
  for (const char* dir : {"g", "b", "reference"}) fs::create_directories(root / dir, ec);
  // A folder with a picture's name, which must load as a missing file.
  fs::create_directories(root / "b" / "directory.bmp", ec);

  std::string cases;
  bool ok = true;
  for (const Good& g : good_cases()) {
    const Built built = build_bmp(g.layout);
    const std::string name = g.name;
    // The writes come before `&& ok`, so they still run after an earlier failure and every file is
    // attempted.
    ok = write_file(root / "g" / (name + ".bmp"), built.file) &&
         write_png((root / "reference" / (name + ".png")).string(), g.layout.width,
                   g.layout.height, rgba_of(built.argb)) && ok;
    // For example, g/rgb16.bmp, picture, reference/rgb16.png, 1, -, - joined by tabs.
    cases += "g/" + name + ".bmp\tpicture\treference/" + name + ".png\t" +
             std::to_string(g.tolerance) + "\t" + or_dash(g.windows) + "\t" + or_dash(g.wine) + "\n";
  }
  for (const Bad& b : bad_cases()) {
    const Good* from = nullptr;
    for (const Good& g : good_cases())
      if (std::string(g.name) == b.from) from = &g;
    // A source name that matches nothing stops the run before cases.txt is written.
    if (!from) {
      std::fprintf(stderr, "make_bmp_corpus: %s comes from no good case %s\n", b.name, b.from);
      return 1;
    }
    // build_bmp depends only on the layout, so this rebuilds the very file written under g/.
    std::vector<uint8_t> file = build_bmp(from->layout).file;
    b.spoil(file);
    const std::string name = b.name;
    ok = write_file(root / "b" / (name + ".bmp"), file) && ok;
    const std::string reference = b.same ? "reference/" + std::string(b.from) + ".png" : "-";
    // The tolerance always comes from the good case. Each reason column takes the bad case's own
    // text, else the good case's, else "-".
    cases += "b/" + name + ".bmp\t" + (b.refused ? "refused" : "picture") + "\t" + reference +
             "\t" + std::to_string(from->tolerance) + "\t" + or_dash(b.windows ? b.windows : from->windows) +
             "\t" + or_dash(b.wine ? b.wine : from->wine) + "\n";
  }
  // The folder made above is added by hand, as it has no good source.
  cases += "b/directory.bmp\trefused\t-\t0\t-\t-\n";
  std::ofstream list(root / "cases.txt", std::ios::binary);
  list << cases;
  // A failed write anywhere gives exit 1, though the other files stay written.
  if (!ok || !list) {
    std::fprintf(stderr, "make_bmp_corpus: cannot write the corpus in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
