// Immediate mode: glBegin/glEnd and the current vertex attributes. Each
// primitive is assembled, at glEnd, into the batch of triangles, lines or
// points that is drawn in one go once the state changes.
#include <cmath>

#include "layer_state.h"
#include "list_record.h"

namespace vlmr::gl {
namespace {

// GL_POINTS through GL_POLYGON are the values 0 to 9 and GLenum is unsigned, so one upper bound
// suffices.
bool is_primitive(GLenum mode) { return mode <= GL_POLYGON; }

// A batch holds one kind and is drawn in one call, so switching kind draws what is there first;
// the same kind keeps appending.
void to_batch(State& S, BatchKind kind) {
  if (S.batch_kind != kind) {
    S.flush();
    S.batch_kind = kind;
  }
}

bool wide(const State& S) { return std::floor(S.raster.line_width + 0.5f) > 1; }

void emit_line(State& S, const Vertex& a, const Vertex& b) {
  if (!wide(S)) {
    to_batch(S, BatchKind::lines);
    S.batch.push_back(a);
    S.batch.push_back(b);
    return;
  }
  // Two triangles, widened across the line's minor axis by the vertex shader;
  // the last vertex of each is b's, so flat shading takes b's colour.
  to_batch(S, BatchKind::wide_lines);
  // The six entries (end, side) give triangles (a,-1),(a,+1),(b,+1) and (a,-1),(b,+1),(b,-1).
  const Vertex* ends[2] = {&a, &b};
  const int order[6][2] = {{0, -1}, {0, 1}, {1, 1}, {0, -1}, {1, 1}, {1, -1}};
  for (const auto& [end, side] : order) {
    S.batch.push_back(*ends[end]);
    LineCorner c{};
    for (int i = 0; i < 4; ++i) c.other[i] = ends[1 - end]->pos[i];
    c.corner[0] = static_cast<float>(side);
    c.corner[1] = static_cast<float>(end);
    // One corner record for each pushed vertex keeps `corners` index-aligned with `batch`.
    S.corners.push_back(c);
  }
}

void emit_triangle(State& S, const Vertex& a, const Vertex& b, const Vertex& c) {
  to_batch(S, BatchKind::triangles);
  S.batch.push_back(a);
  S.batch.push_back(b);
  S.batch.push_back(c);
}

// Window-space orientation of a polygon, for polygon modes that differ by face.
bool front_facing(const State& S, const Vertex* v, size_t n) {
  // Each vertex goes through projection times modelview and a divide by w (w of 0 replaced by a
  // tiny value) into 2D.
  const Matrix4 mvp = S.projection.back() * S.modelview.back();
  double area = 0;
  std::array<float, 4> prev{};
  std::array<float, 4> first{};
  // The loop runs to n so the last edge closes back on v[0]. The shoelace sum for
  // (0,0),(1,0),(0,1) is 0 + 1 + 0 = 1, positive, so with GL_CCW the triangle is front-facing.
  for (size_t i = 0; i <= n; ++i) {
    const Vertex& x = v[i % n];
    auto c = mvp.apply({x.pos[0], x.pos[1], x.pos[2], x.pos[3]});
    const float w = c[3] != 0 ? c[3] : 1e-20f;
    c = {c[0] / w, c[1] / w, 0, 0};
    if (i == 0) first = c;
    else area += static_cast<double>(prev[0]) * c[1] - static_cast<double>(c[0]) * prev[1];
    prev = c;
  }
  (void)first;
  return (area > 0) == (S.polygon.front_face == GL_CCW);
}

// A polygon (3 or 4 vertices of a triangle or quad, or a whole polygon) in
// the face's polygon mode. `tris` are its triangles, each ending on the
// provoking vertex.
void emit_polygon(State& S, const Vertex* v, size_t n, const std::vector<std::array<int, 3>>& tris) {
  GLenum mode = S.polygon.mode_front;
  // Facing is computed only when needed: when both faces share one mode and it is GL_FILL, ES
  // culls the triangles itself, but ES does not cull lines or points, so those modes must be
  // culled here.
  if (S.polygon.mode_front != S.polygon.mode_back || (mode != GL_FILL && S.polygon.cull)) {
    const bool front = front_facing(S, v, n);
    // GL_FRONT_AND_BACK drops every polygon; otherwise a polygon is dropped when its facing
    // matches cull_face.
    if (S.polygon.cull && (S.polygon.cull_face == GL_FRONT_AND_BACK ||
                           (S.polygon.cull_face == GL_FRONT) == front))
      return;
    mode = front ? S.polygon.mode_front : S.polygon.mode_back;
  }
  if (mode == GL_FILL) {
    for (const auto& t : tris) emit_triangle(S, v[t[0]], v[t[1]], v[t[2]]);
  } else if (mode == GL_LINE) {
    // Each edge once, closing from the last vertex to the first: a quad gives 0-1, 1-2, 2-3, 3-0.
    for (size_t i = 0; i < n; ++i) emit_line(S, v[i], v[(i + 1) % n]);
  } else {
    to_batch(S, BatchKind::points);
    for (size_t i = 0; i < n; ++i) S.batch.push_back(v[i]);
  }
}

}  // namespace

void end_primitive(State& S) {
  const auto& v = S.primitive;
  const size_t n = v.size();
  const bool flat = S.lighting.shade_model == GL_FLAT;
  switch (S.begin_mode) {
    case GL_POINTS:
      to_batch(S, BatchKind::points);
      S.batch.insert(S.batch.end(), v.begin(), v.end());
      break;
    case GL_LINES:
      // A trailing odd vertex is dropped: five vertices make two lines.
      for (size_t i = 0; i + 1 < n; i += 2) emit_line(S, v[i], v[i + 1]);
      break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
      for (size_t i = 0; i + 1 < n; ++i) emit_line(S, v[i], v[i + 1]);
      // Needs three vertices; with two, closing would repeat the only segment.
      if (S.begin_mode == GL_LINE_LOOP && n > 2) emit_line(S, v[n - 1], v[0]);
      break;
    case GL_TRIANGLES:
      // Only whole triangles are drawn: seven vertices make two.
      for (size_t i = 0; i + 2 < n; i += 3) emit_polygon(S, &v[i], 3, {{0, 1, 2}});
      break;
    case GL_TRIANGLE_STRIP:
      for (size_t i = 0; i + 2 < n; ++i) {
        // Odd i swaps the first two vertices to keep one winding: i = 1 gives v2, v1, v3. The last
        // vertex stays v[i + 2].
        const Vertex t[3] = {v[i % 2 ? i + 1 : i], v[i % 2 ? i : i + 1], v[i + 2]};
        emit_polygon(S, t, 3, {{0, 1, 2}});
      }
      break;
    case GL_TRIANGLE_FAN:
      for (size_t i = 1; i + 1 < n; ++i) {
        const Vertex t[3] = {v[0], v[i], v[i + 1]};
        emit_polygon(S, t, 3, {{0, 1, 2}});
      }
      break;
    case GL_QUADS:
      // Split as Mesa splits them: drawn at once, on the diagonal from the
      // first vertex; from a display list (which Mesa compiles to triangles),
      // or shaded flat, on the other, so both triangles end on the fourth.
      for (size_t i = 0; i + 3 < n; i += 4)
        emit_polygon(S, &v[i], 4,
                     flat || S.begin_in_list
                         ? std::vector<std::array<int, 3>>{{0, 1, 3}, {1, 2, 3}}
                         : std::vector<std::array<int, 3>>{{0, 1, 2}, {0, 2, 3}});
      break;
    case GL_QUAD_STRIP:
      for (size_t i = 0; i + 3 < n; i += 2) {
        // Reordered to walk the quad's boundary: i = 0 gives v0, v1, v3, v2, split into (v0, v1,
        // v3) and (v2, v0, v3), both ending on v3.
        const Vertex q[4] = {v[i], v[i + 1], v[i + 3], v[i + 2]};
        emit_polygon(S, q, 4, {{0, 1, 2}, {3, 0, 2}});
      }
      break;
    case GL_POLYGON:
      // Fewer than three vertices draw nothing. Five vertices give (1,2,0), (2,3,0), (3,4,0).
      if (n >= 3) {
        // A fan whose triangles end on the first vertex: GL 1.1 shades a
        // flat polygon with its first vertex's colour.
        std::vector<std::array<int, 3>> tris;
        for (size_t i = 1; i + 1 < n; ++i)
          tris.push_back({static_cast<int>(i), static_cast<int>(i + 1), 0});
        emit_polygon(S, v.data(), n, tris);
      }
      break;
  }
  // Ready for the next glBegin.
  S.primitive.clear();
}

}  // namespace vlmr::gl

