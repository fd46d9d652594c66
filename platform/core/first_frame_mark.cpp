#include "first_frame_mark.h"

#include <cstdlib>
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
  const char byte = 'F';
  if (write(static_cast<int>(fd), &byte, 1) == 1) close(static_cast<int>(fd));
}

}  // namespace vlmr
