// Whole runs of a small program driven by VELMORA_SCRIPT, VELMORA_FRAMES and
// VELMORA_SCREENSHOT. The driver reads its environment once per process, so
// each run is a fresh process: a death-test child, which re-runs the test up
// to the statement it runs and finds the test's folder through the
// environment it inherits.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace vlmr_test {

class DrivenRun : public ::testing::Test {
 protected:
  // folder_variable: where the children find the folder; prefix: its name.
  DrivenRun(const char* folder_variable, const char* prefix)
      : folder_variable_(folder_variable), prefix_(prefix) {}

  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* d = std::getenv(folder_variable_)) {
      dir_ = d;
    } else {
      dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(getpid()));
      setenv(folder_variable_, dir_.c_str(), 1);
    }
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    for (const char* v : {folder_variable_, "VELMORA_SCRIPT", "VELMORA_FRAMES",
                          "VELMORA_SCREENSHOT", "VELMORA_GL_CHECK"}) {
      unsetenv(v);
    }
    std::filesystem::remove_all(dir_);
  }

  std::string file(const std::string& name) const { return (dir_ / name).string(); }
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(file(name)) << text;
    return file(name);
  }

  std::filesystem::path dir_;

 private:
  const char* folder_variable_;
  std::string prefix_;
};

}  // namespace vlmr_test
