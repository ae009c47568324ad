#pragma once
// Carve hulls: an obstacle as a convex volume of planes (normals out) that
// holds it widened sideways by the agent radius and reaching below it by
// the agent height, relative to an origin; the plane split that clips
// polygons against hulls; and a wire drawing of a hull. Pure functions,
// safe on any thread.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Utilities/dynamic_array.h"

struct NavMeshCarveData;

// False (and an empty hull) when the outline collapses below 3 points.
bool CalculateBoxHull(dynamic_array<Plane>& hull, const NavMeshCarveData& carve, const Vector3f& origin, float height,
                      float radius);
bool CalculateCapsuleHull(dynamic_array<Plane>& hull, const NavMeshCarveData& carve, const Vector3f& origin,
                          float height, float radius);
// Points relative to the origin.
bool CalculateCarveHullFromPoints(dynamic_array<Plane>& hull, const NavMeshCarveData& carve, const Vector3f& origin,
                                  float height, float radius, const Vector3f* points, int count);
// A closed outline of x, z pairs: points nearer than the tolerance to the
// segment joining their neighbours go, never below 2 points.
void SimplifyPolyline(dynamic_array<float>& outline, float tolerance);
// -1: wholly inside (out untouched); 1: wholly outside (out untouched);
// 0: out holds the inside part.
int SplitPolyByPlane(dynamic_array<Vector3f>& out, const dynamic_array<Vector3f>& polygon, const Plane& plane);
// Line segments (point pairs) outlining each hull face.
void CalculateHullWireMesh(dynamic_array<Vector3f>& lines, const NavMeshCarveData& carve, float height, float radius);
