// Shape building: trace the outlines, keep the wanted ones, choose the level
// of detail, simplify and round. Also the queries over the finished paths.
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorMarkers.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>

ProfilerInformation gProfileTraceShape("SpriteMeshGenerator.TraceShape", kGroupRender, false);
ProfilerInformation gProfileSimplify("SpriteMeshGenerator.Simplify", kGroupRender, false);
ProfilerInformation gProfileDecompose("SpriteMeshGenerator.Decompose", kGroupRender, false);

namespace
{
    // The single-precision value nearest to 1 / 2457.6.
    const float kAutomaticDetailFactor = 0.00040690103F;
    const float kCollinearDistance = 1e-4F;

    // Distance to the segment, not to its endless line: the projection is clamped to the ends. For
    // a = (0, 0), b = (4, 0) and point (6, 0), t = 1.5 becomes 1 and the result is 2, not 0. When
    // a and b coincide, t stays 0 and the distance to a is returned.
    float DistanceToChord(const Vector2f& point, const Vector2f& a, const Vector2f& b)
    {
        const Vector2f chord = b - a;
        const float lengthSquared = SqrMagnitude(chord);
        float t = lengthSquared > 0.0F ? Dot(point - a, chord) / lengthSquared : 0.0F;
        t = std::min(std::max(t, 0.0F), 1.0F);
        return Magnitude(a + chord * t - point);
    }
}

void SpriteMeshGenerator::BuildMasks(const ColorRGBA32* pixels, int width, int height, uint8_t alphaTolerance, unsigned int extrude)
{
    m_SourceMask = mask(pixels, width, height, alphaTolerance, extrude);
    // A separate copy, because tracing inverts the work mask while the source mask has to keep the
    // solid corners.
    m_WorkMask = m_SourceMask;
}

void SpriteMeshGenerator::MakeShape(const ColorRGBA32* pixels, int width, int height, float tolerance, uint8_t alphaTolerance,
                                    bool holeDetection, unsigned int extrude, float offset, int mode)
{
    {
        PROFILER_AUTO(gProfileTraceShape);
        BuildMasks(pixels, width, height, alphaTolerance, extrude);
        // A quarter of the image area: 1000 for an image of 100 x 40.
        const float smallestKeptHole = (float)width * (float)height * 0.25F;
        float total = 0.0F;
        vertex_list traced(kMemTempAlloc);
        int sign;
        float area;
        // Each kept contour consumes corners, so the corner count bounds the
        // number of contours.
        const size_t cornerCount = (size_t)m_WorkMask.width * (size_t)m_WorkMask.height;
        for (size_t count = 0; count <= cornerCount && contour(traced, sign, area); ++count)
        {
            // A dropped hole also skips the total, so its area goes on counting as solid in the
            // choice of detail.
            if (sign == kHole && (!holeDetection || (tolerance < 0.0F && area < smallestKeptHole)))
                continue;
            m_Outlines.push_back(path(traced, width, height, sign, area, offset));
            // Net solid area: an outline of 1000 with a kept hole of 200 gives 800.
            total += sign == kOuter ? area : -area;
        }
        // Has to follow the loop, since the weight is taken from all outlines kept.
        if (tolerance < 0.0F)
            tolerance = evaluateLOD(total, kAutomaticDetailFactor);
    }
    {
        PROFILER_AUTO(gProfileSimplify);
        for (path& outline : m_Outlines)
            outline.simplify(tolerance, mode);
        // Rounding comes after simplifying, which restarts from the unrounded polyline and would
        // discard it. Halves go up for negative values too: 2.5 becomes 3 and -2.5 becomes -2.
        for (path& outline : m_Outlines)
        {
            for (vertex& v : outline.vertices)
                v.pos = Vector2f(std::floor(v.pos.x + 0.5F), std::floor(v.pos.y + 0.5F));
        }
    }
}

float SpriteMeshGenerator::evaluateLOD(float area, float factor) const
{
    // An outer outline weighs its vertex count less 2, a hole a flat 2. With 12 outer vertices and
    // one hole the weight is 12; an area of 14745.6 times the automatic factor is about 6, so the
    // tolerance is about 0.5. More area per weight lowers the tolerance and keeps more detail.
    float weight = 0.0F;
    for (const path& outline : m_Outlines)
        weight += outline.sign == kHole ? 2.0F : (float)outline.vertices.size() - 2.0F;
    // Without vertices to weigh there is nothing to reduce: keep all detail.
    if (weight == 0.0F)
        return 0.0F;
    const float tolerance = 1.0F - area * factor / weight;
    // Tested before clamping, because std::max and std::min in this argument order would pass NaN
    // through.
    if (std::isnan(tolerance))
        return 0.0F;
    return std::min(std::max(tolerance, 0.0F), 1.0F);
}

SpriteMeshGenerator::path SpriteMeshGenerator::GetOptimizedPath(int index) const
{
    if (index < 0 || index >= GetPathCount())
        return path();
    path copy(m_Outlines[index]);
    // Thins only the copy's vertices; the stored outline keeps its own.
    ProcessVertices(copy.vertices, IsCollinearVertex);
    return copy;
}

bool SpriteMeshGenerator::FindBounds(Rectf& rect) const
{
    if (m_Outlines.empty())
        return false;
    // Seeded from the first outline, not from zero, which would stretch the bounds to the origin.
    float minX = m_Outlines[0].minX, minY = m_Outlines[0].minY;
    float maxX = m_Outlines[0].maxX, maxY = m_Outlines[0].maxY;
    for (const path& outline : m_Outlines)
    {
        minX = std::min(minX, outline.minX);
        minY = std::min(minY, outline.minY);
        maxX = std::max(maxX, outline.maxX);
        maxY = std::max(maxY, outline.maxY);
    }
    rect = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

bool IsCollinearVertex(const SpriteMeshGenerator::vertex& previous, const SpriteMeshGenerator::vertex& current,
                       const SpriteMeshGenerator::vertex& next)
{
    // Measured to the segment, so the tip of a spike that doubles back on its own line is kept,
    // while a duplicate of a neighbour is removed.
    return DistanceToChord(current.pos, previous.pos, next.pos) <= kCollinearDistance;
}

void ProcessVertices(SpriteMeshGenerator::vertex_list& vertices,
                     bool (*predicate)(const SpriteMeshGenerator::vertex& previous, const SpriteMeshGenerator::vertex& current,
                                       const SpriteMeshGenerator::vertex& next))
{
    size_t i = 0;
    while (i + 2 < vertices.size())
    {
        // After a removal i stays, so the same previous vertex meets the next candidate. In (0,0),
        // (1,0), (2,0), (3,0), (3,3) both inner points of the straight run go, one after the
        // other.
        if (predicate(vertices[i], vertices[i + 1], vertices[i + 2]))
            vertices.erase(vertices.begin() + i + 1);
        else
            ++i;
    }
    // The walk never tests the first and last vertices as the middle one; they are checked here
    // with neighbours across the seam.
    if (vertices.size() >= 3 && predicate(vertices[vertices.size() - 1], vertices[0], vertices[1]))
        vertices.erase(vertices.begin());
    // Read again because the erase above may have left only two vertices.
    const size_t n = vertices.size();
    if (n >= 3 && predicate(vertices[n - 2], vertices[n - 1], vertices[0]))
        vertices.pop_back();
}
