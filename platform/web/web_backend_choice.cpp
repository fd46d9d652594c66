// The backend of the browser build: there is only the page.
#include "core.h"

#include <cstdio>

namespace vlmr {

std::unique_ptr<Backend> make_web_backend();

Backend* backend() {
  // Lives as long as the page's program; never destroyed (see the desktop
  // build's choice of backend).
  static Backend* chosen = nullptr;
  static bool tried = false;
  if (tried) return chosen;
  tried = true;
  std::unique_ptr<Backend> candidate = make_web_backend();
  std::string error;
  if (!candidate->open(error)) {
    std::fprintf(stderr, "velmora: the web platform cannot start: %s\n", error.c_str());
    return nullptr;
  }
  chosen = candidate.release();
  return chosen;
}

}  // namespace vlmr

const char* VlmrPlatformName() {
  vlmr::Backend* b = vlmr::backend();
  return b ? b->name() : "none";
}
