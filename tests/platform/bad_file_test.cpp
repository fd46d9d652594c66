// Bad input where a bitmap (or cursor) file is expected: every loader ends
// cleanly, with the result of a missing file or with the run-time error a
// failed header read calls for, and never blocks, throws or crashes.
#include "Velmora.h"
#include "bmp_decode.h"
#include "child_process.h"
#include "gl_context.h"
#include "gl_window.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

namespace fs = std::filesystem;

void put16(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  f[at] = uint8_t(v);
  f[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
  put16(f, at, v & 0xFFFF);
  put16(f, at + 2, v >> 16);
}

// The two headers of a BI_RGB or RLE file with a 40-byte info header, a
// colour table of `colours` entries for depths up to 8, and `pixel_bytes`
// bytes of pixel data (0x11 each) after it.
std::vector<uint8_t> bmp_file(int32_t width, int32_t height, uint16_t bpp, size_t pixel_bytes,
                              uint32_t compression = 0) {
  const size_t colours = bpp <= 8 ? size_t{1} << bpp : 0;
  const size_t offset = 14 + 40 + 4 * colours;
  std::vector<uint8_t> f(offset + pixel_bytes, 0x11);
  f[0] = 'B';
  f[1] = 'M';
  put32(f, 2, uint32_t(f.size()));
  put32(f, 6, 0);
  put32(f, 10, uint32_t(offset));
  put32(f, 14, 40);
  put32(f, 18, uint32_t(width));
  put32(f, 22, uint32_t(height));
  put16(f, 26, 1);
  put16(f, 28, bpp);
  put32(f, 30, compression);
  put32(f, 34, uint32_t(pixel_bytes));
  put32(f, 38, 2835);
  put32(f, 42, 2835);
  put32(f, 46, 0);
  put32(f, 50, 0);
  for (size_t i = 0; i < colours; ++i) put32(f, 54 + 4 * i, i == 0 ? 0x00FF00FF : 0x00206020);
  return f;
}

std::vector<uint8_t> stride_file(int32_t width, int32_t height, uint16_t bpp) {
  const size_t stride = (size_t(width) * bpp + 31) / 32 * 4;
  return bmp_file(width, height, bpp, stride * size_t(height < 0 ? -int64_t(height) : height));
}

// The first non-root user to drop to, or none.
const passwd* unprivileged_user() {
  const passwd* pw = getpwnam("nobody");
  return pw && pw->pw_uid != 0 ? pw : nullptr;
}

// GETBMPDEPTH reads the two headers and nothing more: a file too short for
// them is the run-time error of a failed read.
constexpr int kShortHeaders = -1;

struct BadFile {
  const char* what;
  // Makes the bad file at `path`.
  std::function<bool(const std::string& path)> make;
  // GETBMPDEPTH's answer: 0 as for a missing file, the header's bit count,
  // or kShortHeaders.
  int header_depth;
};

bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

// A 4-bit RLE file 2^27 pixels wide and 1 high: its rows alone need 64 MiB,
// and a 32-bit copy of it would have a row of 2^29 bytes.
std::vector<uint8_t> enormous_rle(size_t data_bytes) {
  std::vector<uint8_t> f = bmp_file(int32_t{1} << 27, 1, 4, data_bytes, vlmr::bmp::kRle4);
  // The data is all "end of line" markers: every pixel keeps index 0.
  std::fill(f.begin() + 14 + 40 + 64, f.end(), uint8_t{0});
  return f;
}

const std::vector<BadFile>& bad_files() {
  static const std::vector<BadFile> files = {
      {"a directory", [](const std::string& p) { return fs::create_directory(p); }, 0},
      {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; }, 0},
      {"an empty file", [](const std::string& p) { return write_bytes(p, {}); }, kShortHeaders},
      {"cut inside the info header",
       [](const std::string& p) {
         std::vector<uint8_t> f = stride_file(8, 8, 24);
         f.resize(40);
         return write_bytes(p, f);
       },
       kShortHeaders},
      {"truncated after the headers",
       [](const std::string& p) {
         std::vector<uint8_t> f = stride_file(64, 64, 24);
         f.resize(f.size() / 2);
         return write_bytes(p, f);
       },
       24},
      {"100000 by 100000 declared",
       [](const std::string& p) { return write_bytes(p, bmp_file(100000, 100000, 24, 4096)); },
       24},
      {"negative width",
       [](const std::string& p) { return write_bytes(p, bmp_file(-8, 8, 24, 8 * 24)); }, 24},
      {"zero width", [](const std::string& p) { return write_bytes(p, bmp_file(0, 8, 24, 64)); },
       24},
      {"zero height", [](const std::string& p) { return write_bytes(p, bmp_file(8, 0, 24, 64)); },
       24},
      {"most negative height",
       [](const std::string& p) { return write_bytes(p, bmp_file(8, INT32_MIN, 24, 64)); }, 24},
      {"colour table larger than the file",
       [](const std::string& p) {
         std::vector<uint8_t> f = stride_file(16, 16, 8);
         put32(f, 46, 0x40000000);                  // colours used
         put32(f, 10, uint32_t(f.size()) + 4096);  // pixels past the end
         return write_bytes(p, f);
       },
       8},
      {"enormous RLE width, little data",
       [](const std::string& p) { return write_bytes(p, enormous_rle(1024)); }, 4},
  };
  return files;
}

class BadFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Forked children share this test's files, which TearDown removes; the
    // statements they run touch no OpenGL, so the GL threads do not matter.
    GTEST_FLAG_SET(death_test_style, "fast");
    vlmr_test::use_headless_platform();
    dir_ = vlmr_test::make_temp_dir("velmora-bad-file");
    ASSERT_FALSE(dir_.empty());
    // Searchable by the unprivileged user the unreadable-file case runs as.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // A loader that opened a FIFO for reading would wait for a writer for
    // ever: end the test run instead of hanging it.
    alarm(120);
  }
  void TearDown() override {
    alarm(0);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  std::string dir_;
};

// Every loader on every bad file.
TEST_F(BadFileTest, EveryLoaderEndsLikeForAMissingFile) {
  vlmr_test::GlContext gl;
  const std::string missing = dir_ + "/missing.bmp";
  for (size_t i = 0; i < bad_files().size(); ++i) {
    const BadFile& bad = bad_files()[i];
    SCOPED_TRACE(bad.what);
    const std::string path = dir_ + "/bad" + std::to_string(i) + ".bmp";
    ASSERT_TRUE(bad.make(path));
    const char* name = path.c_str();

    EXPECT_EQ(LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION),
              nullptr);
    EXPECT_FALSE(vlmr::bmp::decode_file(name));

    HPALETTE palette = reinterpret_cast<HPALETTE>(uintptr_t{0x5A5A});
    EXPECT_EQ(LOADBMPFROMFILE(name, palette), nullptr);
    EXPECT_EQ(palette, reinterpret_cast<HPALETTE>(uintptr_t{0x5A5A}));
    EXPECT_EQ(BITMAPTOREGION(name, RGB(255, 0, 255), 1), nullptr);
    EXPECT_EQ(LoadCursorFromFileA(name), nullptr);

    if (bad.header_depth == kShortHeaders) {
      EXPECT_EXIT(GETBMPDEPTH(name), ::testing::ExitedWithCode(217), "Read error");
      EXPECT_EXIT(TEXTURELOAD(name), ::testing::ExitedWithCode(217), "Read error");
      continue;
    }
    EXPECT_EQ(GETBMPDEPTH(name), bad.header_depth);
    // A texture with a name and no image, as for a missing file.
    const GLuint before = TEXTUREID;
    TEXTURELOAD(name);
    EXPECT_NE(TEXTUREID, before);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
  // The missing file itself, for comparison.
  EXPECT_EQ(GETBMPDEPTH(missing.c_str()), 0);
  EXPECT_EQ(BITMAPTOREGION(missing.c_str(), RGB(255, 0, 255), 1), nullptr);
}

