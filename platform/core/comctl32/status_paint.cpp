// Painting the status window: its parts side by side on a strip in the face
// colour, each sunken (shadow above and left, light below and right) with its
// text in a 12-pixel sans face, antialiased over the face colour and clipped
// to the part.
#include "status_paint.h"

#include "control_colours.h"
#include "font_face.h"
#include "window_internal.h"

#include <iconv.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace vlmr {
namespace {

constexpr int kTextPixels = 12;
constexpr int kTextInset = 4;  // from a part's left edge to its text

// The face status texts are drawn in, opened on first use with a FreeType
// library of its own, so nothing else that sets its size is disturbed. Null
// when no sans face can be opened: the parts are then drawn without text.
FT_Face text_face() {
  static const std::unique_ptr<font::OwnFace> own = [] {
    auto face = font::open_own_face("sans-serif", FW_NORMAL, false);
    if (face && FT_Set_Pixel_Sizes(face->face.face, 0, kTextPixels) != 0) face.reset();
    return face;
  }();
  return own ? own->face.face : nullptr;
}

// A Windows-1252 byte as Unicode. ASCII and 0xA0..0xFF are Latin-1, whose
// bytes are their code points; 0x80..0x9F go through the C library's
// converter, and the five it leaves undefined keep their C1 code points, as
// Windows converts them.
char32_t to_unicode(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  static const iconv_t cd = iconv_open("UTF-32LE", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return b;
  char in[1] = {static_cast<char>(b)};
  unsigned char out[4] = {};
  char* in_at = in;
  char* out_at = reinterpret_cast<char*>(out);
  size_t in_left = 1, out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<size_t>(-1)) return b;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// The surface of one paint: width by height pixels, 0x00RRGGBB.
struct Canvas {
  uint32_t* pixels;
  int width, height;

  void set(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = colour;
  }
  void hline(int x0, int x1, int y, uint32_t colour) {
    for (int x = x0; x <= x1; ++x) set(x, y, colour);
  }
  void vline(int x, int y0, int y1, uint32_t colour) {
    for (int y = y0; y <= y1; ++y) set(x, y, colour);
  }
  // Mixes colour into the pixel by coverage (0..255).
  void blend(int x, int y, uint32_t colour, unsigned coverage) {
    uint32_t& p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const unsigned under = (p >> shift) & 0xFF, over = (colour >> shift) & 0xFF;
      mixed |= ((over * coverage + under * (255 - coverage) + 127) / 255) << shift;
    }
    p = mixed;
  }
};

// Half-open clipping rectangle in surface pixels.
struct Clip {
  int left, top, right, bottom;
};

// Draws text with its baseline at y = baseline, starting at x, in kText,
// touching only pixels inside clip.
void draw_text(Canvas& canvas, FT_Face face, int x, int baseline, std::string_view text,
               const Clip& clip) {
  FT_Long pen = static_cast<FT_Long>(x) * 64;  // 26.6 fixed point
  FT_UInt previous = 0;
  const bool kerning = FT_HAS_KERNING(face);
  for (char ch : text) {
    const FT_UInt index = FT_Get_Char_Index(face, to_unicode(static_cast<unsigned char>(ch)));
    if (kerning && previous && index) {
      FT_Vector delta{};
      if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0) pen += delta.x;
    }
    previous = index;
    if (pen / 64 >= clip.right) break;  // the rest lies past the part
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
      const int gx = static_cast<int>((pen + 32) / 64) + slot->bitmap_left;
      const int gy = baseline - slot->bitmap_top;
      for (int row = 0; row < static_cast<int>(bitmap.rows); ++row) {
        const int y = gy + row;
        if (y < clip.top || y >= clip.bottom) continue;
        const unsigned char* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (int col = 0; col < static_cast<int>(bitmap.width); ++col) {
          const int px = gx + col;
          if (px < clip.left || px >= clip.right || line[col] == 0) continue;
          canvas.blend(px, y, kText, line[col]);
        }
      }
    }
    pen += slot->advance.x;
  }
}

}  // namespace

void paint_status(Window& w) {
  std::vector<uint32_t>& surface = window_surface(w);
  const RECT client = w.client_rect();
  if (surface.empty() || client.right <= 0 || client.bottom <= 0) return;
  Canvas canvas{surface.data(), static_cast<int>(client.right), static_cast<int>(client.bottom)};
  std::fill(surface.begin(), surface.end(), kFace);

  FT_Face face = text_face();
  const int width = canvas.width, height = canvas.height;
  int left = 0;
  for (size_t i = 0; i < w.parts.size() && left < width; ++i) {
    // A right edge of -1 runs to the end of the strip.
    const int right = w.parts[i] < 0 ? width : std::min(w.parts[i], width);
    if (right <= left) continue;
    const int top = 2, bottom = height - 1, inner_right = right - 3;
    canvas.hline(left, inner_right, top, kShadow);
    canvas.vline(left, top, bottom, kShadow);
    canvas.hline(left, inner_right, bottom, kLight);
    canvas.vline(inner_right, top, bottom, kLight);

    if (face != nullptr && i < w.part_texts.size() && !w.part_texts[i].empty()) {
      // Inside the part's edges; the text's ascent and descent centred in it.
      const Clip clip{left + 1, top + 1, std::max(left + 1, inner_right - 1), std::max(top + 1, bottom)};
      const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
      const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
      const int baseline = top + (bottom - top + ascent - descent) / 2;
      draw_text(canvas, face, left + kTextInset, baseline, w.part_texts[i], clip);
    }
    left = right;
  }
}

}  // namespace vlmr
