// The default face's outlines made ahead on a thread of their own: the lists
// and metrics built from them are those the ordinary path builds.
#include "gl_context.h"
#include "outline_font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using vlmr::font::build_outline_lists;

using Metrics = std::array<GLYPHMETRICSFLOAT, 255>;

vlmr::Font bold_default_face() {
  vlmr::Font f;
  f.weight = FW_BOLD;
  return f;
}

// Draws `text` from the lists at `base`, extruded glyphs turned so their sides
// show, and reads the frame back.
std::vector<uint8_t> draw(const vlmr_test::GlContext& gl, GLuint base, const char* text) {
  glViewport(0, 0, gl.width(), gl.height());
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-0.5, 7.5, -2, 2, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(30, 1, 1, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glListBase(base);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
  return gl.read_pixels();
}

// The glyphs are made ahead once per process and handed over once: the first
// request below takes them, the second builds its own the ordinary way.
TEST(DefaultOutlines, ListsAndMetricsMatchTheOrdinaryPath) {
  vlmr_test::GlContext gl(320, 160);
  vlmr::font::prepare_default_outlines();

  Metrics ahead{}, ordinary{};
  ASSERT_TRUE(build_outline_lists(bold_default_face(), 0, 255, 1000, 0, 0.2f,
                                  WGL_FONT_POLYGONS, ahead.data()));
  ASSERT_TRUE(build_outline_lists(bold_default_face(), 0, 255, 2000, 0, 0.2f,
                                  WGL_FONT_POLYGONS, ordinary.data()));
  for (unsigned c = 0; c < 255; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(std::memcmp(&ahead[c], &ordinary[c], sizeof(GLYPHMETRICSFLOAT)), 0);
  }
  const char* text = "Ag\xe9@\x80W";
  const std::vector<uint8_t> a = draw(gl, 1000, text), b = draw(gl, 2000, text);
  EXPECT_EQ(a, b) << "the same pixels";
  size_t ink = 0;
  for (size_t i = 0; i < a.size(); i += 4) ink += a[i] > 0;
  EXPECT_GT(ink, 1000u) << "the text was drawn";
}

// A request that is not the default one builds its own glyphs and leaves the
// prepared ones for the request they fit; a part of the prepared range is
// served from them too.
TEST(DefaultOutlines, OtherRequestsBuildTheirOwn) {
  vlmr_test::GlContext gl(320, 160);
  vlmr::font::prepare_default_outlines();

  vlmr::Font italic = bold_default_face();
  italic.italic = true;
  Metrics slanted{}, part{}, upright{};
  ASSERT_TRUE(build_outline_lists(italic, 0, 255, 1000, 0, 0, WGL_FONT_POLYGONS, slanted.data()));
  ASSERT_TRUE(build_outline_lists(bold_default_face(), 'A', 26, 2000, 0, 0,
                                  WGL_FONT_LINES, part.data()));
  ASSERT_TRUE(build_outline_lists(bold_default_face(), 0, 255, 3000, 0, 0,
                                  WGL_FONT_LINES, upright.data()));
  for (unsigned c = 'A'; c <= 'Z'; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(std::memcmp(&part[c - 'A'], &upright[c], sizeof(GLYPHMETRICSFLOAT)), 0);
  }
  EXPECT_NE(slanted['A'].gmfptGlyphOrigin.x, upright['A'].gmfptGlyphOrigin.x)
      << "the italic request got slanted glyphs, not the prepared upright ones";
  const std::vector<uint8_t> a = draw(gl, 2000 - 'A', "HELLO"), b = draw(gl, 3000, "HELLO");
  EXPECT_EQ(a, b) << "the same outlines";
}

}  // namespace
