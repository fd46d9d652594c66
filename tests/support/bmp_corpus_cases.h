// The BMP corpora the tests read: the one the build generates (always there),
// and the outside conformance corpus, an extra input where it exists.
#pragma once

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vlmr_test {

// The build's generated corpus (tools/bmp_corpus), with a trailing slash.
inline std::string generated_bmp_corpus() { return VLMR_GENERATED_BMP_CORPUS "/"; }

// The outside corpus: VELMORA_TEST_BMPSUITE when set (CI points it at a
// missing folder to show the tests need nothing outside the repository),
// else the folder the build names. With a trailing slash.
inline std::string outside_bmp_corpus() {
  const char* env = std::getenv("VELMORA_TEST_BMPSUITE");
  return std::string(env && *env ? env : VLMR_BMP_CORPUS) + "/";
}

// Skips the test, with its reason, when the outside corpus is not there.
#define VLMR_SKIP_WITHOUT_OUTSIDE_BMP_CORPUS()                                          \
  if (!std::filesystem::is_directory(vlmr_test::outside_bmp_corpus() + "g"))             \
  GTEST_SKIP() << "no outside BMP corpus at " << vlmr_test::outside_bmp_corpus()         \
               << " (an extra input; the generated corpus is tested without it)"

// One line of the generated corpus's cases.txt (its generator describes it).
struct BmpCase {
  std::string file;
  bool loads = false;
  std::string reference;  // empty: none to compare with
  int tolerance = 0;
  std::string windows;    // why the case is left out in the Windows build, or empty
  std::string wine;       // why it is left out under Wine, or empty
};

inline std::ostream& operator<<(std::ostream& os, const BmpCase& c) { return os << c.file; }

// Every case of the generated corpus; empty if its list cannot be read (the
// tests named GeneratedCorpusIsThere report that).
inline std::vector<BmpCase> generated_bmp_cases() {
  std::vector<BmpCase> cases;
  std::ifstream list(generated_bmp_corpus() + "cases.txt");
  std::string line;
  while (std::getline(list, line)) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (fields.size() != 6) continue;
    auto text = [](const std::string& s) { return s == "-" ? std::string() : s; };
    cases.push_back({fields[0], fields[1] == "picture", text(fields[2]), std::atoi(fields[3].c_str()),
                     text(fields[4]), text(fields[5])});
  }
  return cases;
}

// A case's file as a test name.
inline std::string bmp_test_name(std::string name) {
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace vlmr_test
