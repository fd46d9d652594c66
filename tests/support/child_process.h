// Runs a program as a child process with extra environment variables, in a
// given folder, and collects its exit code and output; for end-to-end tests.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vlmr_test {

struct ChildResult {
  int exit_code = -1;   // -1 when it did not exit normally (signal, time-out)
  bool timed_out = false;
  std::string out;
  std::string err;
};

ChildResult run_child(const std::vector<std::string>& argv,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::string& cwd = "", int timeout_seconds = 120);

// Runs `body` in a forked copy of this process (what GoogleTest's default
// death tests do) and collects how it ends; a body that returns ends the
// child with kBodyReturned. A child still running after the time is killed.
inline constexpr int kBodyReturned = 120;
ChildResult run_forked(const std::function<void()>& body, int timeout_seconds = 60);

// Limits the rest of this process (a forked child, as a rule) to `headroom`
// more bytes of address space than it has mapped now, sanitizer reservations
// included: an allocation beyond that fails.
void limit_address_space(size_t headroom);

// A fresh empty folder under the system's temporary directory.
std::string make_temp_dir(const std::string& prefix);
// Writes text to path (overwriting); false on failure.
bool write_file(const std::string& path, const std::string& text);

}  // namespace vlmr_test
