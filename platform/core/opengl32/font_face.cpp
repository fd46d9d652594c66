// Outline face selection with fontconfig and FreeType (see font_face.h).
#include "font_face.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <tuple>

namespace vlmr::font {
namespace {

constexpr const char* kDefaultFamily = "sans-serif";

// Holds one FreeType library for every cached face, with faces keyed by family, fontconfig weight
// and italic; the destructor frees each face before the library it was opened with.
struct FaceCache {
  FT_Library library = nullptr;
  // Initialisation is tried once; after a failure every later find_face returns null without
  // trying again.
  bool tried_library = false;
  std::map<std::tuple<std::string, int, bool>, std::unique_ptr<FontFace>> faces;

  ~FaceCache() {
    for (auto& [key, entry] : faces)
      if (entry && entry->face) FT_Done_Face(entry->face);
    if (library) FT_Done_FreeType(library);
  }
};

FaceCache& cache() {
  static FaceCache instance;
  return instance;
}

// Opens the face a fontconfig match names if it is a scalable outline face with
// a Unicode character map.
FT_Face open_outline_face(FT_Library library, FcPattern* match) {
  FcChar8* file = nullptr;
  int index = 0;
  FcBool outline = FcFalse;
  if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
  // Only a match that says it is not an outline is refused; one without an FC_OUTLINE entry is
  // still opened.
  if (FcPatternGetBool(match, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return nullptr;
  // Without an FC_INDEX entry the index stays 0, the first face in the file.
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FT_Face face = nullptr;
  if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) return nullptr;
  // Refuses bitmap-only faces, faces without a Unicode character map and faces with units_per_EM
  // of 0, closing them first.
  if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
      face->units_per_EM == 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

std::unique_ptr<FontFace> match_face(FT_Library library, const std::string& family,
                                     double fc_weight, bool italic) {
  if (!FcInit()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddDouble(pattern, FC_WEIGHT, fc_weight);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  // The best match first; later ones are the fallbacks when a match turns out
  // not to be an outline face FreeType can open.
  FcResult result = FcResultNoMatch;
  FcFontSet* candidates = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
  FcPatternDestroy(pattern);
  if (!candidates) return nullptr;

  std::unique_ptr<FontFace> chosen;
  // Stops at the first candidate that opens, so later fallbacks are tried only when better matches
  // fail.
  for (int i = 0; i < candidates->nfont && !chosen; ++i) {
    FcPattern* match = candidates->fonts[i];
    FT_Face face = open_outline_face(library, match);
    if (!face) continue;
    chosen = std::make_unique<FontFace>();
    chosen->face = face;
    int slant = FC_SLANT_ROMAN;
    double weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    FcPatternGetDouble(match, FC_WEIGHT, 0, &weight);
    // A missing FC_SLANT counts as roman, so italic is then synthesised; an oblique face counts as
    // slanted.
    chosen->synthetic_italic = italic && slant == FC_SLANT_ROMAN;
    // Bold is synthesised when the request is at least demibold but the face is lighter: OpenType
    // 700 maps to fontconfig 200, and a regular face (80) is below 180, so it gets synthetic bold.
    chosen->synthetic_bold = fc_weight >= FC_WEIGHT_DEMIBOLD && weight < FC_WEIGHT_DEMIBOLD;
  }
  FcFontSetDestroy(candidates);
  return chosen;
}

// The fontconfig family name and weight of a request.
std::tuple<std::string, int, bool> request_key(const std::string& family, int weight,
                                               bool italic) {
  const std::string name = family.empty() ? kDefaultFamily : family;
  // A weight of 0 or less means the default: 700 (bold) for the unnamed default family, 400 for a
  // named one. For example ("", 0) becomes ("sans-serif", 200).
  if (weight <= 0) weight = family.empty() ? 700 : 400;
  if (weight > 1000) weight = 1000;
  return {name, static_cast<int>(FcWeightFromOpenTypeDouble(weight)), italic};
}

}  // namespace

const FontFace* find_face(const std::string& family, int weight, bool italic) {
  FaceCache& c = cache();
  if (!c.tried_library) {
    c.tried_library = true;
    if (FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
  }
  if (!c.library) return nullptr;

  auto key = request_key(family, weight, italic);
  const auto& [name, fc_weight, slanted] = key;
  auto it = c.faces.find(key);
  // Because a null entry is remembered, a request that matched nothing never queries fontconfig
  // again.
  if (it == c.faces.end())  // a failed lookup is remembered too (null entry)
    it = c.faces.emplace(key, match_face(c.library, name, fc_weight, slanted)).first;
  // The pointer stays valid while the cache lives: map nodes do not move, and entries are only
  // added here.
  return it->second.get();
}

OwnFace::~OwnFace() {
  if (face.face) FT_Done_Face(face.face);
  if (library) FT_Done_FreeType(library);
}

// Uses a private FreeType library, not the cached one; on any failure `own` is destroyed and frees
// that library.
std::unique_ptr<OwnFace> open_own_face(const std::string& family, int weight, bool italic) {
  auto own = std::make_unique<OwnFace>();
  if (FT_Init_FreeType(&own->library) != 0) {
    own->library = nullptr;
    return nullptr;
  }
  const auto [name, fc_weight, slanted] = request_key(family, weight, italic);
  std::unique_ptr<FontFace> matched = match_face(own->library, name, fc_weight, slanted);
  if (!matched) return nullptr;
  // The face now belongs to `own`, whose destructor frees it before its own library.
  own->face = *matched;
  return own;
}

}  // namespace vlmr::font
