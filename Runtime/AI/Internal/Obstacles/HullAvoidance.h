#pragma once
// Obstacle geometry for navigation: the outline of an oriented box or a
// capsule within a horizontal slab (x and z pairs), the outline pushed out
// by a distance, overlap depths against an upright cylinder and the
// world-axis extents of an obstacle. Pure functions, safe on any thread.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// Room the box-slab functions need for their hull output (points).
const int kMaxBoxHullPoints = 12;

// Writes the clipped points (x, z pairs) of 8 corners (24 floats) within
// [yMin, yMax]; returns their count, at most 32.
int CalculatePointsFromClippedBox(float* points, const float* corners, float yMin, float yMax);
// Monotone-chain hull of count x, z points (sorted in place): clockwise with
// x to the right and z up, starting at the smallest point. Returns its size.
int CalculateConvexHull(float* hull, float* points, int count);
bool CompareVertices(const float* a, const float* b);
// Hull points as (x, yMin, z); at most kMaxBoxHullPoints.
int CalculateClippedBoxConvexHull(float* positions, const float* corners, float yMin, float yMax);
// Hull points (x, z) and each edge moved outwards by the distance (two x, z
// points per edge); 0 when the hull has fewer than 3 points.
int CalculateExpandedClippedBoxConvexHull(float* expandedEdges, float* hull, const float* corners, float yMin, float yMax,
                                          float distance);
bool CircleHullOverlap(float& depth, const float* hull, int hullCount, const float* center, float radius);

// The same on engine arrays: a corner list that is not 8 corners gives no
// points; the hull input may be reordered.
void CalculatePointsFromClippedBox(dynamic_array<Vector2f>& points, const dynamic_array<Vector3f>& corners, float yMin,
                                   float yMax);
void CalculateConvexHull(dynamic_array<Vector2f>& hull, dynamic_array<Vector2f>& points);
bool CircleHullOverlap(float& depth, const dynamic_array<Vector2f>& hull, const Vector2f& center, float radius);

bool AlignedCylinderOverlapsOrientedBox(float& depth, const float* corners, const float* cylinderPosition, float radius,
                                        float yMin, float yMax);
// 0: the capsule misses the slab; 1: a circle (one x, z point); 2: a swept
// circle between two x, z points. The radius is the cross-section's.
int CalculateClippedCapsule(float* points, float& radius, const float* center, const float* halfExtents, const float* axis,
                            float yMin, float yMax);
bool AlignedCylinderOverlapsOrientedCapsule(float& depth, const float* center, const float* halfExtents, const float* axis,
                                            const float* cylinderPosition, float radius, float yMin, float yMax);
void FitCapsuleToExtents(float& radius, float& halfSegment, const float* halfExtents);
void CalcCapsuleWorldExtents(float* out, const float* halfExtents, const float* axisX, const float* axisY);
void CalcBoxWorldExtents(float* out, const float* halfExtents, const float* axisX, const float* axisY, const float* axisZ);
