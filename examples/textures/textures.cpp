// Textures from BMP files: the example paints two pictures (a 24-bit
// checkerboard and a 32-bit brick wall) into the temporary folder, loads the
// first as a plain texture and the second inside a display list, which then
// carries its own texture wherever it is called.
//
// Keys: T switches texturing of the left box off and on, N reloads both
// pictures with the nearest-texel filter or back with the linear one,
// Escape quits.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

// Writes a SIDE by SIDE picture as a BMP file of 24 or 32 bits; `rgb` gives
// each pixel's colour (x to the right, y upwards).
template <class Colour>
void write_bmp(const std::string& path, uint32_t side, uint16_t bits, Colour rgb) {
  const uint32_t bytes = bits / 8, image = side * side * bytes;
  uint8_t header[54] = {'B', 'M'};
  auto put = [&](int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(2, 54 + image);  // file size
  put(10, 54);         // where the pixels start
  put(14, 40);         // info header size
  put(18, side);       // width
  put(22, side);       // height: positive, rows stored bottom-up
  header[26] = 1;      // planes
  header[28] = static_cast<uint8_t>(bits);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  for (uint32_t y = 0; y < side; ++y) {
    for (uint32_t x = 0; x < side; ++x) {
      uint8_t px[4] = {0, 0, 0, 255};
      rgb(x, y, px);
      SWAPRGB(px, 1);  // the file keeps blue, green, red
      out.write(reinterpret_cast<const char*>(px), bytes);
    }
  }
}

const std::string kFolder = std::filesystem::temp_directory_path().string();
const std::string kChecker = kFolder + "/velmora_example_checker.bmp";
const std::string kBricks = kFolder + "/velmora_example_bricks.bmp";

void paint_pictures() {
  write_bmp(kChecker, 64, 24, [](uint32_t x, uint32_t y, uint8_t* p) {
    const bool light = (x / 8 + y / 8) % 2 == 0;
    p[0] = light ? 250 : 30, p[1] = light ? 200 : 60, p[2] = light ? 60 : 160;
  });
  write_bmp(kBricks, 64, 32, [](uint32_t x, uint32_t y, uint8_t* p) {
    const uint32_t shift = (y / 16) % 2 ? 16 : 0;  // every other row of bricks
    const bool mortar = y % 16 < 2 || (x + shift) % 32 < 2;
    p[0] = mortar ? 200 : 170, p[1] = mortar ? 200 : 60, p[2] = mortar ? 190 : 40;
  });
}

GLuint g_checker = 0, g_bricks = 0, g_brick_list = 0;
int32_t g_checker_bits = 0, g_brick_bits = 0;  // as GETBMPDEPTH reads them
bool g_texturing = true, g_nearest = false;

// Loads both pictures with the current filters: the checkerboard as a
// texture of its own, the bricks inside a display list with the box they
// cover. TEXTURELOAD makes a new texture each time: drop the old ones.
void load_textures() {
  GL_MIN_FILTER = GL_MAG_FILTER = g_nearest ? GL_NEAREST : GL_LINEAR;
  if (g_checker) glDeleteTextures(1, &g_checker);
  TEXTURELOAD(kChecker.c_str());
  g_checker = TEXTUREID;
  if (g_brick_list) glDeleteLists(g_brick_list, 1);
  if (g_bricks) glDeleteTextures(1, &g_bricks);
  g_brick_list = glGenLists(1);
  glNewList(g_brick_list, GL_COMPILE);
  TEXTURELOAD(kBricks.c_str());  // recorded: the list binds and fills its texture
  CUBO(0, 0, 0, 1, 1, 1);
  glEndList();
  g_bricks = TEXTUREID;
  g_checker_bits = GETBMPDEPTH(kChecker.c_str());
  g_brick_bits = GETBMPDEPTH(kBricks.c_str());
}

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

void draw_overlay() {
  OPENGL_I2D(0, 0.1, 0.1, 0.15);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "T: texturing on/off (left box)   N: nearest/linear filter");
  const std::string depths = "checker.bmp " + std::to_string(g_checker_bits) +
                             " bits, plain texture     bricks.bmp " + std::to_string(g_brick_bits) +
                             " bits, in a display list";
  PUTGLTEXT(-390, -240, -0.05f, depths.c_str());
  glColor3f(1, 0.9f, 0.4f);
  PUTGLTEXT(-390, -275, -0.05f,
            (std::string("Texturing ") + (g_texturing ? "on" : "off") + "   filter " +
             (g_nearest ? "GL_NEAREST" : "GL_LINEAR"))
                .c_str());
  glEnable(GL_LIGHTING);
  OPENGL_INIT(100, 0, 0.1, 0.1, 0.15);
}

}  // namespace

int main() {
  paint_pictures();
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Textures", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0.1, 0.1, 0.15);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);
  load_textures();

  float turn = 0;
  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    if (pressed('T')) g_texturing = !g_texturing;
    if (pressed('N')) {
      g_nearest = !g_nearest;
      load_textures();
    }
    glLoadIdentity();
    draw_overlay();
    glTranslatef(0, 0, -6);
    glColor3f(1, 1, 1);

    for (const float side : {-1.0f, 1.0f}) {
      glPushMatrix();
      glTranslatef(1.6f * side, 0, 0);
      glRotatef(25, 1, 0, 0);
      glRotatef(-turn * side, 0, 1, 0);
      if (side < 0) {  // left: the plain texture, bound by its name
        g_texturing ? TEXTUREON() : TEXTUREOFF();
        glBindTexture(GL_TEXTURE_2D, g_checker);
        CUBO(0, 0, 0, 1, 1, 1);
      } else {  // right: the list brings its own texture
        TEXTUREON();
        glCallList(g_brick_list);
      }
      glPopMatrix();
    }
    turn += 0.7f;
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  glDeleteLists(g_brick_list, 1);
  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
