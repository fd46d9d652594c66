// Vertex capture: a flag is sent through GLBEGIN, GLVERTEX3F and GLEND in
// edit mode, so each vertex takes a slot of the capture store and is moved
// by that slot's own transform (here a wave, and a tilt for all). The store
// keeps every transformed vertex, which is replayed on the right as points,
// turning, through the matrix helpers.
//
// Keys: E switches edit mode (capture and transform) off and on, H hides
// the flag (GLVERT3FREMOVE: nothing reaches OpenGL, capture goes on),
// T tilts every slot, Space stops or restarts the wave, Escape quits.
#include <cmath>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

constexpr int kCols = 16, kRows = 10;  // cells of the flag
constexpr int kSlots = kCols * kRows * 4;
constexpr float kCell = 0.2f;
bool g_waving = true, g_tilted = false;
float g_time = 0, g_spin = 0;

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

// Sets each slot's transform before the flag is sent: a translation along z
// that follows a wave across x, and a rotation about x shared by all.
void set_slot_transforms() {
  TGLVERTEX3F& store = GLBASEVERTEX3F;
  store.GLVERT3FSETNUM = kSlots;  // slots 1..kSlots, read by the next GLBEGIN
  store.GLVERT3FCOUNT = 0;        // start again from slot 1
  for (int k = 1; k <= kSlots; ++k) {
    const int cell = (k - 1) / 4, corner = (k - 1) % 4;
    const float x = (cell % kCols + (corner == 1 || corner == 2)) * kCell;
    store.GLVERT3FTMP[k] = GLVECTOR(0, 0, 0.25 * std::sin(x * 3 - g_time * 4) * x / 3);
    store.GLVERT3FTMPROTATE[k] = GLVECTOR(g_tilted ? -35 : 0, 0, 0);  // degrees
  }
}

// The flag: one GL_QUADS block, four vertices a cell, in stripes.
void send_flag() {
  GLBEGIN(GL_QUADS);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const bool light = (row / 2) % 2 == 0;
      glColor3f(light ? 0.95f : 0.2f, light ? 0.85f : 0.45f, light ? 0.3f : 0.9f);
      const float x = col * kCell, y = row * kCell;
      GLVERTEX3F(x, y, 0);
      GLVERTEX3F(x + kCell, y, 0);
      GLVERTEX3F(x + kCell, y + kCell, 0);
      GLVERTEX3F(x, y + kCell, 0);
    }
  }
  GLEND();
}

// The captured vertices (GLVERT3F) drawn again as points, turned about y by
// a matrix from MATRIXEULERRAD (angles in degrees, despite the name), then
// tilted by one from MATRIXEULERDEG (in radians), through MATRIXVECROT.
void replay_capture() {
  const TGLBASEMATRIX turn = MATRIXEULERRAD(GLVECTOR(0, g_spin, 0));
  const TGLBASEMATRIX tilt = MATRIXEULERDEG(GLVECTOR(DEGTORAD(15), 0, 0));
  const TGLVERTEX3F& store = GLBASEVERTEX3F;
  glPointSize(3);
  glColor3f(0.4f, 1, 0.6f);
  glBegin(GL_POINTS);
  for (int k = 1; k <= store.GLVERT3FCOUNT; ++k) {
    const TGLVECTOR& v = store.GLVERT3F[k];
    const TGLVECTOR centred = GLVECTOR(v.X - kCols * kCell / 2, v.Y - kRows * kCell / 2, v.Z);
    const TGLVECTOR p = MATRIXVECROT(MATRIXVECROT(centred, turn), tilt);
    glVertex3f(p.X, p.Y, p.Z);
  }
  glEnd();
}

void draw_overlay() {
  OPENGL_I2D(0, 0.05, 0.05, 0.08);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "E: edit mode   H: hide (GLVERT3FREMOVE)   T: tilt   Space: wave");
  PUTGLTEXT(-390, 215, -0.05f, "Left: the flag as sent          Right: the captured vertices");
  glColor3f(1, 0.9f, 0.4f);
  const std::string state = std::string("Edit ") + (GLVERT3FENABLEEDIT ? "on" : "off") +
                            "   remove " + (GLVERT3FREMOVE ? "on" : "off") + "   " +
                            std::to_string(GLBASEVERTEX3F.GLVERT3FCOUNT) + " vertices captured";
  PUTGLTEXT(-390, -275, -0.05f, state.c_str());
  OPENGL_INIT(100, 0, 0.05, 0.05, 0.08);
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");  // also switches capture off
  CREATEOGLWINDOW("Vertex capture", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0.05, 0.05, 0.08);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);
  GLVERT3FENABLEEDIT = true;

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    if (pressed('E')) GLVERT3FENABLEEDIT = !GLVERT3FENABLEEDIT;
    if (pressed('H')) GLVERT3FREMOVE = !GLVERT3FREMOVE;
    if (pressed('T')) g_tilted = !g_tilted;
    if (pressed(' ')) g_waving = !g_waving;
    glLoadIdentity();
    draw_overlay();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);  // the flag shows both faces

    glPushMatrix();
    glTranslatef(-3.3f, -1, -8);
    glRotatef(-20, 0, 1, 0);
    if (GLVERT3FENABLEEDIT) set_slot_transforms();
    send_flag();
    glPopMatrix();

    glPushMatrix();
    glTranslatef(2, 0, -8);
    replay_capture();
    glPopMatrix();

    glEnable(GL_CULL_FACE);
    if (g_waving) g_time += 1.0f / 60;
    g_spin += 0.5f;
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  GLVERT3FENABLEEDIT = GLVERT3FREMOVE = false;
  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
