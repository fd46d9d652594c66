// Glyph geometry for display lists (see glyph_tessellate.h).
#include "glyph_tessellate.h"

#include <cmath>
#include <utility>

namespace vlmr::font {
namespace {

// Side-wall corners sharper than this (cosine of the angle between the two
// edges' normals) get a crease: each edge keeps its own normal there. Gentler
// turns, such as the steps of a flattened curve, share an averaged normal so
// that curved walls shade smoothly.
constexpr double kSmoothCos = 0.8;

Vec2 unit(Vec2 v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y);
  return len > 0 ? Vec2{v.x / len, v.y / len} : Vec2{};
}

template <class F>
_GLUfuncptr callback(F* f) {
  return reinterpret_cast<_GLUfuncptr>(f);
}

}  // namespace

GlyphTessellator::GlyphTessellator() : tess_(gluNewTess()) {
  if (!tess_) return;
  gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, callback(&on_begin));
  gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, callback(&on_vertex));
  gluTessCallback(tess_, GLU_TESS_END_DATA, callback(&on_end));
  gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, callback(&on_combine));
  // With an edge-flag callback the tessellator gives separate triangles only,
  // never fans or strips: one list of them serves both faces.
  gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, callback(&on_edge_flag));
  gluTessNormal(tess_, 0, 0, 1);
}

GlyphTessellator::~GlyphTessellator() {
  if (tess_) gluDeleteTess(tess_);
}

void GlyphTessellator::fill(const GlyphShape& shape, const std::vector<Vec2>& triangles,
                            double extrusion) {
  if (shape.contours.empty()) return;
  face(triangles, 0, false);
  if (extrusion > 0) {
    face(triangles, -extrusion, true);
    walls(shape, extrusion);
  }
}

void GlyphTessellator::outline(const GlyphShape& shape) {
  for (const auto& contour : shape.contours) {
    glBegin(GL_LINE_LOOP);
    for (const Vec2& p : contour) glVertex3d(p.x, p.y, 0);
    glEnd();
  }
}

// The shape is tessellated once; the back face reuses the triangles with their
// winding reversed.
std::vector<Vec2> GlyphTessellator::triangulate(const GlyphShape& shape) {
  if (shape.contours.empty()) return {};
  gluTessProperty(tess_, GLU_TESS_WINDING_RULE,
                  shape.even_odd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  points_.clear();
  triangles_.clear();
  gluTessBeginPolygon(tess_, this);
  for (const auto& contour : shape.contours) {
    gluTessBeginContour(tess_);
    for (const Vec2& p : contour) {
      GLdouble* v = points_.emplace_back(std::array<GLdouble, 3>{p.x, p.y, 0}).data();
      gluTessVertex(tess_, v, v);
    }
    gluTessEndContour(tess_);
  }
  gluTessEndPolygon(tess_);
  // A tessellator error may cut a triangle short: drop its points.
  triangles_.resize(triangles_.size() - triangles_.size() % 3);
  return std::move(triangles_);
}

// The triangles at depth z, facing +z, or -z (winding reversed) for the back.
void GlyphTessellator::face(const std::vector<Vec2>& triangles, double z, bool facing_back) {
  if (triangles.empty()) return;
  glNormal3d(0, 0, facing_back ? -1 : 1);
  glBegin(GL_TRIANGLES);
  for (size_t i = 0; i < triangles.size(); i += 3) {
    const Vec2& a = triangles[i];
    const Vec2& b = triangles[facing_back ? i + 2 : i + 1];
    const Vec2& c = triangles[facing_back ? i + 1 : i + 2];
    glVertex3d(a.x, a.y, z);
    glVertex3d(b.x, b.y, z);
    glVertex3d(c.x, c.y, z);
  }
  glEnd();
}

// One quad strip per contour joining its points at z = 0 and z = -extrusion.
// The vertex order makes each quad counter-clockwise seen from outside, the
// same side its normal points to.
void GlyphTessellator::walls(const GlyphShape& shape, double extrusion) {
  const double zf = 0, zb = -extrusion;
  const double first_z = shape.fill_on_right ? zb : zf;
  const double second_z = shape.fill_on_right ? zf : zb;
  for (const auto& c : shape.contours) {
    const size_t n = c.size();
    // normals[i]: outward normal of the edge from point i to point i+1.
    std::vector<Vec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
      const Vec2 d = unit({c[(i + 1) % n].x - c[i].x, c[(i + 1) % n].y - c[i].y});
      normals[i] = shape.fill_on_right ? Vec2{-d.y, d.x} : Vec2{d.y, -d.x};
    }
    auto pair = [&](const Vec2& p, Vec2 normal) {
      glNormal3d(normal.x, normal.y, 0);
      glVertex3d(p.x, p.y, first_z);
      glVertex3d(p.x, p.y, second_z);
    };
    glBegin(GL_QUAD_STRIP);
    for (size_t i = 0; i <= n; ++i) {
      const Vec2& p = c[i % n];
      const Vec2 in = normals[(i + n - 1) % n], out = normals[i % n];
      if (in.x * out.x + in.y * out.y >= kSmoothCos) {
        pair(p, unit({in.x + out.x, in.y + out.y}));
      } else {
        if (i > 0) pair(p, in);
        if (i < n) pair(p, out);
      }
    }
    glEnd();
  }
}

void GlyphTessellator::on_begin(GLenum, void*) {}

void GlyphTessellator::on_vertex(void* vertex, void* self) {
  const auto* v = static_cast<const GLdouble*>(vertex);
  static_cast<GlyphTessellator*>(self)->triangles_.push_back({v[0], v[1]});
}

void GlyphTessellator::on_end(void*) {}

void GlyphTessellator::on_edge_flag(GLboolean, void*) {}

// Where contours cross, the tessellator needs a new vertex; it lives in
// points_ until the next face.
void GlyphTessellator::on_combine(GLdouble coords[3], void*[4], GLfloat[4], void** out,
                                  void* self) {
  auto& points = static_cast<GlyphTessellator*>(self)->points_;
  *out = points.emplace_back(std::array<GLdouble, 3>{coords[0], coords[1], coords[2]}).data();
}

}  // namespace vlmr::font
