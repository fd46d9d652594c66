// With VELMORA_LOAD_DIAGNOSTICS=1, or under a script or a recording, each
// bitmap file the platform cannot load is named on stderr with why; without
// them, and for a file it can load, nothing is written. The same source runs over our platform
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

// Each loader's file goes through LoadImageA, which names a file it cannot
// load; a file it loads is the library's to use or pass over, and is not named.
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
  const std::string no_bitmap = "\": not a bitmap file (no \"BM\" signature)\n";
  const Case cases[] = {
      {"missing texture", [&] { TEXTURELOAD(missing.c_str()); },
       "velmora: LoadImageA cannot use \"" + missing + "\": no such file\n"},
      {"folder as texture", [&] { TEXTURELOAD(folder.c_str()); },
       "velmora: LoadImageA cannot use \"" + folder + "\": not a regular file\n"},
      {"text as texture", [&] { TEXTURELOAD(text.c_str()); },
       "velmora: LoadImageA cannot use \"" + text + no_bitmap},
      {"missing water", [&] { TEXTUREWATER(missing.c_str(), 1); },
       "velmora: LoadImageA cannot use \"" + missing + "\": no such file\n"},
      {"short water", [&] { TEXTUREWATER(shortfile.c_str(), 1); },
       "velmora: LoadImageA cannot use \"" + shortfile + "\": too short for a bitmap file\n"},
      {"missing button picture", [&] { load_button_bitmap(missing); },
       "velmora: LoadImageA cannot use \"" + missing + "\": no such file\n"},
      {"text as button picture", [&] { load_button_bitmap(text); },
       "velmora: LoadImageA cannot use \"" + text + no_bitmap},
      {"usable texture", [&] { TEXTURELOAD(rgb24.c_str()); }, ""},
      {"palette texture (loaded, the library passes it over)",
       [&] { TEXTURELOAD(pal8.c_str()); }, ""},
      {"usable water", [&] { TEXTUREWATER(rgb24.c_str(), 1); }, ""},
      {"usable button picture", [&] { load_button_bitmap(pal8); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stderr_of(c.load), c.line);
  }
}

// A program driven by a script or a recording names the files it could not
// use without being asked, so a failed frame check points at a missing
// texture; asked not to, it names none.
TEST_F(LoadDiagnostics, OnWheneverAScriptOrRecordingDrives) {
  const std::string missing = in_dir("missing.bmp");
  const std::string line = "velmora: LoadImageA cannot use \"" + missing + "\": no such file\n";
  struct Case {
    const char* variable;
    const char* diagnostics;
    bool named;
  };
  for (const Case& c : {Case{"VELMORA_SCRIPT", "", true}, Case{"VELMORA_RECORD", "", true},
                        Case{"VELMORA_SCRIPT", "0", false}}) {
    SCOPED_TRACE(std::string(c.variable) + " with VELMORA_LOAD_DIAGNOSTICS=" + c.diagnostics);
    // Read when a file cannot be loaded: no script is read or recording made.
    vlmr_test::set_env(c.variable, in_dir("driving").c_str());
    vlmr_test::set_env("VELMORA_LOAD_DIAGNOSTICS", c.diagnostics);
    const std::string said = stderr_of([&] { load_button_bitmap(missing); });
    vlmr_test::set_env(c.variable, "");
    EXPECT_EQ(said, c.named ? line : "");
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
