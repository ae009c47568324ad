#include "Runtime/Math/TangentSpace.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Zero for a direction that has no length (positions that coincide while
// their coordinates do not), so such a triangle adds nothing.
Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0F ? v / length : Vector3f::zero;
}

bool IsVertexIndex(int index, int vertexCount)
{
    return index >= 0 && index < vertexCount;
}
} // namespace

void CreateTangentSpaceTangents(const Vector3f* positions, const Vector2f* uvs, const Vector3f* normals, Matrix3x3f* out,
                                int vertexCount, const int* indices, int triangleCount)
{
    if (vertexCount <= 0)
        return;
    // Without triangles every vertex still gets the fallback frame below.
    if (triangleCount < 0)
        triangleCount = 0;

    Vector3f* tangentSums = (Vector3f*)NORVO_CALLOC(kMemNewDelete, (size_t)vertexCount * 2, sizeof(Vector3f));
    if (tangentSums == nullptr)
        return;
    Vector3f* binormalSums = tangentSums + vertexCount;

    int skippedTriangles = 0;
    for (int triangle = 0; triangle < triangleCount; ++triangle)
    {
        const int i0 = indices[triangle * 3 + 0];
        const int i1 = indices[triangle * 3 + 1];
        const int i2 = indices[triangle * 3 + 2];
        if (!IsVertexIndex(i0, vertexCount) || !IsVertexIndex(i1, vertexCount) || !IsVertexIndex(i2, vertexCount))
        {
            ++skippedTriangles;
            continue;
        }

        const Vector2f& w0 = uvs[i0];
        const Vector2f& w1 = uvs[i1];
        const Vector2f& w2 = uvs[i2];
        const float s1 = w1.x - w0.x;
        const float t1 = w1.y - w0.y;
        const float s2 = w2.x - w0.x;
        const float t2 = w2.y - w0.y;
        const float det = s1 * t2 - t1 * s2;
        if (std::fabs(det) < 0.000001F)
            continue;

        // The triangle's affine map from texture to position space, stepped
        // one unit along U and along V.
        const Vector3f edge1 = positions[i1] - positions[i0];
        const Vector3f edge2 = positions[i2] - positions[i0];
        const float r = 1.0F / det;
        const Vector3f tangent = UnitOrZero((edge1 * t2 - edge2 * t1) * r);
        const Vector3f binormal = UnitOrZero((edge2 * s1 - edge1 * s2) * r);

        tangentSums[i0] += tangent;
        tangentSums[i1] += tangent;
        tangentSums[i2] += tangent;
        binormalSums[i0] += binormal;
        binormalSums[i1] += binormal;
        binormalSums[i2] += binormal;
    }

    for (int v = 0; v < vertexCount; ++v)
    {
        const Vector3f binormal = NormalizeRobust(binormalSums[v]);
        Vector3f tangent = tangentSums[v];
        // No usable U direction: build one from the binormal and the normal.
        if (SqrMagnitude(tangent) < 0.0001F)
            tangent = Cross(binormal, normals[v]);
        tangent = NormalizeRobust(tangent);
        out[v].SetBasis(tangent, binormal, normals[v]);
    }

    NORVO_FREE(kMemNewDelete, tangentSums);

    if (skippedTriangles > 0)
        ErrorString(Format("CreateTangentSpaceTangents: skipped %d of %d triangles with a vertex index outside 0..%d",
                           skippedTriangles, triangleCount, vertexCount - 1));
}