using namespace vlmr::gl;

namespace {

void vertex4(float x, float y, float z, float w) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(vertex4(x, y, z, w));
  // No error is recorded; the vertex is simply dropped.
  if (!S.inside_begin) return;  // undefined in GL; nothing is drawn
  // The vertex takes a copy of the current normal, colour and texture coordinate, so later changes
  // do not affect it.
  const auto& c = S.current;
  Vertex v{{x, y, z, w},
           {c.normal[0], c.normal[1], c.normal[2]},
           {c.color[0], c.color[1], c.color[2], c.color[3]},
           {c.texcoord[0], c.texcoord[1], c.texcoord[2], c.texcoord[3]}};
  S.primitive.push_back(v);
}

void color4(float r, float g, float b, float a) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(color4(r, g, b, a));
  // Not clamped here. Colour, normal and texture coordinate setters have no outside-begin check,
  // as GL allows them between glBegin and glEnd.
  S.current.color = {r, g, b, a};
}

void normal3(float x, float y, float z) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(normal3(x, y, z));
  S.current.normal = {x, y, z};
}

void texcoord4(float s, float t, float r, float q) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(texcoord4(s, t, r, q));
  S.current.texcoord = {s, t, r, q};
}

// Maps 0..255 onto 0..1: 255 gives 1.0, 128 about 0.502.
constexpr float ub(GLubyte v) { return v / 255.0f; }

}  // namespace

