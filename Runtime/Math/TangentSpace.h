#pragma once
// Per-vertex tangent frames of a triangle mesh from one texture-coordinate set.
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

// Writes one basis per vertex into out, columns tangent (direction of
// increasing U), binormal (increasing V) and the normal as given. Every
// triangle counts equally. Triangles with an index outside [0, vertexCount)
// are skipped with an error. A vertex no usable triangle touches, every vertex
// when there are no triangles, gets the fallback frame built from its normal;
// nothing is written when vertexCount is not positive.
void CreateTangentSpaceTangents(const Vector3f* positions, const Vector2f* uvs, const Vector3f* normals, Matrix3x3f* out,
                                int vertexCount, const int* indices, int triangleCount);
