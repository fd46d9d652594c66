// With VELMORA_LOAD_DIAGNOSTICS=1 each file loader that cannot use its file
// writes one line to stderr naming the file and why; without it, and for a
// file it can use, it writes nothing. The same source runs over our platform
// layer and over real Win32. No GL context is current: the texture loaders'
// OpenGL calls do nothing, their file handling is what is tested.
#include "Velmora.h"
#include "child_process.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Velmora;

const std::string kGoodCorpus = VLMR_GENERATED_BMP_CORPUS "/g/";

class LoadDiagnostics : public ::testing::Test {
 protected:
  void SetUp() override {
    vlmr_test::use_test_platform();
    dir_ = vlmr_test::make_temp_dir("velmora-load-diag");
    ASSERT_FALSE(dir_.empty());
    fs::create_directories(dir_ / "folder.bmp");
    std::ofstream(dir_ / "text.bmp") << "hello, not a bitmap";
    std::ofstream(dir_ / "short.bmp") << "B";
  }
  void TearDown() override {
    vlmr_test::set_env("VELMORA_LOAD_DIAGNOSTICS", "");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string in_dir(const char* name) const { return (dir_ / name).string(); }

  // What `load` writes to stderr.
  static std::string stderr_of(const std::function<void()>& load) {
    ::testing::internal::CaptureStderr();
    load();
    return ::testing::internal::GetCapturedStderr();
  }
  fs::path dir_;
};

void load_button_bitmap(const std::string& file) {
  HPALETTE palette = nullptr;
  HBITMAP bitmap = LOADBMPFROMFILE(file.c_str(), palette);
  if (bitmap) DeleteObject(bitmap);
  if (palette) DeleteObject(palette);
}

TEST_F(LoadDiagnostics, EachUnusableFileIsNamedWithWhy) {
  vlmr_test::set_env("VELMORA_LOAD_DIAGNOSTICS", "1");
  struct Case {
    const char* what;
    std::function<void()> load;
    std::string line;
  };
  const std::string missing = in_dir("missing.bmp");
  const std::string folder = in_dir("folder.bmp");
  const std::string text = in_dir("text.bmp");
  const std::string shortfile = in_dir("short.bmp");
  const std::string pal8 = kGoodCorpus + "pal8.bmp";
  const std::string rgb24 = kGoodCorpus + "rgb24.bmp";
  const Case cases[] = {
      {"missing texture", [&] { TEXTURELOAD(missing.c_str()); },
       "velmora: TEXTURELOAD cannot use \"" + missing + "\": no such file\n"},
      {"folder as texture", [&] { TEXTURELOAD(folder.c_str()); },
       "velmora: TEXTURELOAD cannot use \"" + folder + "\": not a regular file\n"},
      {"text as texture", [&] { TEXTURELOAD(text.c_str()); },
       "velmora: TEXTURELOAD cannot use \"" + text +
           "\": not a bitmap file (no \"BM\" signature)\n"},
      {"palette texture", [&] { TEXTURELOAD(pal8.c_str()); },
       "velmora: TEXTURELOAD cannot use \"" + pal8 +
           "\": 8 bits per pixel; textures are made from 24 or 32\n"},
      {"missing water", [&] { TEXTUREWATER(missing.c_str(), 1); },
       "velmora: TEXTUREWATER cannot use \"" + missing + "\": no such file\n"},
      {"short water", [&] { TEXTUREWATER(shortfile.c_str(), 1); },
       "velmora: TEXTUREWATER cannot use \"" + shortfile + "\": too short for a bitmap file\n"},
      {"palette water", [&] { TEXTUREWATER(pal8.c_str(), 1); },
       "velmora: TEXTUREWATER cannot use \"" + pal8 +
           "\": it decodes to 8 bits per pixel; the water texture takes 24\n"},
      {"missing button picture", [&] { load_button_bitmap(missing); },
       "velmora: LOADBMPFROMFILE cannot use \"" + missing + "\": no such file\n"},
      {"text as button picture", [&] { load_button_bitmap(text); },
       "velmora: LOADBMPFROMFILE cannot use \"" + text +
           "\": not a bitmap file (no \"BM\" signature)\n"},
      {"usable texture", [&] { TEXTURELOAD(rgb24.c_str()); }, ""},
      {"usable water", [&] { TEXTUREWATER(rgb24.c_str(), 1); }, ""},
      {"usable button picture", [&] { load_button_bitmap(pal8); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stderr_of(c.load), c.line);
  }
}

TEST_F(LoadDiagnostics, SilentByDefault) {
  const std::string missing = in_dir("missing.bmp");
  const std::string text = in_dir("text.bmp");
  for (const char* value : {"", "0"}) {
    SCOPED_TRACE(value);
    vlmr_test::set_env("VELMORA_LOAD_DIAGNOSTICS", value);
    EXPECT_EQ(stderr_of([&] {
                TEXTURELOAD(missing.c_str());
                TEXTUREWATER(text.c_str(), 1);
                load_button_bitmap(missing);
              }),
              "");
  }
}

}  // namespace
