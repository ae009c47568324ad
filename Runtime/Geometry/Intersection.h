#pragma once
// Pairwise intersection tests between primitives. Strict tests count touching
// shapes as apart, the Inclusive ones as intersecting; output pointers must
// be valid and are written only where a comment says so.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/Sphere.h"
// The tests against whole plane sets.
#include "Runtime/Geometry/PlaneCulling.h"

// Both faces; edges, vertices and t = 0 hit. t in multiples of the direction.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outT);

// Unit direction expected; a tangent ray hits. t0 is negative from inside.
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere);
bool IntersectRaySphere(const Ray& ray, const Sphere& sphere, float* outT0, float* outT1);

// Slab test; tEnter is negative from inside. Outputs written on a hit only.
bool IntersectRayAABB(const Ray& ray, const AABB& box);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outTEnter);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outTEnter, float* outTExit);

// A hit strictly in front of the origin. t is written whenever the ray is not
// parallel to the plane, so a ray starting on the plane gives false, t = 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT);
// The segment crosses or touches the plane; the point is written on true.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint);

bool IntersectSphereSphere(const Sphere& a, const Sphere& b);
bool IntersectSphereSphereInclusive(const Sphere& a, const Sphere& b);

// Centre/extent boxes: strict and inclusive.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
// Corner boxes: inclusive, so touching boxes overlap in a flat box.
bool IntersectAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectionAABBAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB* outOverlap);

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
bool IntersectAABBSphereInclusive(const AABB& box, const Sphere& sphere);

// Inclusive.
bool IntersectSphereTriangle(const Sphere& sphere, const Vector3f& a, const Vector3f& b, const Vector3f& c);
// Squared distance from the point to the triangle's closest point. A
// degenerate (collinear) triangle gives the largest finite float.
float CalculateSqrDistancePointTriangle(const Vector3f& point, const Vector3f& a, const Vector3f& b, const Vector3f& c);

// True when the triangles meet. *outCoplanar is true only when they lie in one
// plane; for crossing triangles the shared segment goes to the two points,
// which coplanar and separate pairs leave unwritten.
bool IntersectTriTri(const Vector3f& a0, const Vector3f& a1, const Vector3f& a2,
                     const Vector3f& b0, const Vector3f& b1, const Vector3f& b2,
                     Vector3f* outSegmentStart, Vector3f* outSegmentEnd, bool* outCoplanar);
