// Render presets and lights: a point light circles a lit sphere and box,
// its marker drawn where it stands, with an additive glow drawn as a sprite.
//
// Keys: Space stops or restarts the light, 1 2 3 give it a white, warm or
// cool colour, G switches the glow (SETGLSPRITE) on and off, F switches
// between flat and smooth shading, Escape quits.
#include <cmath>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

struct LightColour {
  const char* name;
  float r, g, b;
};
constexpr LightColour kLightColours[] = {
    {"white", 1, 1, 1}, {"warm", 1, 0.7f, 0.35f}, {"cool", 0.45f, 0.65f, 1}};
int g_colour = 0;
bool g_moving = true, g_glow = true, g_flat = false;
float g_angle = 30;  // the light's place on its circle, degrees

// A key that switches something: true once per press.
bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

// The light's colours are read by SETGLLIGHT, which also switches it on.
void set_light_colour(int index) {
  g_colour = index;
  const LightColour& c = kLightColours[index];
  DIFFUSELIGHT[0] = c.r;
  DIFFUSELIGHT[1] = c.g;
  DIFFUSELIGHT[2] = c.b;
  AMBIENTLIGHT[0] = AMBIENTLIGHT[1] = AMBIENTLIGHT[2] = 0.15f;
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 1);
}

void poll_keys() {
  if (pressed(' ')) g_moving = !g_moving;
  for (int i = 0; i < 3; ++i) {
    if (SETGLKEY(static_cast<char>('1' + i))) set_light_colour(i);
  }
  if (pressed('G')) g_glow = !g_glow;
  if (pressed('F')) g_flat = !g_flat;
}

void draw_overlay() {
  OPENGL_I2D(0, 0.02, 0.02, 0.05);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "Space: stop/go   1 2 3: light colour   G: glow   F: flat/smooth");
  const std::string state = std::string("Light ") + kLightColours[g_colour].name +
                            (g_moving ? ", moving" : ", still") + "   glow " +
                            (g_glow ? "on" : "off") + "   " + (g_flat ? "flat" : "smooth");
  glColor3f(1, 0.9f, 0.4f);
  PUTGLTEXT(-390, -275, -0.05f, state.c_str());
  OPENGL_INIT(100, 0, 0.02, 0.02, 0.05);
}

// A square facing the viewer, blended additively onto the scene: a soft glow.
void glow(float x, float y, float z, float size) {
  SETGLSPRITE(true);  // blending on, function (one, one), depth writes off
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  const LightColour& c = kLightColours[g_colour];
  glBegin(GL_TRIANGLE_FAN);
  glColor3f(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f);
  glVertex3f(x, y, z);
  glColor3f(0, 0, 0);  // adds nothing at the rim
  for (int i = 0; i <= 24; ++i) {
    const float a = DEGTORAD(15.0f * i);
    glVertex3f(x + size * std::cos(a), y + size * std::sin(a), z);
  }
  glEnd();
  glEnable(GL_CULL_FACE);
  SETGLSPRITEOFF();  // depth writes back, blending off
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Render presets and lights", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0.02, 0.02, 0.05);
  SETGLREFRACTIVE();  // back faces culled, smooth shading
  set_light_colour(0);
  INITTEXT(0, 0, 0, 0);
  GLUquadric* sphere = gluNewQuadric();

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    poll_keys();
    glLoadIdentity();
    draw_overlay();
    if (g_flat) {
      glShadeModel(GL_FLAT);
    } else {
      SETGLSMOOTH();
    }
    glTranslatef(0, 0, -9);
    glRotatef(20, 1, 0, 0);

    // The light moves in the current modelview frame; its marker is a point
    // of 10 pixels, drawn unlit in the light's colour.
    if (g_moving) g_angle += 1.0f;
    const float lx = 3.2f * std::cos(DEGTORAD(g_angle)), lz = 3.2f * std::sin(DEGTORAD(g_angle));
    glDisable(GL_LIGHTING);
    const LightColour& c = kLightColours[g_colour];
    glColor3f(c.r, c.g, c.b);
    PUTGLPOINTLIGHT(GL_LIGHT0, 10, lx, 1.2f, lz, 1);
    glEnable(GL_LIGHTING);

    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor3f(0.8f, 0.8f, 0.85f);
    glPushMatrix();
    glTranslatef(-1.2f, 0, 0);
    gluSphere(sphere, 1.2, 32, 24);
    glPopMatrix();
    glColor3f(0.9f, 0.5f, 0.3f);
    CUBO(1.6f, -0.3f, 0, 0.8f, 0.8f, 0.8f);
    glDisable(GL_COLOR_MATERIAL);
    if (g_glow) glow(lx, 1.2f, lz, 0.7f);
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  gluDeleteQuadric(sphere);
  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
