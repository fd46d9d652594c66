// Bounds-checked arrays, overflow-checked integer arithmetic and the run-time
// error exit. An index outside an array's declared bounds, an integer overflow
// or a floating-point fault ends the program at once with exit code 217, after a
// message box captioned "Error" that names the fault.
#pragma once
#pragma GCC visibility push(default)  // the names declared here are the library's interface

#include <cmath>
#include <cstdint>
#include <cstddef>
#include <cfenv>
#include <cstring>
#include <type_traits>

// Where the floating-point exception flags exist, a watch reads them;
// WebAssembly has none, and there a watch checks the results instead.
#if defined(FE_OVERFLOW) && defined(FE_INVALID) && defined(FE_DIVBYZERO)
#define VLMR_FLOAT_FLAGS 1
#endif

namespace vlmr {

// Shows the "Error" box with `what` and exits with code 217. Never returns.
[[noreturn]] void run_time_error(const char* what);
[[noreturn]] void range_error(long index, long low, long high);
[[noreturn]] void overflow_error();
[[noreturn]] void float_error(const char* what);
[[noreturn]] void read_error(const char* file);

// The message of each floating-point fault.
inline constexpr const char* FLOAT_OVERFLOW = "Floating point overflow";
inline constexpr const char* FLOAT_INVALID = "Invalid floating point operation";
inline constexpr const char* FLOAT_ZERO_DIVIDE = "Division by zero";

// An array with the bounds it was declared with: Array<int32_t, 1, 20> has the
// indexes 1..20. Its storage is contiguous, so data() can be handed to OpenGL.
template <class T, long Lo, long Hi>
struct Array {
  static_assert(Hi >= Lo);
  static constexpr long low = Lo;
  static constexpr long high = Hi;
  static constexpr size_t count = static_cast<size_t>(Hi - Lo + 1);

  T items[count]{};

  T& operator[](long i) {
    if (i < Lo || i > Hi) range_error(i, Lo, Hi);
    return items[i - Lo];
  }
  const T& operator[](long i) const {
    if (i < Lo || i > Hi) range_error(i, Lo, Hi);
    return items[i - Lo];
  }
  T* data() { return items; }
  const T* data() const { return items; }
  T* begin() { return items; }
  T* end() { return items + count; }
  const T* begin() const { return items; }
  const T* end() const { return items + count; }
};

// Two-dimensional: Array2<float, 0, 300, 0, 300> is indexed [i][l], both checked.
template <class T, long Lo1, long Hi1, long Lo2, long Hi2>
using Array2 = Array<Array<T, Lo2, Hi2>, Lo1, Hi1>;

// 32-bit signed arithmetic that ends the program on overflow.
inline int32_t checked_add(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_add_overflow(a, b, &r)) overflow_error();
  return r;
}
inline int32_t checked_sub(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) overflow_error();
  return r;
}
inline int32_t checked_mul(int32_t a, int32_t b) {
  int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) overflow_error();
  return r;
}

// Floating-point division that treats x/0 as the fault it is (0/0 is an
// invalid operation, x/0 a division by zero).
inline double checked_div(double a, double b) {
  if (b == 0.0) float_error(a == 0.0 ? FLOAT_INVALID : FLOAT_ZERO_DIVIDE);
  return a / b;
}

// Watches one computation of the library's own for a floating-point fault: an
// overflow, an invalid operation (0/0, the cosine of an infinity, inf - inf)
// or a division by zero. It clears those flags when made; check() ends the
// program if the computation since then raised one, and otherwise gives the
// caller back the flags it had. An infinity passed in and passed on is no new
// fault. Keep OpenGL calls out of the watched span: the driver's own
// arithmetic is not ours to judge.
class FloatWatch {
 public:
  FloatWatch() { clear(); }
  // `inputs` are the computation's inputs. After the flags are cleared they
  // are made opaque to the compiler, which otherwise may well start the
  // computation before the clearing call (the flags are no value it sees).
  template <class... T>
  explicit FloatWatch(T&... inputs) {
    clear();
    (opaque(inputs), ...);
#ifndef VLMR_FLOAT_FLAGS
    (note_input(inputs), ...);
#endif
  }
  // `results` are the computation's outputs: handing them to an out-of-line
  // call makes sure they are computed before the flags are read.
  template <class... T>
  void check(T... results) {
    const double values[] = {static_cast<double>(results)...};
    check_values(values, sizeof...(T));
  }

 private:
#ifdef VLMR_FLOAT_FLAGS
  template <class T>
  static void opaque(T& v) {
    asm volatile("" : "+m"(v) : : "memory");
  }
  template <class T>
  static void opaque(const T& v) {
    asm volatile("" : : "m"(v) : "memory");
  }
#else
  template <class T>
  static void opaque(const T&) {}
  // Without the flags, a fault shows in the results: an infinity or a NaN
  // that no input brought in.
  // The inputs are numbers or aggregates of single-precision numbers
  // (vectors, matrices).
  template <class T>
  void note_input(const T& v) {
    if constexpr (std::is_arithmetic_v<T>) {
      note_value(static_cast<double>(v));
    } else {
      static_assert(sizeof(T) % sizeof(float) == 0, "an input of floats");
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&v);
      for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i) {
        float f;
        std::memcpy(&f, bytes + i * sizeof(float), sizeof f);
        note_value(f);
      }
    }
  }
  void note_value(double v) {
    if (std::isinf(v)) inputs_infinite_ = true;
    if (std::isnan(v)) inputs_nan_ = true;
  }
  bool inputs_infinite_ = false;
  bool inputs_nan_ = false;
#endif
  void clear();
  void check_values(const double* values, size_t count);
  int raised_before_ = 0;  // fault flags the caller had raised, given back by check()
};

// The values lo, lo + 1, ..., hi of an inclusive loop of 32-bit counters, as
// `for I := lo to hi` counts: nothing when hi < lo, and hi itself even at the
// top of the 32-bit range, where a plain `I <= hi; ++I` loop would overflow
// and never end.
class UpTo {
 public:
  UpTo(int32_t lo, int32_t hi) : lo_(lo), end_(static_cast<int64_t>(hi) + 1) {}
  struct Iterator {
    int64_t i;
    int32_t operator*() const { return static_cast<int32_t>(i); }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return i != o.i; }
  };
  Iterator begin() const { return {lo_ < end_ ? lo_ : end_}; }
  Iterator end() const { return {end_}; }

 private:
  int64_t lo_, end_;
};

}  // namespace vlmr
#pragma GCC visibility pop
