#pragma once
// Small computational-geometry routines: triangle areas, apparent (screen)
// areas of boxes and triangles, and a one-plane polygon clipper. Where an eye
// is involved it sits at the origin looking along z.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

struct Plane;

// Negative for a triangle that runs counter-clockwise with y up.
float SignedTriangleArea2D(const Vector2f& a, const Vector2f& b, const Vector2f& c);
// The same over the x and y of three points; z is ignored.
float SignedTriangleArea2D(const Vector3f* points);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// Total projected area of the six faces of a box given by its corners in the
// AABB corner order (x and y read): twice the outline's area for a convex box.
float CalculateProjectedBoxArea2D(const Vector3f* corners);

// Radial projection: each point scales by k = cot(fov/2)·scale·0.5 / (|p|·A + B)
// with A = (near + far)/(far − near) and B = 2·near·far/(far − near), so it
// shrinks with its distance from the eye rather than with its depth. The angle
// forms take the field of view in degrees; the "2" forms take A, B and the
// numerator precomputed.
float CalculateBoxAreaRadialFrustum(const Vector3f* corners, float fovDegrees, float nearDistance, float farDistance, float scale);
float CalculateBoxAreaRadialFrustum2(const Vector3f* corners, float depthFactor, float depthOffset, float numerator);
float CalculateTriangleAreaRadialFrustum(const Vector3f* vertices, float fovDegrees, float nearDistance, float farDistance, float scale);
float CalculateTriangleAreaRadialFrustum2(const Vector3f* vertices, float depthFactor, float depthOffset, float numerator);

// An orientation-free estimate of a triangle's apparent area seen from eye:
// area · sin(fov/2)² · c · d · |cos θ| / distance, θ between the triangle's
// normal and the direction to the eye. A degenerate triangle gives 0.
float CalculateTriangleAreaRotationless(const Vector3f* vertices, float fovDegrees, float c, float d, const Vector3f& eye);

// Keeps the part of the polygon on the plane's positive side. Vertices within
// ±kClipPlaneTolerance of the plane count as on it: they are kept and never
// split an edge. scratch holds one entry per input vertex. out must hold
// count + count / 2 vertices (count + 1 suffice for a convex polygon).
// Returns the number of output vertices; 0 when nothing is in front.
int ClipPolygonAgainstPlane(int count, const Vector3f* vertices, const Plane& plane, signed char* scratch, Vector3f* out);

const float kClipPlaneTolerance = 0.001F;
