/*
 * Builds smooth vertex normals and sums triangle areas for indexed triangle lists. Both functions
 * rest on FaceNormal, whose result is twice as long as the triangle's area: normals add it up
 * unscaled, and the surface area takes half its length.
 */
#include "Runtime/Graphics/Mesh/MeshNormals.h"

#include <cmath>

namespace
{
    // Steps in bytes from the iterator's start, so vertices may be interleaved with other data and
    // the iterator itself does not move.
    const Vector3f& At(const StrideIterator<Vector3f>& base, unsigned int index)
    {
        return *reinterpret_cast<const Vector3f*>(static_cast<const uint8_t*>(base.GetPointer()) + size_t(index) * base.GetStride());
    }

    Vector3f& MutableAt(const StrideIterator<Vector3f>& base, unsigned int index)
    {
        return const_cast<Vector3f&>(At(base, index));
    }

    // Cross product of the edges from p0 to p1 and from p0 to p2. Swapping two corners flips its
    // direction, and corners on one line give zero.
    Vector3f FaceNormal(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
    {
        return Vector3f((p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y),
                        (p1.z - p0.z) * (p2.x - p0.x) - (p2.z - p0.z) * (p1.x - p0.x),
                        (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x));
    }
}

void CalculateNormals(StrideIterator<Vector3f> positions, const unsigned int* indices, int vertexCount, int triangleCount,
                      StrideIterator<Vector3f> normals)
{
    // Face normals are added onto these values, so old contents have to be cleared first.
    for (int v = 0; v < vertexCount; ++v)
        MutableAt(normals, v) = Vector3f(0, 0, 0);
    // A negative count becomes zero here; cast directly, it would turn into a huge limit and let
    // indices through.
    const unsigned int count = vertexCount > 0 ? unsigned(vertexCount) : 0u;
    for (int t = 0; t < triangleCount; ++t)
    {
        const unsigned int* tri = indices + 3 * t;
        if (tri[0] >= count || tri[1] >= count || tri[2] >= count)
            continue;
        Vector3f f = FaceNormal(At(positions, tri[0]), At(positions, tri[1]), At(positions, tri[2]));
        for (int k = 0; k < 3; ++k)
        {
            Vector3f& n = MutableAt(normals, tri[k]);
            n = Vector3f(n.x + f.x, n.y + f.y, n.z + f.z);
        }
    }
    for (int v = 0; v < vertexCount; ++v)
    {
        Vector3f& n = MutableAt(normals, v);
        float s = (n.x * n.x + n.y * n.y) + n.z * n.z;
        // A zero sum gets a scale of zero, which keeps the normal at (0, 0, 0) instead of dividing
        // by zero.
        float scale = s != 0 ? 1.0F / std::sqrt(s) : s;
        n = Vector3f(n.x * scale, n.y * scale, n.z * scale);
    }
}

float CalculateSurfaceArea(const Matrix4x4f& transform, const dynamic_array<unsigned int>& indices,
                           dynamic_array<Vector3f>& vertices)
{
    const Matrix4x4f& m = transform;
    // Runs before the index count is looked at, so the vertices are changed even when the result
    // is 0.
    for (Vector3f& v : vertices)
    {
        float x = v.x, y = v.y, z = v.z;
        // Elements 12 to 14 hold the translation, so the matrix is read column by column; its last
        // row is not used.
        v = Vector3f(((m[0] * x + m[4] * y) + m[8] * z) + m[12], ((m[1] * x + m[5] * y) + m[9] * z) + m[13],
                     ((m[2] * x + m[6] * y) + m[10] * z) + m[14]);
    }
    if (indices.size() < 3)
        return 0;
    float sum = 0;
    const size_t count = vertices.size();
    for (size_t t = 0; t < indices.size() / 3; ++t)
    {
        const unsigned int* tri = indices.data() + 3 * t;
        if (tri[0] >= count || tri[1] >= count || tri[2] >= count)
            continue;
        Vector3f f = FaceNormal(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]]);
        // A right triangle with both legs 1, scaled by 2, has a cross product of length 4 and so
        // an area of 2.
        sum += 0.5F * std::sqrt((f.x * f.x + f.y * f.y) + f.z * f.z);
    }
    return sum;
}
