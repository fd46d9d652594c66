// GETBMPDEPTH on a file of arbitrary bytes. A file shorter than its two
// headers is a run-time error that ends the process by design (the bad-input
// tests check it); the fuzzer gives it at least that much.
#include "Velmora.h"
#include "fuzz_file.h"

#include <cstdlib>

namespace {
constexpr size_t kHeaders = 14 + 40;
}

// The platform opens (headless) before the first input, so what it keeps for
// the process's lifetime is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VELMORA_PLATFORM", "headless", 0);
  GetSystemMetrics(SM_CXSCREEN);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaders) return 0;
  Velmora::GETBMPDEPTH(vlmr_fuzz::input_file().write(data, size));
  return 0;
}
