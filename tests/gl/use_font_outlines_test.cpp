// wglUseFontOutlinesA on a window's rendering context, through the Win32
// calls a program makes: the advances it reports for a named TrueType face,
// the lists it makes and their numbering, what calling a list does to the
// model-view matrix and the raster position, and the calls it refuses. The
// same source runs over our platform layer and over real Win32; glyph shapes
// may differ with the font engine, advances and lists may not.
#include "../platform/gl_window.h"
#include "list_advance.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using vlmr_test::list_advance;

// A face both builds find (Wine reads the system's fonts through
// fontconfig), with its advances in font units from its 'hmtx' table and an
// em square of 2048 units. A system that hints the glyph at em size may move
// its advance by a font unit (Wine does for DejaVu Sans); no more.
constexpr float kEm = 2048;
constexpr float kOneUnit = 1.01f / kEm;
struct Advance {
  const char* face;
  unsigned char code;
  int units;
};
const Advance kAdvances[] = {
    {"DejaVu Sans", ' ', 651},       {"DejaVu Sans", 'A', 1401},
    {"DejaVu Sans", 'i', 569},       {"DejaVu Sans", 'W', 2025},
    {"DejaVu Sans", 'm', 1995},      {"DejaVu Sans Mono", 'A', 1233},
    {"DejaVu Sans Mono", 'i', 1233}, {"DejaVu Sans Mono", 'W', 1233},
};

constexpr GLuint kBase = 2000;

HFONT make_font(const char* face) {
  return CreateFontA(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face);
}

// A list that only moves the origin 5 units right: a stand-in for lists the
// program made itself, which the font calls must leave alone.
void make_marker_list(GLuint list) {
  glNewList(list, GL_COMPILE);
  glTranslatef(5, 0, 0);
  glEndList();
}

class UseFontOutlines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(window_.hwnd, nullptr);
    ASSERT_NE(window_.rc, nullptr);
  }
  void TearDown() override {
    if (font_) {
      SelectObject(window_.dc, first_font_);
      DeleteObject(font_);
    }
  }
  // Selects a new font of the face into the window's DC.
  void use_face(const char* face) {
    HFONT font = make_font(face);
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(window_.dc, font);
    if (font_) DeleteObject(font_);
    else first_font_ = previous;
    font_ = font;
  }

  vlmr_test::GlWindow window_{DefWindowProcA, 320, 240, "VlmrFontOutlineWindow"};
  HFONT font_ = nullptr;
  HGDIOBJ first_font_ = nullptr;  // the DC's font before the test's
};

