// The primitives, each under its name: LINE, LINEFREE (two calls make a
// quad inside the program's own GLBEGIN block), CUBO, DISCO, SUPPORTOASSE,
// DRAWGLVOLUMEOBJ, and a triangle lit by the normal FINDNORMAL works out.
//
// Keys: Space stops or restarts the swaying, W shows the solid ones as wire
// frames (polygon mode lines) or filled again, Escape quits.
#include <cmath>

#include "Velmora.h"

using namespace Velmora;

namespace {

bool g_swaying = true, g_wire = false;
float g_time = 0;

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

void star_of_lines() {
  glLineWidth(2);
  for (int i = 0; i < 8; ++i) {
    const float a = DEGTORAD(22.5f * i);
    LINE(-std::cos(a), -std::sin(a), 0, std::cos(a), std::sin(a), 0);
  }
}

// A quad from two LINEFREE calls: each sends two corners, with texture
// coordinates when its last argument is true (not here: no texture).
void quad_of_linefree() {
  GLBEGIN(GL_QUADS);
  glNormal3f(0, 0, 1);
  LINEFREE(0, 0, 0, 0, -0.9f, -0.9f, 0, 0.9f, -0.9f, 0, false);
  LINEFREE(0, 0, 0, 0, 0.9f, 0.9f, 0, -0.9f, 0.9f, 0, false);
  GLEND();
}

// A triangle whose normal comes from its corners: FINDNORMAL leaves it in
// FNORMAL[X], FNORMAL[Y], FNORMAL[Z], pointing to the counter-clockwise side.
void triangle_with_normal() {
  const float c[3][3] = {{-1, -0.8f, 0.3f}, {1, -0.8f, -0.3f}, {0, 1, 0}};
  FINDNORMAL(c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[1][2], c[2][0], c[2][1], c[2][2]);
  glBegin(GL_TRIANGLES);
  glNormal3d(FNORMAL[X], FNORMAL[Y], FNORMAL[Z]);
  for (const auto& v : c) glVertex3f(v[0], v[1], v[2]);
  glEnd();
}

struct Item {
  const char* label;
  float x, y;     // where it stands
  float r, g, b;  // its colour
  bool lit;       // lines stay unlit
  void (*draw)();
};
const Item kItems[] = {
    {"LINE", -4.2f, 1.4f, 1, 0.9f, 0.3f, false, star_of_lines},
    {"LINEFREE", -1.4f, 1.4f, 0.4f, 0.8f, 1, true, quad_of_linefree},
    {"CUBO", 1.4f, 1.4f, 0.9f, 0.5f, 0.3f, true, [] { CUBO(0, 0, 0, 0.8f, 0.8f, 0.8f); }},
    {"DISCO", 4.2f, 1.4f, 0.3f, 0.9f, 0.4f, true, [] { DISCO(0, 0, 0, 32, 1); }},
    {"SUPPORTOASSE", -3.3f, -1.6f, 0.8f, 0.8f, 0.9f, true,
     [] { SUPPORTOASSE(0, 0, 0, 32, 0.5f, 1.15f, 0.6f); }},
    {"DRAWGLVOLUMEOBJ", 0, -1.6f, 1, 1, 1, false,
     [] { DRAWGLVOLUMEOBJ(2, -0.8f, -0.8f, -0.8f, 0.8f, 0.8f, 0.8f); }},
    {"FINDNORMAL", 3.3f, -1.6f, 0.9f, 0.4f, 0.8f, true, triangle_with_normal},
};

// The width of a label at size 1.5 (a quarter unit per em), in units: the
// sum of its glyphs' advances, from the font's metrics in GMF.
float label_width(const char* text) {
  float ems = 0;
  for (const char* c = text; *c; ++c) ems += GMF[static_cast<unsigned char>(*c)].gmfCellIncX;
  return ems * 0.25f;
}

void draw_item(const Item& item, float sway) {
  glPushMatrix();
  glTranslatef(item.x, item.y, 0);
  // The name centred under the shape, flat and unlit: PUTGLTEXT puts its
  // origin at (X / 200, Y / 200) in the current frame.
  glDisable(GL_LIGHTING);
  glColor3f(0.85f, 0.85f, 0.85f);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  PUTGLTEXT(-100 * label_width(item.label), -290, 1.5f, item.label);
  glPolygonMode(GL_FRONT_AND_BACK, g_wire ? GL_LINE : GL_FILL);
  glRotatef(20, 1, 0, 0);
  glRotatef(sway, 0, 1, 0);
  if (item.lit) glEnable(GL_LIGHTING);
  glColor3f(item.r, item.g, item.b);
  item.draw();
  glPopMatrix();
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Primitives", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0.08, 0.08, 0.1);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    if (pressed(' ')) g_swaying = !g_swaying;
    if (pressed('W')) g_wire = !g_wire;
    glLoadIdentity();

    OPENGL_I2D(0, 0.08, 0.08, 0.1);
    glDisable(GL_LIGHTING);
    TEXTUREOFF();
    glColor3f(1, 0.9f, 0.4f);
    PUTGLTEXT(-390, 250, -0.05f,
              g_wire ? "Space: stop/sway   W: filled   (now wire frames)"
                     : "Space: stop/sway   W: wire frames   (now filled)");
    OPENGL_INIT(100, 0, 0.08, 0.08, 0.1);

    glTranslatef(0, 0, -11);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glPolygonMode(GL_FRONT_AND_BACK, g_wire ? GL_LINE : GL_FILL);
    if (g_swaying) g_time += 1.0f / 60;
    // Within +-50 degrees: the disc and the triangle are culled from behind.
    const float sway = 50 * std::sin(g_time * 1.5f);
    for (const Item& item : kItems) draw_item(item, sway);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_COLOR_MATERIAL);
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
