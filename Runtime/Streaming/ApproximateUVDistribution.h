#pragma once
// How much world surface a mesh spreads over one unit of texture space: a
// robust ratio of triangle areas, for texture streaming.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"

class Mesh;

// transform may be null (the mesh's own space); uvSet is 0..3.
float ApproximateUVDistribution(const Matrix4x4f* transform, const Mesh& mesh, const Vector2f& uvScale, float minUVArea, int uvSet);
float ApproximateUVDistribution(const Mesh& mesh, int uvSet);
// The squared volume scale of the transform.
float GetDefaultMetric(const Matrix4x4f* transform);
// The largest (world length / UV length)^2 of the three edges; edges shorter
// than 0.001 on either side count 0. The last two parameters are unused.
float EvalTriUVUsingEdgeLen(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector2f& uv0, const Vector2f& uv1,
                            const Vector2f& uv2, float unused0, float unused1);
