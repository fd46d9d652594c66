// A small program built on an installed or embedded Velmora, the way a user's
// own project would build it: it opens the library's window, draws one frame
// (a green square over a blue background), checks that the frame holds what
// was drawn, prints the version its headers name, and exits. Exit code 0 when
// the window opened, the frame is right and the version macros agree, 1
// otherwise.
#include "Velmora.h"
#include "VLMR_Collision.h"

#include <cstdio>
#include <cstring>

using namespace Velmora;
using namespace VLMR_Collision;

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  if (!CREATEOGLWINDOW("Velmora consumer", 320, 240, 32, false)) {
    std::fprintf(stderr, "consumer: the window did not open\n");
    return 1;
  }
  OPENGL_INIT(1000, 1, 0.1, 0.2, 0.5);
  SETGLMSG();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  glDisable(GL_LIGHTING);
  glColor3f(0, 1, 0);
  glBegin(GL_QUADS);
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
  glFinish();

  // The centre of the client area is inside the square, a corner is not.
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLubyte centre[4] = {};
  GLubyte corner[4] = {};
  glReadPixels(viewport[2] / 2, viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  SwapBuffers(DCWINDOW);

  // The collision unit links too: the square's box holds its centre.
  SETBOUNDINGBOX(-1, -1, -0.1f, 1, 1, 0.1f, 0);
  const bool inside = POINTINSIDEBOX(0, GLVECTOR(0, 0, 0));

  DELETEOGLWINDOW();
  const bool square = centre[0] < 64 && centre[1] > 192 && centre[2] < 64;
  const bool background = corner[0] < 64 && corner[1] > 25 && corner[1] < 80 && corner[2] > 100;
  // The version string is the three numbers, as the packages name it.
  char numbers[40];
  std::snprintf(numbers, sizeof numbers, "%d.%d.%d", VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR,
                VELMORA_VERSION_PATCH);
  const bool version = std::strcmp(numbers, VELMORA_VERSION_STRING) == 0;
  std::printf("consumer: Velmora %s (%s)\n", VELMORA_VERSION_STRING, numbers);
  std::printf("consumer: centre %d,%d,%d corner %d,%d,%d box %s\n", centre[0], centre[1],
              centre[2], corner[0], corner[1], corner[2], inside ? "inside" : "outside");
  return square && background && inside && version ? 0 : 1;
}