// A file that exists but cannot be read: the loaders built on LoadImageA and
// the cursor open fail as for a missing file; GETBMPDEPTH cannot read its
// headers, the run-time error. Run as an unprivileged user, since root reads
// any file.
TEST_F(BadFileTest, UnreadableFile) {
  const passwd* user = geteuid() == 0 ? unprivileged_user() : nullptr;
  if (geteuid() == 0 && !user) GTEST_SKIP() << "running as root with no unprivileged user to drop to";
  const std::string path = dir_ + "/locked.bmp";
  ASSERT_TRUE(write_bytes(path, stride_file(8, 8, 24)));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  auto drop = [user] {
    if (user && (setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) std::_Exit(3);
  };
  const char* name = path.c_str();
  auto loaders_refuse = [&] {
    drop();
    HPALETTE palette = nullptr;
    return !LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) &&
           !vlmr::bmp::decode_file(name) && !LOADBMPFROMFILE(name, palette) && !palette &&
           !BITMAPTOREGION(name, RGB(255, 0, 255), 1) && !LoadCursorFromFileA(name);
  };
  auto probe_depth = [&] {
    drop();
    GETBMPDEPTH(name);
  };
  EXPECT_EXIT(std::_Exit(loaders_refuse() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT((probe_depth(), std::_Exit(0)), ::testing::ExitedWithCode(217), "");
}

// The 2^27 by 1 RLE file with enough data to pass the expansion limit: it
// decodes (64 MiB of rows), and the region path gets its region from the
// 4-bit rows without a 32-bit copy whose row size overflows. Entry 0, which
// every pixel has, is magenta: all of it is transparent.
TEST_F(BadFileTest, EnormousRleWidthDecodesAndGivesItsRegion) {
  const std::string path = dir_ + "/wide.bmp";
  ASSERT_TRUE(write_bytes(path, enormous_rle(size_t{256} << 10)));
  auto regions_are_right = [&path] {
    RECT box{1, 1, 1, 1};
    HRGN region = BITMAPTOREGION(path.c_str(), RGB(255, 0, 255), 1);
    const bool empty = region && GetRgnBox(region, &box) == NULLREGION && box.right == 0;
    // Blue as the transparent colour: one rectangle the width of the picture.
    HRGN full = BITMAPTOREGION(path.c_str(), RGB(0, 0, 255), 0);
    const bool whole = full && GetRgnBox(full, &box) == SIMPLEREGION && box.left == 0 &&
                       box.top == 0 && box.right == (1 << 27) && box.bottom == 1;
    return empty && whole;
  };
  // In a child: a crash there fails this test instead of ending the run.
  EXPECT_EXIT(std::_Exit(regions_are_right() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// A 32-bit DIB section whose row size does not fit 32 bits, or whose pixels
// exceed the bitmap limit, is a failed call; one within the limit is made
// with real storage behind its rows.
TEST(DibSectionSize, TooLargeFailsInsteadOfThrowing) {
  struct Case {
    LONG width, height;
    WORD bpp;
    bool made;
  };
  const Case cases[] = {
      {LONG{1} << 27, 1, 32, true},    // rows of 2^29 bytes: overflowed int before
      {LONG{1} << 29, 1, 32, false},   // 2 GiB row
      {INT32_MAX, 1, 32, false},
      {65536, 65536, 32, false},       // 16 GiB
      {100000, 100000, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = c.bpp;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = reinterpret_cast<void*>(uintptr_t{1});
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(dib != nullptr, c.made);
    EXPECT_EQ(bits != nullptr, c.made);
    if (dib) {
      BITMAP bm{};
      ASSERT_EQ(GetObjectA(dib, sizeof bm, &bm), int(sizeof bm));
      EXPECT_EQ(int64_t{bm.bmWidthBytes}, int64_t{c.width} * c.bpp / 8);
      // The last byte of the last row is there to be written.
      static_cast<uint8_t*>(bits)[size_t(bm.bmWidthBytes) * size_t(c.height) - 1] = 0xAB;
      EXPECT_TRUE(DeleteObject(dib));
    }
  }
}

// A cursor file name that is a directory or FIFO is refused like a missing
// file, without blocking; a real cursor header is accepted.
TEST_F(BadFileTest, CursorFileOpen) {
  const std::string cursor = dir_ + "/arrow.cur";
  ASSERT_TRUE(write_bytes(cursor, {0, 0, 2, 0, 1, 0}));
  HCURSOR good = LoadCursorFromFileA(cursor.c_str());
  EXPECT_NE(good, nullptr);
  const std::string folder = dir_ + "/folder.cur", fifo = dir_ + "/fifo.cur";
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(LoadCursorFromFileA(folder.c_str()), nullptr);
  EXPECT_EQ(LoadCursorFromFileA(fifo.c_str()), nullptr);
  EXPECT_EQ(LoadCursorFromFileA((dir_ + "/none.cur").c_str()), nullptr);
}

}  // namespace
