// The matrix products of GL 1.1 (glRotate, glOrtho, glFrustum ...).
#include "matrix4.h"

#include <cmath>

namespace vlmr::gl {

// Listed column by column; the identity reads the same either way.
Matrix4 Matrix4::identity() {
  return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// Column 3, rows 0 to 2, holds the offset, so apply adds x*w, y*w and z*w, and a w of 0 ignores
// it.
Matrix4 Matrix4::translation(float x, float y, float z) {
  Matrix4 r = identity();
  r.m[12] = x;
  r.m[13] = y;
  r.m[14] = z;
  return r;
}

Matrix4 Matrix4::scaling(float x, float y, float z) {
  Matrix4 r = identity();
  r.m[0] = x;
  r.m[5] = y;
  r.m[10] = z;
  return r;
}

// A zero-length axis gives the identity; otherwise the axis is normalised before the rotation is
// built.
Matrix4 Matrix4::rotation(float degrees, float x, float y, float z) {
  Matrix4 r = identity();
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length == 0) return r;
  x /= length;
  y /= length;
  z /= length;
  const float radians = degrees * static_cast<float>(M_PI / 180.0);
  float s = std::sin(radians), c = std::cos(radians);
  // Quarter turns are exact, so axis-aligned scenes keep their pixels.
  if (std::fmod(std::fabs(degrees), 90.0f) == 0) {
    // At a multiple of 90 degrees, sin and cos are rounded to -1, 0 or 1. For 90 degrees about z
    // this gives m[0] = 0, m[1] = 1 and m[4] = -1, so x maps exactly to y.
    s = std::round(s);
    c = std::round(c);
  }
  // t = 1 - c scales the axis outer-product part of the rotation.
  const float t = 1 - c;
  r.m[0] = x * x * t + c;
  r.m[1] = y * x * t + z * s;
  r.m[2] = x * z * t - y * s;
  r.m[4] = x * y * t - z * s;
  r.m[5] = y * y * t + c;
  r.m[6] = y * z * t + x * s;
  r.m[8] = x * z * t + y * s;
  r.m[9] = y * z * t - x * s;
  r.m[10] = z * z * t + c;
  return r;
}

// Maps [l, r] to [-1, 1]: with l = 0 and r = 2, m[0] = 1 and m[12] = -1, so x = 0 goes to -1 and x
// = 2 to 1. Depth is negated, so the near plane at z = -n maps to -1.
Matrix4 Matrix4::ortho(double l, double r, double b, double t, double n, double f) {
  Matrix4 o = identity();
  o.m[0] = static_cast<float>(2 / (r - l));
  o.m[5] = static_cast<float>(2 / (t - b));
  o.m[10] = static_cast<float>(-2 / (f - n));
  o.m[12] = static_cast<float>(-(r + l) / (r - l));
  o.m[13] = static_cast<float>(-(t + b) / (t - b));
  o.m[14] = static_cast<float>(-(f + n) / (f - n));
  return o;
}

// Starts from all zeros, and m[11] = -1 copies -z into w for the divide. With n = 1 and f = 3,
// m[10] = -2 and m[14] = -3, so z = -1 gives -1/1 = -1 and z = -3 gives 3/3 = 1.
Matrix4 Matrix4::frustum(double l, double r, double b, double t, double n, double f) {
  Matrix4 o{};
  o.m[0] = static_cast<float>(2 * n / (r - l));
  o.m[5] = static_cast<float>(2 * n / (t - b));
  o.m[8] = static_cast<float>((r + l) / (r - l));
  o.m[9] = static_cast<float>((t + b) / (t - b));
  o.m[10] = static_cast<float>(-(f + n) / (f - n));
  o.m[11] = -1;
  o.m[14] = static_cast<float>(-2 * f * n / (f - n));
  return o;
}

// Computes this * b in column-major terms: result(row, col) sums this(row, k) * b(k, col), reading
// this's row through m[k * 4 + row].
Matrix4 Matrix4::operator*(const Matrix4& b) const {
  Matrix4 r{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * b.m[col * 4 + k];
      r.m[col * 4 + row] = sum;
    }
  return r;
}

// Matrix times column vector: each output row sums that row's entry from each column times the
// matching component of v.
std::array<float, 4> Matrix4::apply(const std::array<float, 4>& v) const {
  std::array<float, 4> r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
  return r;
}

// Returns the adjugate divided by the determinant. The determinant expands a[0] to a[3], column 0,
// against the cofactors already held in inv.
Matrix4 Matrix4::inverse() const {
  // Cofactors in double, so nearly singular matrices keep their digits.
  const auto& a = m;
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exactly zero determinant returns the identity; a nearly singular matrix is still
  // divided through.
  if (det == 0) return identity();
  Matrix4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

std::array<float, 9> Matrix4::normal_matrix() const {
  // A singular matrix gets the identity from inverse, so its normals pass through unchanged.
  const Matrix4 inv = inverse();
  // Column-major 3x3 of the inverse's transpose.
  return {inv(0, 0), inv(0, 1), inv(0, 2), inv(1, 0), inv(1, 1), inv(1, 2),
          inv(2, 0), inv(2, 1), inv(2, 2)};
}

}  // namespace vlmr::gl
