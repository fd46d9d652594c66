// wglUseFontOutlinesA turns the font selected into a DC into display lists of
// 3D glyphs (outline_font.h builds them).
#include "core.h"
#include "outline_font.h"

namespace {

struct DefaultFont : vlmr::Font {
  DefaultFont() { weight = FW_BOLD; }
};

}  // namespace

BOOL wglUseFontOutlinesA(HDC dc, DWORD first, DWORD count, DWORD listBase, FLOAT deviation,
                         FLOAT extrusion, int format, GLYPHMETRICSFLOAT *metrics) {
  const vlmr::Dc *record = vlmr::find<vlmr::Dc>(dc);
  if (!record) return FALSE;
  if (!glGetString(GL_VERSION)) return FALSE;  // no current context

  // A DC with no font selected draws with the default face: bold sans.
  static const DefaultFont default_font;
  const vlmr::Font *font = record->font ? vlmr::find<vlmr::Font>(record->font) : nullptr;
  if (!font) font = &default_font;
  return vlmr::font::build_outline_lists(*font, first, count, listBase, deviation, extrusion,
                                         format, metrics)
             ? TRUE
             : FALSE;
}
