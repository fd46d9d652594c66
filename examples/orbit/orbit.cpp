// The mouse-orbit camera: a left drag turns the view, a right drag moves it
// closer or farther, and SETGLMOUSEMOVE applies the result in one of its
// four modes, each of which moves and turns about other axes.
//
// Keys: 0 1 2 3 choose the mode, R resets the camera, hold F for free look
// (the mouse turns the view without a button; releasing any key ends it),
// Escape quits. The overlay shows the mode and the camera values.
#include <cstdio>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

struct Mode {
  int32_t value;
  const char* name;
};
constexpr Mode kModes[] = {{0, "0: along -z, about x then y"},
                           {GL_MX, "GL_MX: along -y, about x then z"},
                           {GL_MY, "GL_MY: along -x, about -z then y"},
                           {GL_MZ, "GL_MZ: along -z, about y then x"}};
int g_mode = 0;

void poll_keys() {
  for (int m = 0; m < 4; ++m) {
    if (SETGLKEY(static_cast<char>('0' + m))) g_mode = m;
  }
  if (SETGLKEY('R')) XROT = YROT = DEPTH = 0;
  if (SETGLKEY('F')) MOUSEFREE = true;
}

void axis(float x, float y, float z, float r, float g, float b) {
  glColor3f(r, g, b);
  LINE(0, 0, 0, x, y, z);
}

// A floor grid in the xz plane, the three axes (x red, y green, z blue) and
// a lit box at the origin with a small one on each positive axis.
void draw_scene() {
  glDisable(GL_LIGHTING);
  glLineWidth(1);
  glColor3f(0.3f, 0.3f, 0.35f);
  for (int i = -5; i <= 5; ++i) {
    LINE(i, -1, -5, i, -1, 5);
    LINE(-5, -1, i, 5, -1, i);
  }
  glLineWidth(3);
  axis(3, 0, 0, 1, 0.2f, 0.2f);
  axis(0, 3, 0, 0.2f, 1, 0.2f);
  axis(0, 0, 3, 0.3f, 0.4f, 1);
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glColor3f(0.85f, 0.75f, 0.4f);
  CUBO(0, 0, 0, 0.7f, 0.7f, 0.7f);
  glColor3f(1, 0.3f, 0.3f);
  CUBO(3, 0, 0, 0.2f, 0.2f, 0.2f);
  glColor3f(0.3f, 1, 0.3f);
  CUBO(0, 3, 0, 0.2f, 0.2f, 0.2f);
  glColor3f(0.3f, 0.4f, 1);
  CUBO(0, 0, 3, 0.2f, 0.2f, 0.2f);
  glDisable(GL_COLOR_MATERIAL);
}

void draw_overlay() {
  OPENGL_I2D(0, 0, 0, 0);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "Left drag: turn   right drag: nearer/farther   0-3: mode");
  PUTGLTEXT(-390, 215, -0.05f, "R: reset   hold F: free look   Escape: quit");
  char values[128];
  std::snprintf(values, sizeof values, "XROT %.1f   YROT %.1f   DEPTH %.2f%s", XROT, YROT, DEPTH,
                MOUSEFREE ? "   free look" : "");
  glColor3f(1, 0.9f, 0.4f);
  PUTGLTEXT(-390, -240, -0.05f, (std::string("Mode ") + kModes[g_mode].name).c_str());
  PUTGLTEXT(-390, -275, -0.05f, values);
  glEnable(GL_LIGHTING);
  OPENGL_INIT(1000, 0, 0, 0, 0);
}

}  // namespace

int main() {
  OGLWINDOWSETTING(CROSS, "", GENERIC, "");  // a crosshair over the window
  CREATEOGLWINDOW("Orbit camera", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(1000, 0, 0, 0, 0);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    poll_keys();
    glLoadIdentity();
    draw_overlay();
    // A fixed start 10 units away, then the mouse camera: -DEPTH along the
    // mode's axis and the turns by XROT and YROT. The speed (1) becomes
    // MSPEED, the drag sensitivity; until the first call the mouse does not
    // move the camera.
    glTranslatef(0, -0.8f, -10);
    glRotatef(20, 1, 0, 0);
    SETGLMOUSEMOVE(kModes[g_mode].value, 1);
    draw_scene();
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
