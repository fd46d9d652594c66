// Logical fonts: CreateFontA records what a font asks for; the face is
// chosen when it is used (outline glyphs, status-bar text).
#include <memory>

#include "core.h"

namespace {

constexpr size_t kFaceNameMax = 31;  // Win32 face names hold 31 characters

}  // namespace

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD /*charSet*/, DWORD /*outPrecision*/,
                  DWORD /*clipPrecision*/, DWORD /*quality*/, DWORD /*pitchAndFamily*/,
                  LPCSTR faceName) {
  auto font = std::make_unique<vlmr::Font>();
  font->height = height;
  font->width = width;
  font->escapement = escapement;
  font->orientation = orientation;
  font->weight = weight;
  font->italic = italic != 0;
  font->underline = underline != 0;
  font->strike_out = strikeOut != 0;
  if (faceName) font->face = std::string(faceName).substr(0, kFaceNameMax);
  return vlmr::to_handle<HFONT>(vlmr::add_object(std::move(font)));
}
