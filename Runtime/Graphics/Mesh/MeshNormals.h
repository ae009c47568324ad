#pragma once
// Smooth vertex normals and surface area over indexed triangle lists.
#include "Runtime/Graphics/Mesh/StrideIterator.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// Each normal is the normalised sum of the unnormalised face normals around
// its vertex, so larger triangles weigh more; unused vertices get (0, 0, 0).
// A triangle naming a vertex at or beyond vertexCount is skipped.
void CalculateNormals(StrideIterator<Vector3f> positions, const unsigned int* indices, int vertexCount, int triangleCount,
                      StrideIterator<Vector3f> normals);

// Transforms vertices in place as points, then sums the areas of the whole
// triangles; triangles naming a missing vertex add nothing.
float CalculateSurfaceArea(const Matrix4x4f& transform, const dynamic_array<unsigned int>& indices,
                           dynamic_array<Vector3f>& vertices);
