/*
 * Estimates world area per unit of UV area from a mesh's triangles. Positions are transformed and
 * UVs scaled first, then the spread of triangle areas sets a size threshold, and triangles that
 * pass the shape and size tests each give one ratio. The result is the mean ratio raised by the
 * deviation of the ratios above it, or GetDefaultMetric when no usable ratio is left.
 * EvalTriUVUsingEdgeLen is a separate measure by edge lengths that the mesh estimate does not
 * call.
 */
#include "Runtime/Streaming/ApproximateUVDistribution.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
    const float kMinEdge = 0.001F;
    // Five degrees in radians, the unit CornerAngle returns.
    const float kMinAngle = 0.0872664675F;

    float TriangleArea(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
    {
        return 0.5F * Magnitude(Cross(p1 - p0, p2 - p0));
    }

    // The angle at the corner between sides b and c, opposite side a.
    float CornerAngle(float a, float b, float c)
    {
        // Law of cosines. Sides b and c must not be zero, so callers test the edge lengths first.
        const float cosine = (b * b + c * c - a * a) / (2.0F * b * c);
        // Rounding can push the cosine of a flat triangle just past 1 or -1, where acosf would
        // return NaN.
        return acosf(std::clamp(cosine, -1.0F, 1.0F));
    }
}

float GetDefaultMetric(const Matrix4x4f* transform)
{
    if (transform == nullptr)
        return 1.0F;
    // Multiplies the lengths of the three basis columns, so rotation and translation have no
    // effect. A scale of (2, 3, 1) gives 6, returned squared as 36.
    const float volume = Magnitude(Vector3f(transform->Get(0, 0), transform->Get(1, 0), transform->Get(2, 0))) *
                         Magnitude(Vector3f(transform->Get(0, 1), transform->Get(1, 1), transform->Get(2, 1))) *
                         Magnitude(Vector3f(transform->Get(0, 2), transform->Get(1, 2), transform->Get(2, 2)));
    return volume * volume;
}

float EvalTriUVUsingEdgeLen(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector2f& uv0, const Vector2f& uv1,
                            const Vector2f& uv2, float, float)
{
    const Vector3f* worldEdges[3][2] = {{&p0, &p1}, {&p0, &p2}, {&p1, &p2}};
    const Vector2f* uvEdges[3][2] = {{&uv0, &uv1}, {&uv0, &uv2}, {&uv1, &uv2}};
    float best = 0.0F;
    for (int e = 0; e < 3; ++e)
    {
        const float world = Magnitude(*worldEdges[e][1] - *worldEdges[e][0]);
        const Vector2f uv = *uvEdges[e][1] - *uvEdges[e][0];
        const float uvLength = std::sqrt(uv.x * uv.x + uv.y * uv.y);
        // The length test also keeps the division away from zero. A world edge of 2 over a UV edge
        // of 1 gives 4.
        const float ratio = world < kMinEdge || uvLength < kMinEdge ? 0.0F : (world / uvLength) * (world / uvLength);
        best = std::max(best, ratio);
    }
    return best;
}

float ApproximateUVDistribution(const Mesh& mesh, int uvSet)
{
    return ApproximateUVDistribution(nullptr, mesh, Vector2f(1.0F, 1.0F), 1e-9F, uvSet);
}

