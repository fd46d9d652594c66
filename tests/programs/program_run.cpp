/*
 * Runs a demonstration program as a child process inside a per-run scratch folder and reads back
 * what it left there. run_program writes the driving script into the ProgramRun's folder and
 * passes that script's path and a trace path through the environment. It then parses the trace
 * into one list of numbers per frame, while load_screenshot and pixel read images the script saved
 * into the same folder. ScratchDir's deleter removes the folder only when the test has not failed,
 * so a failing run's files stay for inspection.
 */
#include "program_run.h"

#include "child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace programs_test {

std::string programs_dir() { return std::string(VLMR_BINARY_DIR) + "/programs"; }

ScratchDir::ScratchDir(const std::string& prefix)
    : path_(new std::string(vlmr_test::make_temp_dir(prefix)), [](const std::string* path) {
        if (!path->empty() && !::testing::Test::HasFailure()) {
          std::error_code ignored;
          std::filesystem::remove_all(*path, ignored);
        }
        delete path;
      }) {
  if (path_->empty()) ADD_FAILURE() << "cannot make a folder for " << prefix;
}

ProgramRun run_program(const std::string& program, const std::string& script,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       const std::string& cwd) {
  ProgramRun run;
  const std::string& dir = run.dir();
  std::string text = script;
  // Each "{dir}" becomes the run's folder, so "5 screenshot {dir}/a.png" names a file inside the
  // scratch folder.
  for (size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
  if (dir.empty() || !vlmr_test::write_file(dir + "/script.txt", text)) {
    ADD_FAILURE() << "cannot prepare a folder for " << program;
    return run;
  }
  std::vector<std::pair<std::string, std::string>> all_env = {
      {"VELMORA_PLATFORM", "headless"},
      {"VELMORA_SCRIPT", dir + "/script.txt"},
      {"VELMORA_TRACE", dir + "/trace.txt"}};
  all_env.insert(all_env.end(), env.begin(), env.end());
  const auto result = vlmr_test::run_child({programs_dir() + "/" + program}, all_env,
                                           cwd.empty() ? programs_dir() : cwd);
  run.exit_code = result.exit_code;
  run.err = result.err;

  std::ifstream trace(dir + "/trace.txt");
  std::string line;
  while (std::getline(trace, line)) {
    std::istringstream words(line);
    long frame = 0;
    double time_ms = 0, frame_ms = 0;  // the driver's columns; the program's follow
    words >> frame >> time_ms >> frame_ms;
    // Frame numbers must run 1, 2, 3 with no gaps; a line that breaks the order, or whose number
    // does not parse and so reads as 0, stops the reading, and frames keeps only the lines before
    // it.
    if (frame != static_cast<long>(run.frames.size()) + 1) {
      ADD_FAILURE() << "trace line out of order: " << line;
      break;
    }
    std::vector<double> numbers;
    double value;
    while (words >> value) numbers.push_back(value);
    run.frames.push_back(std::move(numbers));
  }
  return run;
}

vlmr::test::PngImage load_screenshot(const ProgramRun& run, const std::string& name) {
  auto image = vlmr::test::read_png(run.dir() + "/" + name);
  if (!image) {
    ADD_FAILURE() << "no screenshot " << name << "; stderr: " << run.err;
    return {};
  }
  return *image;
}

bool inside_image(const vlmr::test::PngImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

Rgb pixel(const vlmr::test::PngImage& image, int x, int y) {
  // Rows are tightly packed RGBA, 4 bytes a pixel: in a 10-pixel-wide image, (3, 2) starts at byte
  // (2 * 10 + 3) * 4 = 92; there is no bounds check, which any_near does through inside_image.
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

}  // namespace programs_test
