#include "first_frame_mark.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace vlmr {

void mark_first_frame() {
  static bool marked = false;
  if (marked) return;
  marked = true;
  const char* text = std::getenv("VELMORA_FIRST_FRAME_FD");
  if (text == nullptr || *text == '\0') return;
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  if (*end != '\0' || fd < 3 || fd > 1 << 20) return;  // never stdin, stdout or stderr
  // One write, so the reader gets the whole line at once: "F" and the CPU
  // time this thread has used so far, in milliseconds.
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  char line[48];
  const int n = std::snprintf(line, sizeof line, "F %.3f\n",
                              static_cast<double>(cpu.tv_sec) * 1e3 + cpu.tv_nsec / 1e6);
  if (n > 0 && write(static_cast<int>(fd), line, static_cast<size_t>(n)) == n)
    close(static_cast<int>(fd));
}

}  // namespace vlmr