extern "C" {

void glBegin(GLenum mode) {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glBegin(mode));
  VLMR_OUTSIDE_BEGIN();
  if (!is_primitive(mode)) return S.set_error(GL_INVALID_ENUM);
  S.inside_begin = true;
  // A non-zero call depth means this glBegin runs from a display list; the GL_QUADS split reads
  // this.
  S.begin_in_list = S.call_depth > 0;
  S.begin_mode = mode;
  // Drops any vertices left from an earlier primitive.
  S.primitive.clear();
}

void glEnd() {
  VLMR_STATE_OR_RETURN();
  VLMR_RECORD(glEnd());
  // glEnd without a matching glBegin is an error and assembles nothing.
  if (!S.inside_begin) return S.set_error(GL_INVALID_OPERATION);
  S.inside_begin = false;
  end_primitive(S);
}

void glVertex2f(GLfloat x, GLfloat y) { vertex4(x, y, 0, 1); }
void glVertex2d(GLdouble x, GLdouble y) { vertex4(float(x), float(y), 0, 1); }
void glVertex2i(GLint x, GLint y) { vertex4(float(x), float(y), 0, 1); }
void glVertex2fv(const GLfloat* v) { vertex4(v[0], v[1], 0, 1); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex4(x, y, z, 1); }
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { vertex4(float(x), float(y), float(z), 1); }
void glVertex3i(GLint x, GLint y, GLint z) { vertex4(float(x), float(y), float(z), 1); }
void glVertex3fv(const GLfloat* v) { vertex4(v[0], v[1], v[2], 1); }
void glVertex3dv(const GLdouble* v) { vertex4(float(v[0]), float(v[1]), float(v[2]), 1); }
void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { vertex4(x, y, z, w); }
void glVertex4fv(const GLfloat* v) { vertex4(v[0], v[1], v[2], v[3]); }

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { normal3(x, y, z); }
void glNormal3d(GLdouble x, GLdouble y, GLdouble z) { normal3(float(x), float(y), float(z)); }
void glNormal3fv(const GLfloat* v) { normal3(v[0], v[1], v[2]); }
void glNormal3dv(const GLdouble* v) { normal3(float(v[0]), float(v[1]), float(v[2])); }

void glColor3f(GLfloat r, GLfloat g, GLfloat b) { color4(r, g, b, 1); }
void glColor3d(GLdouble r, GLdouble g, GLdouble b) { color4(float(r), float(g), float(b), 1); }
void glColor3fv(const GLfloat* v) { color4(v[0], v[1], v[2], 1); }
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) { color4(ub(r), ub(g), ub(b), 1); }
void glColor3ubv(const GLubyte* v) { color4(ub(v[0]), ub(v[1]), ub(v[2]), 1); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { color4(r, g, b, a); }
void glColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a) {
  color4(float(r), float(g), float(b), float(a));
}
void glColor4fv(const GLfloat* v) { color4(v[0], v[1], v[2], v[3]); }
void glColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a) {
  color4(ub(r), ub(g), ub(b), ub(a));
}
void glColor4ubv(const GLubyte* v) { color4(ub(v[0]), ub(v[1]), ub(v[2]), ub(v[3])); }

// Missing components default to t = 0, r = 0, q = 1.
void glTexCoord1f(GLfloat s) { texcoord4(s, 0, 0, 1); }
void glTexCoord2f(GLfloat s, GLfloat t) { texcoord4(s, t, 0, 1); }
void glTexCoord2d(GLdouble s, GLdouble t) { texcoord4(float(s), float(t), 0, 1); }
void glTexCoord2fv(const GLfloat* v) { texcoord4(v[0], v[1], 0, 1); }
void glTexCoord3f(GLfloat s, GLfloat t, GLfloat r) { texcoord4(s, t, r, 1); }
void glTexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q) { texcoord4(s, t, r, q); }

// The corners go (x1,y1), (x2,y1), (x2,y2), (x1,y2): counterclockwise when x1 < x2 and y1 < y2, so
// swapped corners flip the facing.
void glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) {
  // Recorded as the calls it makes.
  glBegin(GL_POLYGON);
  glVertex2f(x1, y1);
  glVertex2f(x2, y1);
  glVertex2f(x2, y2);
  glVertex2f(x1, y2);
  glEnd();
}
void glRecti(GLint x1, GLint y1, GLint x2, GLint y2) {
  glRectf(float(x1), float(y1), float(x2), float(y2));
}

}  // extern "C"
