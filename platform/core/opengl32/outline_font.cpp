// Display lists of 3D glyph outlines (see outline_font.h).
#include "outline_font.h"

#include "font_face.h"
#include "glyph_outline.h"
#include "glyph_tessellate.h"

#include FT_TRUETYPE_TABLES_H

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <numbers>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vlmr::font {
namespace {

constexpr char32_t kUndefined = 0xFFFFFFFF;

// Windows-1252 bytes 0x80..0x9F as Unicode; the rest of the code page is
// Latin-1, whose bytes equal their code points.
constexpr char32_t kCp1252High[32] = {
    0x20AC, kUndefined, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

char32_t to_unicode(uint32_t c) {
  return (c >= 0x80 && c <= 0x9F) ? kCp1252High[c - 0x80] : c;
}

// The x-y transform applied to every glyph: a slant when the face has no
// italic of its own, then the turn by the escapement (tenths of a degree,
// counter-clockwise).
struct Affine {
  double xx = 1, xy = 0, yx = 0, yy = 1;
  Vec2 operator()(Vec2 p) const { return {xx * p.x + xy * p.y, yx * p.x + yy * p.y}; }
};

Affine glyph_transform(const Font& font, const FontFace& face) {
  const double shear = face.synthetic_italic ? 0.2 : 0;
  const double angle = font.escapement / 10.0 * std::numbers::pi / 180;
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, c * shear - s, s, s * shear + c};
}

// A bar across the glyph's advance, wound like the glyph's own contours so it
// fills the same way.
void add_bar(GlyphShape& shape, double bottom, double top) {
  const double right = shape.advance;
  if (shape.fill_on_right)
    shape.contours.push_back({{0, bottom}, {0, top}, {right, top}, {right, bottom}});
  else
    shape.contours.push_back({{0, bottom}, {right, bottom}, {right, top}, {0, top}});
}

void add_decorations(const Font& font, FT_Face face, GlyphShape& shape) {
  if (shape.advance <= 0) return;
  const double units = face->units_per_EM;
  if (font.underline) {
    double center = -0.075, thickness = 0.05;
    if (face->underline_thickness > 0) {
      center = face->underline_position / units;
      thickness = face->underline_thickness / units;
    }
    add_bar(shape, center - thickness / 2, center + thickness / 2);
  }
  if (font.strike_out) {
    double top = 0.3, thickness = 0.05;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->yStrikeoutSize > 0) {
      top = os2->yStrikeoutPosition / units;
      thickness = os2->yStrikeoutSize / units;
    }
    add_bar(shape, top - thickness, top);
  }
}

// The shape of one character: control characters (below 32) are empty and do
// not advance; a character the face lacks advances like the face's missing
// glyph but draws nothing.
GlyphShape character_shape(const Font& font, const FontFace& face, uint32_t code,
                           double deviation) {
  GlyphShape shape;
  if (code < 32) return shape;
  const char32_t u = to_unicode(code);
  const FT_UInt index = u == kUndefined ? 0 : FT_Get_Char_Index(face.face, u);
  if (!load_glyph_shape(face.face, index, deviation, face.synthetic_bold, shape))
    shape = GlyphShape{};
  if (index == 0) shape.contours.clear();
  add_decorations(font, face.face, shape);
  return shape;
}

GLYPHMETRICSFLOAT measure(const GlyphShape& shape, Vec2 advance) {
  GLYPHMETRICSFLOAT m{};
  m.gmfCellIncX = static_cast<FLOAT>(advance.x);
  m.gmfCellIncY = static_cast<FLOAT>(advance.y);
  if (shape.contours.empty()) return m;
  Vec2 lo = shape.contours[0][0], hi = lo;
  for (const auto& contour : shape.contours)
    for (const Vec2& p : contour) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  m.gmfBlackBoxX = static_cast<FLOAT>(hi.x - lo.x);
  m.gmfBlackBoxY = static_cast<FLOAT>(hi.y - lo.y);
  m.gmfptGlyphOrigin = {static_cast<FLOAT>(lo.x), static_cast<FLOAT>(hi.y)};
  return m;
}

std::mutex font_mutex;  // guards the face cache and the faces' glyph slots

// One character ready for its list: its shape in place, its metrics and, for
// the filled formats, its triangles. Making it calls no OpenGL.
struct PreparedGlyph {
  GlyphShape shape;
  GLYPHMETRICSFLOAT metrics{};
  std::vector<Vec2> triangles;
};

// Character `code` of `font` in `face`, made with `tessellator`.
PreparedGlyph prepare_glyph(const Font& font, const FontFace& face, const Affine& transform,
                            GlyphTessellator& tessellator, uint32_t code, double deviation) {
  PreparedGlyph g;
  g.shape = character_shape(font, face, code, deviation);
  for (auto& contour : g.shape.contours)
    for (Vec2& p : contour) p = transform(p);
  g.metrics = measure(g.shape, transform({g.shape.advance, 0}));
  g.triangles = tessellator.triangulate(g.shape);
  return g;
}

// Compiles list `list` from a prepared character.
void compile_glyph(const PreparedGlyph& g, GLuint list, float extrusion, int format) {
  glNewList(list, GL_COMPILE);
  if (format == WGL_FONT_LINES)
    GlyphTessellator::outline(g.shape);
  else
    GlyphTessellator::fill(g.shape, g.triangles, extrusion);
  glTranslatef(g.metrics.gmfCellIncX, g.metrics.gmfCellIncY, 0);
  glEndList();
}

// The default face's outlines (bold sans, characters 0..254, the default
// flattening), made ahead on a thread of their own while the program is still
// starting its display and context, which takes far longer. The first request
// for exactly those glyphs takes them instead of making them again; any other
// request, or one made before the work was started, builds its own. The work
// uses a face and a tessellator of its own and shares nothing with the caller
// until it hands its glyphs over.
class DefaultOutlines {
 public:
  static DefaultOutlines& instance() {
    static DefaultOutlines* outlines = new DefaultOutlines;  // outlives every exit handler
    return *outlines;
  }

  void start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    started_ = true;
    state_ = State::running;
    // A process that exits meanwhile does not wait for the work: exit never
    // waits for a thread. The work touches only what it made itself and this
    // instance, which is never destroyed, so it may simply stop with the
    // process. A forked child, which has no such thread, forgets it.
    pthread_atfork([] { instance().mutex_.lock(); }, [] { instance().mutex_.unlock(); },
                   [] {
                     DefaultOutlines& self = instance();
                     if (self.state_ == State::running) self.state_ = State::idle;
                     self.mutex_.unlock();
                   });
    try {
      std::thread([this] { work(); }).detach();
    } catch (const std::system_error&) {
      state_ = State::idle;  // no thread to be had: requests build their own
    }
  }

  // The prepared glyphs when the request is theirs (waiting for the work if it
  // is still running); nothing otherwise.
  std::optional<std::vector<PreparedGlyph>> take(const Font& font, DWORD first, DWORD count,
                                                 float deviation) {
    if (!is_default_request(font, first, count, deviation)) return std::nullopt;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return state_ != State::running; });
    if (state_ != State::done) return std::nullopt;
    state_ = State::idle;  // handed over once
    if (!glyphs_) return std::nullopt;
    std::vector<PreparedGlyph> all = std::move(*glyphs_);
    glyphs_.reset();
    return std::vector<PreparedGlyph>(std::make_move_iterator(all.begin() + first),
                                      std::make_move_iterator(all.begin() + first + count));
  }

 private:
  static constexpr DWORD kCount = 255;  // characters 0..254

  enum class State { idle, running, done };

  static bool is_default_request(const Font& font, DWORD first, DWORD count, float deviation) {
    return font.face.empty() && (font.weight == FW_BOLD || font.weight <= 0) && !font.italic &&
           !font.underline && !font.strike_out && font.escapement == 0 && deviation == 0 &&
           uint64_t(first) + count <= kCount;
  }

  void work() {
    std::optional<std::vector<PreparedGlyph>> glyphs;
    Font font;
    font.weight = FW_BOLD;
    GlyphTessellator tessellator;
    if (auto own = open_own_face(font.face, font.weight, font.italic); own && tessellator.ok()) {
      const Affine transform = glyph_transform(font, own->face);
      glyphs.emplace();
      for (uint32_t code = 0; code < kCount; ++code)
        glyphs->push_back(prepare_glyph(font, own->face, transform, tessellator, code, 0));
    }
    std::lock_guard lock(mutex_);
    if (state_ != State::running) return;
    glyphs_ = std::move(glyphs);
    state_ = State::done;
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  State state_ = State::idle;
  bool started_ = false;
  std::optional<std::vector<PreparedGlyph>> glyphs_;
};

}  // namespace