float ApproximateUVDistribution(const Matrix4x4f* transform, const Mesh& mesh, const Vector2f& uvScale, float minUVArea, int uvSet)
{
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh.GetTriangles(indices);
    const size_t triangleCount = indices.size() / 3;
    const uint32_t vertexCount = mesh.GetVertexCount();

    dynamic_array<Vector3f> positions(vertexCount, kMemTempAlloc);
    dynamic_array<Vector2f> uvs(vertexCount, kMemTempAlloc);
    if (vertexCount != 0)
    {
        mesh.ExtractVertexArray(positions.data());
        if (transform != nullptr)
            TransformPoints3x4(*transform, positions.data(), positions.data(), int(vertexCount));
        mesh.ExtractUvArray(uvSet, reinterpret_cast<float*>(uvs.data()), 2);
        if (uvScale.x != 1.0F || uvScale.y != 1.0F)
            for (Vector2f& uv : uvs)
                uv = Vector2f(uv.x * uvScale.x, uv.y * uvScale.y);
    }
    // Triangles naming a missing vertex take no part.
    auto valid = [&](size_t t) {
        // Both loops over the triangles ask this before they index positions or uvs.
        return indices[t * 3] < vertexCount && indices[t * 3 + 1] < vertexCount && indices[t * 3 + 2] < vertexCount;
    };

    dynamic_array<float> areas(triangleCount, kMemTempAlloc);
    for (size_t t = 0; t < triangleCount; ++t)
        areas[t] = valid(t) ? TriangleArea(positions[indices[t * 3]], positions[indices[t * 3 + 1]], positions[indices[t * 3 + 2]]) : 0.0F;
    // Largest first, so that the entries cut off below are the smallest areas.
    std::sort(areas.begin(), areas.end(), std::greater<float>());

    // A tenth of the triangles, rounded down: 20 triangles have 60 indices and give 2, while fewer
    // than ten triangles give 0.
    const size_t excluded = indices.size() / 30;
    const size_t kept = triangleCount - excluded;
    float mean = 0.0F, lowerDeviation = 0.0F;
    if (kept != 0)
    {
        float sum = 0.0F;
        for (size_t i = 0; i < kept; ++i)
            sum += areas[i];
        mean = sum / float(kept);
        float squares = 0.0F;
        size_t below = 0;
        // Only areas under the mean count, so a few huge triangles do not widen the deviation that
        // lowers the threshold.
        for (size_t i = 0; i < kept; ++i)
            if (areas[i] < mean)
            {
                squares += (areas[i] - mean) * (areas[i] - mean);
                ++below;
            }
        lowerDeviation = below != 0 ? std::sqrt(squares / float(below)) : 0.0F;
    }
    // A mean of 5 with a deviation of 2 sets the threshold to 3. When the areas are nearly equal,
    // with a deviation under 0.1, only the 0.001 floor applies.
    const float threshold = double(lowerDeviation) >= 0.1 ? std::max(mean - lowerDeviation, 0.001F) : 0.001F;

    dynamic_array<float> ratios(kMemTempAlloc);
    ratios.reserve(kept);
    for (size_t t = 0; t < kept; ++t)
    {
        if (!valid(t))
            continue;
        const Vector3f& p0 = positions[indices[t * 3]];
        const Vector3f& p1 = positions[indices[t * 3 + 1]];
        const Vector3f& p2 = positions[indices[t * 3 + 2]];
        const float e01 = Magnitude(p1 - p0), e02 = Magnitude(p2 - p0), e12 = Magnitude(p1 - p2);
        if (e01 < kMinEdge || e02 < kMinEdge || e12 < kMinEdge)
            continue;
        // Slivers are skipped. This has to follow the edge test, because CornerAngle divides by
        // the edge lengths.
        if (CornerAngle(e12, e01, e02) < kMinAngle || CornerAngle(e02, e01, e12) < kMinAngle || CornerAngle(e01, e02, e12) < kMinAngle)
            continue;
        const float area = TriangleArea(p0, p1, p2);
        if (area < threshold)
            continue;
        const Vector2f& uv0 = uvs[indices[t * 3]];
        const Vector2f& uv1 = uvs[indices[t * 3 + 1]];
        const Vector2f& uv2 = uvs[indices[t * 3 + 2]];
        // Half the absolute cross product of two UV edges, so mirrored UVs count like any others.
        const float uvArea = 0.5F * std::fabs((uv2.y - uv0.y) * (uv1.x - uv0.x) - (uv1.y - uv0.y) * (uv2.x - uv0.x));
        if (uvArea < minUVArea)
            continue;
        const float ratio = area / uvArea;
        if (ratio > 0.001F)
            ratios.push_back(ratio);
    }

    float result = 0.0F;
    if (!ratios.empty())
    {
        float sum = 0.0F;
        for (float r : ratios)
            sum += r;
        const float average = sum / float(ratios.size());
        float squares = 0.0F;
        size_t above = 0;
        for (float r : ratios)
            if (r > average)
            {
                squares += (r - average) * (r - average);
                ++above;
            }
        // Ratios of 1, 1 and 4 average 2; the only one above lies 2 away, so the result is 4.
        // Equal ratios return their average unchanged.
        result = average + (above != 0 ? std::sqrt(squares / float(above)) : 0.0F);
    }
    // Also taken when no triangle passed, since result is then still 0.
    return result > 0.001F ? result : GetDefaultMetric(transform);
}
