#pragma once
// Cameras and lights as point sets and bounds, for shadow mapping and light
// culling: frustum corners and depth slices, the focused hull of a
// directional light, spheres around frusta, a light volume's screen
// rectangle and a spot light's bounding points.
//
// Frustum points are eight corners in the MinMaxAABB corner order: 0-3 the
// near face at device (−1, −1), (+1, −1), (+1, +1), (−1, +1), 4-7 the far
// face in the same order.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct Plane;
class MinMaxAABB;

// The apex (light position), then the square bounding the cone at the range
// in the order (−, −), (+, −), (+, +), (−, +) of the light's x and y.
struct SpotLightBounds
{
    Vector3f points[5];
};

// Working capacities. Real frusta and light volumes stay far below them; past
// them the extra polygons, vertices and crossings are dropped.
const int kHullBoundsMaxPolygons = 64;
const int kHullBoundsMaxVertices = 128;
const int kHullBoundsMaxCrossings = 128;
const int kFocusedHullMaxVertices = 256;
const int kFocusedHullMaxPolygons = 128;
// The crossing count is 8-bit, so 255 of the 256 slots are usable.
const int kFocusedHullMaxCrossings = 255;

// Corners from a clip-to-world matrix (the inverse of world-to-clip); a
// corner whose w vanishes becomes (0, 0, 0).
void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f* frustum);
// The slice between two fractions of the near-to-far distance; fractions
// outside 0..1 extrapolate.
void GetFrustumPortion(const Vector3f* frustum, float nearFraction, float farFraction, Vector3f* portion);

// Clips one polygon to the plane's positive side (on the plane counts as in
// front). The output starts with the vertex after vertex 0. Crossing points
// are also appended to the crossing list, whose count is read and increased,
// so several calls can collect into one list. Counts stay within 8 bits: past
// 255 output vertices or crossings the rest are dropped. out must hold
// min(255, count + count / 2) vertices, crossings crossingCount + count
// (capped at 255). True when something is left.
bool ClipPolysByPlane(uint8_t count, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* out,
                      uint8_t& crossingCount, Vector3f* crossings);

// Grows bounds (not reset first) by the projections through worldToClip of
// the polygons (counts[k] vertices each) clipped by the plane, then clamps x
// and y to −1..+1. With a camera-facing near plane this is the screen
// rectangle of a light volume.
void CalcHullBounds(const Vector3f* vertices, const uint8_t* counts, uint8_t polygonCount, const Plane& plane,
                    const Matrix4x4f& worldToClip, MinMaxAABB& bounds);

// Appends the points of the part of the frustum inside the scene bounds, each
// followed by its extension toward the light to the edge of the scene bounds.
// Appends nothing when the frustum misses the bounds.
void CalculateFocusedLightHull(const Vector3f* frustum, const Vector3f& lightDirection, const MinMaxAABB& sceneBounds,
                               dynamic_array<Vector3f>& points);

void CalculateBoundingSphereFromFrustumPoints(const Vector3f* frustum, Vector3f& center, float& radius);
// Coplanar points give non-finite results.
void CalculateSphereFrom4Points(const Vector3f* points, Vector3f& center, float& radius);

void CalculateSpotLightBounds(float range, float cotanHalfSpotAngle, const Matrix4x4f& lightToWorld, SpotLightBounds& bounds);
