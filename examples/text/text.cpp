// Outline-font text: one font of extruded glyphs drawn at several sizes and
// colours in the 2D overlay, and as a solid word turning in 3D, lit, with
// its depth showing. GMF holds each glyph's metrics, here used to centre it.
//
// Keys: Space stops or restarts the turning, C changes the word's colour,
// L switches its lighting off and on (text is lit like any shape), Escape
// quits.
#include <cstdio>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

constexpr float kWordColours[][3] = {{0.95f, 0.75f, 0.2f}, {0.3f, 0.8f, 1}, {0.9f, 0.3f, 0.5f}};
constexpr const char* kWord = "Velmora";
int g_colour = 0;
bool g_turning = true, g_lit = true;
float g_turn = 25;

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

// The width of TEXT in ems: the sum of its glyphs' advances.
float width_in_ems(const char* text) {
  float ems = 0;
  for (const char* c = text; *c; ++c) ems += GMF[static_cast<unsigned char>(*c)].gmfCellIncX;
  return ems;
}

// PUTGLTEXT's size: SIZE gives (SIZE + 1) / 10 units per em, and its X and
// Y are two hundredths of a unit.
void draw_overlay() {
  OPENGL_I2D(0, 0.05, 0.05, 0.08);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  const struct {
    float size;
    float r, g, b;
  } rows[] = {{-0.3f, 0.7f, 0.7f, 0.7f}, {0, 0.4f, 0.9f, 0.4f}, {0.5f, 1, 0.6f, 0.3f}};
  float y = 240;
  for (const auto& row : rows) {
    glColor3f(row.r, row.g, row.b);
    char line[32];
    std::snprintf(line, sizeof line, "PUTGLTEXT size %.1f", row.size);
    PUTGLTEXT(-390, y, row.size, line);
    y -= 40 * (row.size + 1);
  }
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, -240, -0.05f, "Space: stop/turn   C: colour   L: lighting on/off");
  glColor3f(1, 0.9f, 0.4f);
  const std::string state = std::string("The word is ") + (g_lit ? "lit" : "unlit") + ", " +
                            (g_turning ? "turning" : "still");
  PUTGLTEXT(-390, -275, -0.05f, state.c_str());
  OPENGL_INIT(100, 0, 0.05, 0.05, 0.08);
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Outline text", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0.05, 0.05, 0.08);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 2, 3, 4, 1);  // a light up and to the right
  // The glyphs are 0.3 em deep along -z; the escapement, italic and
  // underline arguments stay 0.
  INITTEXT(0.3f, 0, 0, 0);

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    if (pressed(' ')) g_turning = !g_turning;
    if (pressed('C')) g_colour = (g_colour + 1) % 3;
    if (pressed('L')) g_lit = !g_lit;
    glLoadIdentity();
    draw_overlay();

    // The word, 1 unit per em (size 9), centred on its own middle, turning
    // about the vertical axis so its extruded sides show.
    glTranslatef(0, -0.3f, -8);
    glRotatef(15, 1, 0, 0);
    glRotatef(g_turn, 0, 1, 0);
    const float half_width = width_in_ems(kWord) / 2;
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    if (g_lit) {
      glEnable(GL_LIGHTING);
    } else {
      glDisable(GL_LIGHTING);
    }
    glDisable(GL_CULL_FACE);  // the glyphs' sides face both ways
    const float* c = kWordColours[g_colour];
    glColor3f(c[0], c[1], c[2]);
    PUTGLTEXT(-half_width * 200, -0.35f * 200, 9, kWord);
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);
    if (g_turning) g_turn += 0.8f;
    if (g_turn >= 360) g_turn -= 360;
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
