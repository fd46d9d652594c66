// The water surface: a height field stepped once per frame, rippled by a
// random disturbance each frame, drawn with sphere-mapped texture
// coordinates so its picture looks reflected. The example paints its two
// pictures, a sky and a green pool floor, into the temporary folder.
//
// Keys: K switches the reflection between the sky (SKYREFLECT) and the
// surface's own picture, V between lively and calm water, Space drops a
// stone in the middle; a left drag turns the view, a right drag zooms;
// Escape quits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Velmora.h"

using namespace Velmora;

namespace {

// Writes a 128 by 128 24-bit BMP; `rgb` gives each pixel's colour.
template <class Colour>
void write_bmp(const std::string& path, Colour rgb) {
  constexpr uint32_t kSide = 128, kImage = kSide * kSide * 3;
  uint8_t header[54] = {'B', 'M'};
  auto put = [&](int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put(2, 54 + kImage);
  put(10, 54);
  put(14, 40);
  put(18, kSide);
  put(22, kSide);
  header[26] = 1;
  header[28] = 24;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      uint8_t p[3];
      rgb(static_cast<float>(x) / kSide, static_cast<float>(y) / kSide, p);
      const uint8_t bgr[3] = {p[2], p[1], p[0]};
      out.write(reinterpret_cast<const char*>(bgr), 3);
    }
  }
}

const std::string kFolder = std::filesystem::temp_directory_path().string();
const std::string kSky = kFolder + "/velmora_example_sky.bmp";
const std::string kPool = kFolder + "/velmora_example_pool.bmp";

void paint_pictures() {
  write_bmp(kSky, [](float u, float v, uint8_t* p) {  // blue with soft white clouds
    const float cloud = std::max(0.0f, std::sin(u * 12.6f) * std::sin(v * 9.4f + u * 3) - 0.3f);
    p[0] = static_cast<uint8_t>(70 + 180 * cloud), p[1] = static_cast<uint8_t>(130 + 120 * cloud);
    p[2] = 230;
  });
  write_bmp(kPool, [](float u, float v, uint8_t* p) {  // green tiles
    const bool joint = std::fmod(u * 8, 1.0f) < 0.08f || std::fmod(v * 8, 1.0f) < 0.08f;
    p[0] = joint ? 200 : 30, p[1] = joint ? 220 : 210, p[2] = joint ? 200 : 60;
  });
}

constexpr int32_t kGrid = 48;  // cells per side
bool g_sky = true, g_calm = false;

bool pressed(char key) {
  static bool was_down[256];
  const bool down = SETGLKEY(key);
  const bool fresh = down && !was_down[static_cast<unsigned char>(key)];
  was_down[static_cast<unsigned char>(key)] = down;
  return fresh;
}

void draw_overlay() {
  OPENGL_I2D(0, 0, 0, 0);
  glDisable(GL_LIGHTING);
  TEXTUREOFF();
  glColor3f(0.85f, 0.85f, 0.85f);
  PUTGLTEXT(-390, 250, -0.05f, "K: sky/pool picture   V: lively/calm   Space: a stone");
  PUTGLTEXT(-390, 215, -0.05f, "Left drag: turn   right drag: nearer/farther");
  glColor3f(1, 0.9f, 0.4f);
  const std::string state = std::string("Reflecting the ") + (g_sky ? "sky" : "pool floor") + ", " +
                            (g_calm ? "calm" : "lively") + " water";
  PUTGLTEXT(-390, -275, -0.05f, state.c_str());
  glEnable(GL_LIGHTING);
  OPENGL_INIT(100, 0, 0, 0, 0);
}

}  // namespace

int main() {
  paint_pictures();
  OGLWINDOWSETTING(ARROW, "", GENERIC, "");
  CREATEOGLWINDOW("Water", 800, 600, 32, FULLSCREEN);
  OPENGL_INIT(100, 0, 0, 0, 0);
  SETGLREFRACTIVE();
  SETGLLIGHT(GL_LIGHT0, 0, 0, 0, 0.1f);
  INITTEXT(0, 0, 0, 0);
  TEXTUREWATER(kPool.c_str(), 0);  // the surface's own picture, slot 0
  TEXTURELOAD(kSky.c_str());       // the sky, shared by every surface
  TEXTURE_SKY3 = TEXTUREID;

  do {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SETGLMSG();
    if (pressed('K')) g_sky = !g_sky;
    if (pressed('V')) g_calm = !g_calm;
    if (pressed(' ')) {
      // A stone: push the middle nodes down; the waves spread from there.
      for (int i = kGrid / 2 - 1; i <= kGrid / 2 + 1; ++i) {
        for (int l = kGrid / 2 - 1; l <= kGrid / 2 + 1; ++l) WATER00[0].VELW[i][l] = 4000;
      }
    }
    glLoadIdentity();
    draw_overlay();
    glTranslatef(0, 0.2f, -7.5f);
    glRotatef(40, 1, 0, 0);
    SETGLMOUSEMOVE(0, 2);

    // One step of surface 0: 48 by 48 cells, centred at the origin, one node
    // 3 cells in from the edges disturbed each frame, damped by the
    // viscosity; opaque; the sky's or its own picture.
    SETGLHISMOOTH();         // smooth shading across the grid
    TEXTUREON();             // CREATEWATER binds the picture; texturing must be on
    glDisable(GL_LIGHTING);  // the reflection alone, at full strength
    EFFECTREALWATER();
    CREATEWATER(kGrid, 0, 0, 0, 3, 3, 5, g_calm ? 0.9f : 0.985f, false, g_sky, 0);
    EFFECTREALWATEROFF();
    glEnable(GL_LIGHTING);
    TEXTUREOFF();
    DRAWGLVOLUMEOBJ(2, -2.5f, -0.3f, -2.5f, 2.5f, 0.1f, 2.5f);  // the pool's edge
    SwapBuffers(DCWINDOW);
  } while (ACTIVE);

  DELETEGLTEXT();
  DELETEOGLWINDOW();
  return 0;
}
