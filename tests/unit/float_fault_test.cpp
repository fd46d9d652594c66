// Floating-point faults in the library's own arithmetic end the program like
// any other run-time error: exit code 217 and a message naming the fault.
// Ordinary numbers pass, and a fault flag the caller had raised before the
// call is neither reported nor lost.
#include "Velmora.h"
#include "VLMR_Collision.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

namespace V = Velmora;
namespace C = VLMR_Collision;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr float FMAX = std::numeric_limits<float>::max();

struct Fault {
  const char* name;
  std::function<void()> call;
  const char* message;
};

class FloatFault : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FloatFault, OverflowAndInvalidResultsExit217NamingTheFault) {
  const std::vector<Fault> faults = {
      {"vector beyond single", [] { V::GLVECTOR(1e300, 0, 0); }, "Floating point overflow"},
      {"vector just beyond single", [] { V::GLVECTOR(0, 0, -1e39); }, "Floating point overflow"},
      {"normal near 1e200",
       [] { V::FINDNORMAL(1e200, 0, 0, 0, 1e200, 0, -1e200, 0, 1e200); },
       "Floating point overflow"},
      {"Euler matrix of an infinite angle (degrees)",
       [] { V::MATRIXEULERRAD(V::TGLVECTOR{static_cast<float>(INF), 0, 0}); },
       "Invalid floating point operation"},
      {"Euler matrix of an infinite angle (radians)",
       [] { V::MATRIXEULERDEG(V::TGLVECTOR{0, 0, -static_cast<float>(INF)}); },
       "Invalid floating point operation"},
      {"rotation beyond single",
       [] { V::MATRIXVECROT(V::TGLVECTOR{FMAX, FMAX, 0}, V::MATRIXEULERRAD({0, 0, 45})); },
       "Floating point overflow"},
      {"sphere test across the whole single range",
       [] { C::POINTINSIDESPHERE({FMAX, 0, 0}, {-FMAX, 0, 0}, 1); }, "Floating point overflow"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    EXPECT_EXIT(f.call(), ::testing::ExitedWithCode(217), f.message);
  }
}

TEST_F(FloatFault, OrdinaryNumbersPassAndTheCallersFlagsAreKept) {
  // Large but representable values, and an infinity handed straight through,
  // are no new fault.
  EXPECT_EQ(V::GLVECTOR(3e38, -3e38, 1).X, 3e38f);
  EXPECT_EQ(V::GLVECTOR(INF, 0, 0).X, std::numeric_limits<float>::infinity());
  V::FINDNORMAL(1e15, 0, 0, 0, 1e15, 0, 0, 0, 0);
  EXPECT_NEAR(V::FNORMAL[3], 1.0, 1e-6);
  EXPECT_FALSE(C::POINTINSIDESPHERE({FMAX, 0, 0}, {FMAX / 2, 0, 0}, 1));

  // An overflow the caller had already raised stays raised and does not make
  // the next computation fail.
  std::feclearexcept(FE_ALL_EXCEPT);
  std::feraiseexcept(FE_OVERFLOW);
  const V::TGLBASEMATRIX m = V::MATRIXEULERRAD(V::TGLVECTOR{0, 90, 0});
  EXPECT_NEAR(m[0][2], -1.0f, 1e-6f);
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  std::feclearexcept(FE_ALL_EXCEPT);
}

// The inclusive loops of the primitives count as `for I := lo to hi` does:
// every value once, hi included, and an end even at the top of the 32-bit range.
TEST(InclusiveLoop, VisitsEveryValueOnceAndEnds) {
  constexpr int32_t TOP = std::numeric_limits<int32_t>::max();
  constexpr int32_t BOTTOM = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t lo, hi;
    std::vector<int32_t> want;
  };
  const Case cases[] = {
      {0, 3, {0, 1, 2, 3}},
      {0, 0, {0}},
      {0, -1, {}},
      {5, -7, {}},
      {TOP - 2, TOP, {TOP - 2, TOP - 1, TOP}},
      {TOP, TOP, {TOP}},
      {BOTTOM, BOTTOM + 1, {BOTTOM, BOTTOM + 1}},
      {TOP, BOTTOM, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> seen;
    for (const int32_t i : vlmr::UpTo(c.lo, c.hi)) {
      seen.push_back(i);
      ASSERT_LE(seen.size(), c.want.size() + 1) << c.lo << ".." << c.hi << " does not end";
    }
    EXPECT_EQ(seen, c.want) << c.lo << ".." << c.hi;
  }
}

}  // namespace
