// The run-time error exit: an "Error" box naming the fault, then exit code 217.
#include "checked.h"

#include "vlmr_platform.h"

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vlmr {

void run_time_error(const char* what) {
  MessageBoxA(nullptr, what, "Error", MB_OK | MB_ICONERROR);
  std::fflush(stderr);
  std::_Exit(217);
}

void range_error(long index, long low, long high) {
  std::string text = "Range check error: index " + std::to_string(index) + " outside " +
                     std::to_string(low) + ".." + std::to_string(high);
  run_time_error(text.c_str());
}

void overflow_error() { run_time_error("Arithmetic overflow"); }

void float_error(const char* what) { run_time_error(what); }

#ifdef VLMR_FLOAT_FLAGS
// Clearing and restoring the flags is slow on x86 (it rewrites the x87
// environment), so both happen only when a fault flag was already up: in a
// program that has none, a watch costs two reads of the status registers.
void FloatWatch::clear() {
  constexpr int faults = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
  raised_before_ = fetestexcept(faults);
  if (raised_before_ != 0) feclearexcept(raised_before_);
}

void FloatWatch::check_values(const double* values, size_t count) {
  constexpr int faults = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
  const int raised = fetestexcept(faults);
  // An overflow comes first: its infinities go on to make the invalid
  // operations (inf - inf, inf / inf) that follow it.
  if (raised & FE_OVERFLOW) float_error(FLOAT_OVERFLOW);
  if (raised & FE_DIVBYZERO) float_error(FLOAT_ZERO_DIVIDE);
  if (raised & FE_INVALID) float_error(FLOAT_INVALID);
  // The results only had to exist before the flags were read.
  (void)values;
  (void)count;
  if (raised_before_ != 0) feraiseexcept(raised_before_);
}
#else
void FloatWatch::clear() {}

// An infinity among the results that no input brought in is an overflow (a
// division by zero inside the span shows as one too); a NaN that no input
// brought in is an invalid operation. Overflow is named first, as above.
void FloatWatch::check_values(const double* values, size_t count) {
  bool overflow = false, invalid = false;
  for (size_t i = 0; i < count; ++i) {
    if (std::isinf(values[i]) && !inputs_infinite_) overflow = true;
    if (std::isnan(values[i]) && !inputs_nan_) invalid = true;
  }
  if (overflow) float_error(FLOAT_OVERFLOW);
  if (invalid) float_error(FLOAT_INVALID);
}
#endif

void read_error(const char* file) {
  std::string text = std::string("Read error: ") + (file ? file : "") + " is shorter than its header";
  run_time_error(text.c_str());
}

}  // namespace vlmr
