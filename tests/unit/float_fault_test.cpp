// Floating-point faults in the library's own arithmetic end the program like
// any other run-time error: exit code 217 and a message naming the fault.
// Ordinary numbers pass, and a fault flag the caller had raised before the
// call is neither reported nor lost.
#include "Velmora.h"
#include "VLMR_Collision.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace {

namespace V = Velmora;
namespace C = VLMR_Collision;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr float FMAX = std::numeric_limits<float>::max();

// Runs a drawing call with its vertices kept from OpenGL (there is no context
// here); normals and texture coordinates go to OpenGL, which ignores them.
void drawn(const std::function<void()>& draw) {
  V::GLVERT3FREMOVE = true;
  draw();
  V::GLVERT3FREMOVE = false;
  V::GLVERT3FENABLEEDIT = false;
}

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
      // The first fault is named: an overflowing corner, not the invalid
      // operations its infinity makes in the face's normal afterwards.
      {"box corner beyond single", [] { drawn([] { V::CUBO(3e38f, 0, 0, 3e38f, 1, 1); }); },
       "Floating point overflow"},
      {"box between opposite infinities",
       [] { drawn([] { V::CUBO(INFINITY, 0, 0, -INFINITY, 1, 1); }); },
       "Invalid floating point operation"},
      {"axle support's wall texture beyond single",
       [] { drawn([] { V::SUPPORTOASSE(0, 0, 0, 4, 1, 3e38f, 8); }); },
       "Floating point overflow"},
      {"captured vertex scaled beyond single",
       [] {
         drawn([] {
           V::GLVERT3FENABLEEDIT = true;
           V::GLBASEVERTEX3F.GLVERT3FSETNUM = 1;
           V::GLBASEVERTEX3F.GLVERT3FTMPSCALE[1] = {1e30f, 1, 1};
           V::GLBEGIN(GL_POINTS);
           V::GLVERTEX3F(1e10f, 0, 0);
         });
       },
       "Floating point overflow"},
      {"captured vertex moved beyond single",
       [] {
         drawn([] {
           V::GLVERT3FENABLEEDIT = true;
           V::GLBASEVERTEX3F.GLVERT3FSETNUM = 1;
           V::GLBASEVERTEX3F.GLVERT3FTMPPOSROT[1] = {FMAX, 0, 0};
           V::GLBEGIN(GL_POINTS);
           V::GLVERTEX3F(FMAX, 0, 0);
         });
       },
       "Floating point overflow"},
      {"clear colour beyond single", [] { V::OPENGL_INIT(1000, 0, 1e300, 0, 0); },
       "Floating point overflow"},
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
  drawn([] {
    V::CUBO(3e38f, 0, 0, 1e31f, 1, 1);
    V::SUPPORTOASSE(0, 0, 0, 4, 1, 1e30f, 8);
  });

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
