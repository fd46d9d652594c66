// Window and input: the library's window with the frame rate in its title,
// and the keyboard table and the mouse read once per frame.
//
// Keys: W A S D move the square, Space changes its colour, a left click
// drops a marker where it lands, a right click calls the context-menu hook,
// Escape quits. The overlay lists the keys held and the mouse's state.
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

constexpr float kColours[][3] = {{0.9f, 0.3f, 0.2f}, {0.2f, 0.8f, 0.3f}, {0.3f, 0.5f, 1.0f}};
constexpr const char* kColourNames[] = {"red", "green", "blue"};

float g_square_x = -1, g_square_y = -0.6f;  // the square's centre, in overlay units
int g_colour = 0;
bool g_space_was_down = false;  // Space in the previous frame: one change per press
bool g_marked = false;
float g_mark_x = 0, g_mark_y = 0;
int g_menu_calls = 0;

// The window procedure calls this on every right click (WM_CONTEXTMENU),
// because SHOWMENUBAR is on; a program would open its pop-up menu here.
void on_context_menu() { ++g_menu_calls; }

// A client-area pixel to overlay units: x runs -2..2 across the window,
// y upwards as far as the window's aspect allows.
void client_to_overlay(int px, int py, float& x, float& y) {
  const float half_height = 2.0f * HEIGHT / WIDTH;
  x = -2 + 4.0f * px / WIDTH;
  y = half_height - 2 * half_height * py / HEIGHT;
}

void square(float x, float y, float half) {
  glBegin(GL_QUADS);
  glVertex2f(x - half, y - half);
  glVertex2f(x + half, y - half);
  glVertex2f(x + half, y + half);
  glVertex2f(x - half, y + half);
  glEnd();
}

// Polls the tables the window procedure keeps: SETKEY (through SETGLKEY)
// and the mouse globals.
void poll_input() {
  constexpr float kStep = 0.03f;
  if (SETGLKEY('A')) g_square_x -= kStep;
  if (SETGLKEY('D')) g_square_x += kStep;
  if (SETGLKEY('W')) g_square_y += kStep;
  if (SETGLKEY('S')) g_square_y -= kStep;
  const bool space = SETGLKEY(' ');
  if (space && !g_space_was_down) g_colour = (g_colour + 1) % 3;
  g_space_was_down = space;
  if (LEFTMOUSEDOWN) {  // SETMX, SETMY: where the left button went down
    client_to_overlay(SETMX, SETMY, g_mark_x, g_mark_y);
    g_marked = true;
  }
}

// Every key whose SETKEY entry is down, by name or virtual-key code.
std::string keys_held() {
  std::string held;
  for (int vk = 1; vk <= 254; ++vk) {
    if (SETKEY[vk] == 0) continue;
    const bool printable = (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
    held += vk == ' '   ? std::string("Space")
            : printable ? std::string(1, char(vk))
                        : std::to_string(vk);
    held += ' ';
  }
  return held.empty() ? "none" : held;
}

void draw_frame() {
  OPENGL_I2D(0, 0.08, 0.08, 0.12);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  const float* c = kColours[g_colour];
  glColor3f(c[0], c[1], c[2]);
  square(g_square_x, g_square_y, 0.25f);
  if (g_marked) {
    glColor3f(1, 1, 0.3f);
    square(g_mark_x, g_mark_y, 0.05f);
  }
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "W A S D: move   Space: colour   click: marker   Escape: quit");
  PUTGLTEXT(-390, 215, -0.05f, ("Keys held: " + keys_held()).c_str());
  const std::string mouse = "Mouse at " + std::to_string(SETOMX) + ", " + std::to_string(SETOMY) +
                            (LEFTMOUSEDOWN ? "  left down" : "") +
                            (RIGHTMOUSEDOWN ? "  right down" : "");
  PUTGLTEXT(-390, 180, -0.05f, mouse.c_str());
  PUTGLTEXT(-390, 145, -0.05f,
            ("Colour: " + std::string(kColourNames[g_colour]) +
             "   right clicks: " + std::to_string(g_menu_calls) + "   frame rate: " +
             (FPSCOUNTSTR.empty() ? std::string("after a second") : FPSCOUNTSTR))
                .c_str());
  glEnable(GL_LIGHTING);
}

}  // namespace

int main() {
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  VIEWFPS = true;         // the title shows " - FPS [n]" ...
  ADDINTERVALFPS = 1000;  // ... renewed every second
  SHOWMENUBAR = true;     // switches the menu hooks on
  CREATEMOUSEMENU = on_context_menu;
  CREATEOGLWINDOW("Window and input", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(1000, 0, 0.08, 0.08, 0.12);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();  // one waiting message at most: input reaches the tables here
    poll_input();
    draw_frame();
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);  // Escape or the close button clear it

  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