void prepare_default_outlines() { DefaultOutlines::instance().start(); }

bool build_outline_lists(const Font& font, DWORD first, DWORD count, DWORD listBase,
                         float deviation, float extrusion, int format,
                         GLYPHMETRICSFLOAT* metrics) {
  if (format != WGL_FONT_LINES && format != WGL_FONT_POLYGONS) return false;
  if (!(deviation >= 0) || !(extrusion >= 0) || !std::isfinite(deviation) ||
      !std::isfinite(extrusion))
    return false;
  // List 0 does not exist, list names must not wrap, nor may the characters.
  if (listBase == 0 || uint64_t(listBase) + count > 0x100000000ull ||
      uint64_t(first) + count > 0x100000000ull)
    return false;
  GLint compiling = 0;
  glGetIntegerv(GL_LIST_INDEX, &compiling);
  if (compiling != 0) return false;  // lists cannot nest

  if (auto glyphs = DefaultOutlines::instance().take(font, first, count, deviation)) {
    for (DWORD i = 0; i < count; ++i) {
      if (metrics) metrics[i] = (*glyphs)[i].metrics;
      compile_glyph((*glyphs)[i], listBase + i, extrusion, format);
    }
    return true;
  }

  std::lock_guard lock(font_mutex);
  const FontFace* face = find_face(font.face, font.weight, font.italic);
  if (!face) return false;
  GlyphTessellator tessellator;
  if (!tessellator.ok()) return false;
  const Affine transform = glyph_transform(font, *face);
  for (DWORD i = 0; i < count; ++i) {
    const PreparedGlyph g = prepare_glyph(font, *face, transform, tessellator, first + i, deviation);
    if (metrics) metrics[i] = g.metrics;
    compile_glyph(g, listBase + i, extrusion, format);
  }
  return true;
}

}  // namespace vlmr::font
