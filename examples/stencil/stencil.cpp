// Stencil masking: a display list draws a shape into the stencil buffer;
// then one scene is drawn only inside it (a lit, turning box on a bright
// floor) and another only outside it (a dim grid of boxes).
//
// Keys: W A S D move the mask, M changes its shape (disc or star), a left
// drag moves it to the mouse; Escape quits.
#include <cmath>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

GLuint g_masks[2];  // display lists: a disc and a star
const char* const kMaskNames[] = {"disc", "star"};
int g_mask = 0;
float g_mask_x = 0, g_mask_y = 0;  // the mask's centre in the scene, units
float g_turn = 0;

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

void make_masks() {
  g_masks[0] = glGenLists(1);
  glNewList(g_masks[0], GL_COMPILE);
  DISCO(0, 0, 0, 48, 1.6f);
  glEndList();
  g_masks[1] = glGenLists(1);
  glNewList(g_masks[1], GL_COMPILE);
  glBegin(GL_TRIANGLE_FAN);  // counter-clockwise, facing the viewer
  glVertex3f(0, 0, 0);
  for (int i = 0; i <= 10; ++i) {
    const float r = i % 2 ? 0.8f : 2.0f, a = DEGTORAD(90 + 36.0f * i);
    glVertex3f(r * std::cos(a), r * std::sin(a), 0);
  }
  glEnd();
  glEndList();
}

void poll_input() {
  constexpr float kStep = 0.05f;
  if (SETGLKEY('A')) g_mask_x -= kStep;
  if (SETGLKEY('D')) g_mask_x += kStep;
  if (SETGLKEY('W')) g_mask_y += kStep;
  if (SETGLKEY('S')) g_mask_y -= kStep;
  if (pressed('M')) g_mask = 1 - g_mask;
  if (LEFTMOUSEDOWN) {  // the mouse's client pixel to the plane z = -8
    const float half_height = 8 * std::tan(DEGTORAD(22.5f));
    const float half_width = half_height * WIDTH / HEIGHT;
    g_mask_x = (2.0f * SETOMX / WIDTH - 1) * half_width;
    g_mask_y = (1 - 2.0f * SETOMY / HEIGHT) * half_height;
  }
}

void coloured_box(float x, float y, float z, float half, float r, float g, float b) {
  glColor3f(r, g, b);
  CUBO(x, y, z, half, half, half);
}

void draw_overlay() {
  glDisable(GL_STENCIL_TEST);  // the overlay is drawn everywhere
  OPENGL_I2D(0, 0, 0, 0);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "W A S D or left drag: move the mask   M: disc/star");
  glColor3f(1, 0.9f, 0.4f);
  PUTGLTEXT(-390, -275, -0.05f, (std::string("Mask: ") + kMaskNames[g_mask]).c_str());
  glEnable(GL_LIGHTING);
  OPENGL_INIT(100, 0, 0, 0, 0);
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  // The pixel format asks for a stencil buffer along with the other depths.
  CREATEOGLWINDOW("Stencil masking", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0, 0, 0);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);
  make_masks();

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    poll_input();
    glLoadIdentity();
    glTranslatef(0, 0, -8);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);

    // The mask at (g_mask_x, g_mask_y): it clears colour and depth, and until
    // FX_STENCILEND the frame is translated to the mask's centre.
    FX_STENCILBEGIN(g_mask_x, g_mask_y, 0, g_masks[g_mask], 0);
    glDisable(GL_LIGHTING);
    glColor3f(0.95f, 0.9f, 0.7f);  // a bright backdrop ...
    DISCO(0, 0, -3, 48, 6);
    glEnable(GL_LIGHTING);
    glPushMatrix();  // ... and a turning box, both seen only through the mask
    glRotatef(g_turn, 1, 1, 0);
    coloured_box(0, 0, -1, 0.9f, 0.9f, 0.3f, 0.2f);
    glPopMatrix();
    FX_STENCILEND();  // from here on only outside the mask

    for (int i = -3; i <= 3; ++i) {
      for (int j = -2; j <= 2; ++j) coloured_box(i * 1.8f, j * 1.6f, -2, 0.5f, 0.2f, 0.3f, 0.6f);
    }
    glDisable(GL_COLOR_MATERIAL);
    draw_overlay();
    g_turn += 1;
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  glDeleteLists(g_masks[0], 1);
  glDeleteLists(g_masks[1], 1);
  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
