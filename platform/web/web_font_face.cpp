// Outline face selection in the browser (see font_face.h): there is no
// fontconfig and no font folder, so the page carries its own face, DejaVu
// Sans Bold (the face fontconfig gives the default bold sans request on
// Linux), packed with the page at kFontFile. Every request gets it: a lighter
// weight than bold is drawn bold, an italic one is slanted by hand.
#include "font_face.h"

#include <map>
#include <memory>
#include <tuple>

namespace vlmr::font {
namespace {

constexpr const char* kFontFile = "/velmora/fonts/DejaVuSans-Bold.ttf";

FT_Face open_bundled_face(FT_Library library) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, kFontFile, 0, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

std::unique_ptr<FontFace> bundled_face(FT_Library library, bool italic) {
  FT_Face face = open_bundled_face(library);
  if (face == nullptr) return nullptr;
  auto chosen = std::make_unique<FontFace>();
  chosen->face = face;
  chosen->synthetic_italic = italic;
  return chosen;
}

struct WebFaceCache {
  FT_Library library = nullptr;
  bool tried_library = false;
  std::map<bool, std::unique_ptr<FontFace>> faces;  // by italic
};

WebFaceCache& web_faces() {
  static WebFaceCache* instance = new WebFaceCache;  // kept for the life of the page
  return *instance;
}

}  // namespace

const FontFace* find_face(const std::string&, int, bool italic) {
  WebFaceCache& c = web_faces();
  if (!c.tried_library) {
    c.tried_library = true;
    if (FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
  }
  if (!c.library) return nullptr;
  auto it = c.faces.find(italic);
  if (it == c.faces.end()) it = c.faces.emplace(italic, bundled_face(c.library, italic)).first;
  return it->second.get();
}

OwnFace::~OwnFace() {
  if (face.face) FT_Done_Face(face.face);
  if (library) FT_Done_FreeType(library);
}

std::unique_ptr<OwnFace> open_own_face(const std::string&, int, bool italic) {
  auto own = std::make_unique<OwnFace>();
  if (FT_Init_FreeType(&own->library) != 0) {
    own->library = nullptr;
    return nullptr;
  }
  std::unique_ptr<FontFace> face = bundled_face(own->library, italic);
  if (!face) return nullptr;
  own->face = *face;
  return own;
}

}  // namespace vlmr::font
