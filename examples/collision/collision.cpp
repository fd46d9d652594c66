// Collision: four bounding boxes and a sphere, and a probe point flying a
// loop through them. Every frame the probe is tested against the boxes
// (COLLISIONBOUNDINGBOX gives the first that holds it) and the sphere; what
// it is inside lights up, and the overlay names it.
//
// Keys: Space stops or restarts the probe, W A S D Q E nudge its loop up,
// left, down, right, nearer and farther, V hides or shows the wire frames;
// a left drag turns the view. Escape quits.
#include <cmath>
#include <string>

#include "VLMR_Collision.h"
#include "Velmora.h"

using namespace Velmora;
using namespace VLMR_Collision;

namespace {

constexpr int32_t kLastBox = 3;  // boxes 0..3 are ours
const TGLVECTOR kSphereCentre{0, 0, 0};
constexpr float kSphereRadius = 0.9f;
TGLVECTOR g_nudge{0, 0, 0};
bool g_moving = true, g_frames = true;
float g_time = 0;

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

void poll_keys() {
  constexpr float kStep = 0.03f;
  if (pressed(' ')) g_moving = !g_moving;
  if (pressed('V')) g_frames = !g_frames;
  if (SETGLKEY('W')) g_nudge.Y += kStep;
  if (SETGLKEY('S')) g_nudge.Y -= kStep;
  if (SETGLKEY('A')) g_nudge.X -= kStep;
  if (SETGLKEY('D')) g_nudge.X += kStep;
  if (SETGLKEY('Q')) g_nudge.Z += kStep;
  if (SETGLKEY('E')) g_nudge.Z -= kStep;
}

// A box as six translucent faces, from the corners SETBOUNDINGBOX kept.
void solid_box(int32_t n, bool hit) {
  const TBOUNDINGBOX& b = BBARRAY[n];
  glColor4f(hit ? 1.0f : 0.3f, hit ? 0.3f : 0.5f, hit ? 0.2f : 0.9f, hit ? 0.6f : 0.25f);
  CUBO((b.MIN.X + b.MAX.X) / 2, (b.MIN.Y + b.MAX.Y) / 2, (b.MIN.Z + b.MAX.Z) / 2,
       (b.MAX.X - b.MIN.X) / 2, (b.MAX.Y - b.MIN.Y) / 2, (b.MAX.Z - b.MIN.Z) / 2);
}

void draw_overlay(int32_t box, bool in_sphere, const TGLVECTOR& p) {
  OPENGL_I2D(0, 0.05, 0.05, 0.08);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "Space: stop/go   W A S D Q E: move the loop   V: wire frames");
  PUTGLTEXT(-390, 215, -0.05f, "Left drag: turn the view");
  glColor3f(1, 0.9f, 0.4f);
  const std::string hit = box < 0 ? std::string("in no box") : "in box " + std::to_string(box);
  const std::string inside = hit + (in_sphere ? ", inside the sphere" : ", outside the sphere");
  PUTGLTEXT(-390, -240, -0.05f, ("Probe " + inside).c_str());
  const std::string where = "at " + std::to_string(p.X).substr(0, 5) + ", " +
                            std::to_string(p.Y).substr(0, 5) + ", " +
                            std::to_string(p.Z).substr(0, 5);
  PUTGLTEXT(-390, -275, -0.05f, where.c_str());
  glEnable(GL_LIGHTING);
  OPENGL_INIT(100, 0, 0.05, 0.05, 0.08);
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Collision", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0.05, 0.05, 0.08);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);
  // Corners as (min x, y, z), (max x, y, z); slot numbers 0..MAXBOX.
  SETBOUNDINGBOX(-3.2f, -0.6f, -0.6f, -1.8f, 0.6f, 0.6f, 0);
  SETBOUNDINGBOX(1.8f, -0.6f, -0.6f, 3.2f, 0.6f, 0.6f, 1);
  SETBOUNDINGBOX(-0.6f, 1.6f, -0.6f, 0.6f, 2.6f, 0.6f, 2);
  SETBOUNDINGBOX(-0.6f, -2.6f, -0.6f, 0.6f, -1.6f, 0.6f, 3);
  GLUquadric* sphere = gluNewQuadric();

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    poll_keys();
    if (g_moving) g_time += 1.0f / 60;
    // The probe's loop: an ellipse through the four boxes and the sphere's edge.
    const TGLVECTOR probe = GLVECTOR(2.5 * std::cos(g_time) + g_nudge.X,
                                     2.1 * std::sin(g_time * 2) + g_nudge.Y, g_nudge.Z);
    const int32_t box = COLLISIONBOUNDINGBOX(kLastBox, probe);
    const bool in_sphere = POINTINSIDESPHERE(probe, kSphereCentre, kSphereRadius);

    glLoadIdentity();
    draw_overlay(box, in_sphere, probe);
    glTranslatef(0, 0, -10);
    glRotatef(15, 1, 0, 0);
    SETGLMOUSEMOVE(0, 2);

    glDisable(GL_LIGHTING);
    glPointSize(12);
    glColor3f(1, 1, 1);
    glBegin(GL_POINTS);
    glVertex3f(probe.X, probe.Y, probe.Z);
    glEnd();
    glColor3f(in_sphere ? 1.0f : 0.3f, in_sphere ? 0.3f : 0.8f, in_sphere ? 0.2f : 0.4f);
    gluQuadricDrawStyle(sphere, GLU_LINE);
    gluSphere(sphere, kSphereRadius, 16, 12);
    if (g_frames) DRAWBOUNDINGBOX();  // every box 0..MAXBOX as a wire frame

    // The boxes last, translucent, without depth writes (the sprite state).
    SETGLSPRITE(false);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    TEXTUREOFF();
    for (int32_t n = 0; n <= kLastBox; ++n) solid_box(n, POINTINSIDEBOX(n, probe));
    SETGLSPRITEOFF();
    glEnable(GL_LIGHTING);
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  gluDeleteQuadric(sphere);
  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
