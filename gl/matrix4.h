// A 4x4 matrix in GL's column-major order, with the products GL 1.1 builds.
#pragma once

#include <array>

namespace vlmr::gl {

struct Matrix4 {
  std::array<float, 16> m;  // column-major: m[column * 4 + row]

  static Matrix4 identity();
  static Matrix4 translation(float x, float y, float z);
  static Matrix4 scaling(float x, float y, float z);
  static Matrix4 rotation(float degrees, float x, float y, float z);
  static Matrix4 ortho(double l, double r, double b, double t, double n, double f);
  static Matrix4 frustum(double l, double r, double b, double t, double n, double f);

  float operator()(int row, int column) const { return m[column * 4 + row]; }
  Matrix4 operator*(const Matrix4& b) const;
  std::array<float, 4> apply(const std::array<float, 4>& v) const;
  // The inverse (identity when singular) and its upper 3x3, transposed: the
  // matrix that carries normals into eye space.
  Matrix4 inverse() const;
  std::array<float, 9> normal_matrix() const;
};

}  // namespace vlmr::gl