TEST_F(UseFontOutlines, AdvancesAreTheFontsInEmUnits) {
  for (const Advance& a : kAdvances) {
    SCOPED_TRACE(std::string(a.face) + " '" + char(a.code) + "'");
    use_face(a.face);
    for (float extrusion : {0.0f, 0.3f}) {
      for (int format : {WGL_FONT_POLYGONS, WGL_FONT_LINES}) {
        GLYPHMETRICSFLOAT g{};
        ASSERT_TRUE(wglUseFontOutlinesA(window_.dc, a.code, 1, kBase, 0, extrusion, format, &g));
        EXPECT_NEAR(g.gmfCellIncX, a.units / kEm, kOneUnit);
        EXPECT_EQ(g.gmfCellIncY, 0.0f);
        const auto moved = list_advance(kBase);
        EXPECT_FLOAT_EQ(moved[0], g.gmfCellIncX);
        EXPECT_EQ(moved[1], 0.0f);
        EXPECT_EQ(moved[2], 0.0f);
      }
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// count lists from listBase, list listBase + i for character first + i; the
// lists around them stay as they were. Each list moves the model-view origin
// by its character's advance and leaves the raster position and the matrix
// mode alone.
TEST_F(UseFontOutlines, OneListPerCharacterFromTheBase) {
  use_face("DejaVu Sans");
  constexpr DWORD kFirst = 'A', kCount = 26;
  make_marker_list(kBase - 1);
  make_marker_list(kBase + kCount);
  std::vector<GLYPHMETRICSFLOAT> m(kCount + 1);
  m[kCount].gmfCellIncX = 99;  // past the end: not written
  ASSERT_TRUE(wglUseFontOutlinesA(window_.dc, kFirst, kCount, kBase, 0, 0.2f, WGL_FONT_POLYGONS,
                                  m.data()));
  EXPECT_EQ(list_advance(kBase - 1)[0], 5.0f);
  EXPECT_EQ(list_advance(kBase + kCount)[0], 5.0f);
  EXPECT_EQ(m[kCount].gmfCellIncX, 99.0f);

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 20, -1, 2, -2, 2);
  for (DWORD i = 0; i < kCount; ++i) {
    SCOPED_TRACE(char(kFirst + i));
    EXPECT_TRUE(glIsList(kBase + i));
    EXPECT_GT(m[i].gmfCellIncX, 0.2f);
    EXPECT_LT(m[i].gmfCellIncX, 1.5f);
    EXPECT_GT(m[i].gmfBlackBoxX, 0.0f);
    EXPECT_GT(m[i].gmfBlackBoxY, 0.0f);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f, 0.25f, 0);
    glRasterPos2f(0.25f, 0.5f);
    GLfloat raster_before[4], raster_after[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster_before);
    glCallList(kBase + i);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster_after);
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_NEAR(mv[12], 0.5f + m[i].gmfCellIncX, 1e-5f);
    EXPECT_NEAR(mv[13], 0.25f + m[i].gmfCellIncY, 1e-5f);
    EXPECT_EQ(mv[14], 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(raster_after[k], raster_before[k]) << k;
  }
  // A string set with glCallLists ends one total advance along.
  const char text[] = "VELMORA";
  float total = 0;
  for (const char* c = text; *c; ++c) total += m[*c - kFirst].gmfCellIncX;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glListBase(kBase - kFirst);
  glCallLists(sizeof text - 1, GL_UNSIGNED_BYTE, text);
  glListBase(0);
  GLfloat mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  EXPECT_NEAR(mv[12], total, 1e-4f);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Refused calls return FALSE and make no lists: the list at the base keeps
// what it held. The documentation asks for a deviation and an extrusion of at
// least 0 and one of the two formats; lists need a current rendering context
// and the outline font of a device context.
TEST_F(UseFontOutlines, RefusedCallsMakeNoLists) {
#ifdef _WIN32
  if (vlmr_test::under_wine())
    GTEST_SKIP() << "Wine 8 checks none of these arguments: it builds lists and returns TRUE "
                    "for an unknown format, a negative deviation or extrusion, no device "
                    "context and no current rendering context";
#endif
  use_face("DejaVu Sans");
  make_marker_list(kBase);
  struct Case {
    const char* what;
    float deviation, extrusion;
    int format;
  };
  const Case cases[] = {
      {"unknown format", 0, 0, 7},
      {"negative extrusion", 0, -1, WGL_FONT_POLYGONS},
      {"negative deviation", -0.1f, 0, WGL_FONT_POLYGONS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GLYPHMETRICSFLOAT g{};
    EXPECT_FALSE(wglUseFontOutlinesA(window_.dc, 'A', 1, kBase, c.deviation, c.extrusion,
                                     c.format, &g));
    EXPECT_EQ(list_advance(kBase)[0], 5.0f);
  }
  {
    SCOPED_TRACE("no device context");
    EXPECT_FALSE(wglUseFontOutlinesA(nullptr, 'A', 1, kBase, 0, 0, WGL_FONT_POLYGONS, nullptr));
    EXPECT_EQ(list_advance(kBase)[0], 5.0f);
  }
  {
    SCOPED_TRACE("no current rendering context");
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    const BOOL made = wglUseFontOutlinesA(window_.dc, 'A', 1, kBase, 0, 0, WGL_FONT_POLYGONS,
                                          nullptr);
    ASSERT_TRUE(wglMakeCurrent(window_.dc, window_.rc));
    EXPECT_FALSE(made);
    EXPECT_EQ(list_advance(kBase)[0], 5.0f);
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
