/// @file VLMR_Collision.h
/// @brief VLMR_Collision: a fixed table of axis-aligned bounding boxes
/// addressed by index, drawn as wire frames for inspection, with point-in-box,
/// first box containing a point, and point-in-sphere tests.
///
/// An index outside 0..MAXBOX is a run-time error: an "Error" box naming it,
/// then exit code 217.
#pragma once
#pragma GCC visibility push(default)  // the names declared here are the library's interface

#include "Velmora.h"

/// The collision unit. Programs write `using namespace VLMR_Collision;`.
namespace VLMR_Collision {

using Velmora::TGLVECTOR;
using Velmora::TGLVERTEX;

/// An axis-aligned box given by two opposite corners.
struct TBOUNDINGBOX {
  TGLVECTOR MIN;  ///< the corner with the smallest coordinates
  TGLVECTOR MAX;  ///< the corner with the largest coordinates
};

/// The highest valid box index.
constexpr int32_t MAXBOX = 2500;

/// The boxes, 0..MAXBOX, all zero at start; each is what was last stored.
extern vlmr::Array<TBOUNDINGBOX, 0, MAXBOX> BBARRAY;

/// Stores box NUM (0..MAXBOX) with MIN (X1, Y1, Z1) and MAX (X2, Y2, Z2); the
/// corners are kept as given, not sorted.
void SETBOUNDINGBOX(float X1, float Y1, float Z1, float X2, float Y2, float Z2, int32_t NUM);
/// Draws every box 0..MAXBOX as a light-blue wire frame with lighting off,
/// through GLVERTEX3F. Leaves lighting enabled and the current colour
/// (9.5, 9.5, 9.5), which OpenGL clamps to white.
void DRAWBOUNDINGBOX();
/// True when POINT lies in box BOX (0..MAXBOX), both bounds included.
bool POINTINSIDEBOX(int32_t BOX, const TGLVECTOR& POINT);
/// Tests boxes 0..MAXBOX (inclusive; the parameter, not the constant) and
/// returns the first containing POINT, or -1.
int32_t COLLISIONBOUNDINGBOX(int32_t MAXBOX, const TGLVECTOR& POINT);
/// True when P lies strictly inside the sphere of centre SPHERE and radius
/// RADIUS. Points whose distance overflows single precision are a run-time
/// error (floating-point overflow).
bool POINTINSIDESPHERE(const TGLVERTEX& P, const TGLVERTEX& SPHERE, float RADIUS);

}  // namespace VLMR_Collision
#pragma GCC visibility pop
