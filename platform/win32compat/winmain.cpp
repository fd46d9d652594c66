// main for a program written with WinMain, as the C runtime gives it on
// Windows: WinMain gets the module's instance, no previous instance, the
// command line after the program's name (arguments joined by spaces, one
// with a space or a tab in it quoted) and SW_SHOWDEFAULT, and its result is
// the exit code. A program with a main of its own never links this one.
#include <windows.h>

#include <string>

namespace {

std::string command_line_after_name(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    const std::string arg = argv[i];
    const bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
    if (quote) line += '"';
    for (char c : arg) {
      if (c == '"') line += '\\';
      line += c;
    }
    if (quote) line += '"';
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::string line = command_line_after_name(argc, argv);
  return WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWDEFAULT);
}
