// Mesh building: the paths tessellated by the non-zero rule into triangles
// over shared positions with 16-bit indices.
#include "External/libtess2/tesselator.h"
#include "Runtime/Geometry/MeshPositionWelder.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorMarkers.h"
#include "Runtime/Profiler/Profiler.h"
#include <cmath>

namespace
{
    // What 16-bit indices can reach.
    const size_t kMaxMeshPositions = 65536;

    void AddContours(TESStesselator* tess, const SpriteMeshGenerator::path_list& outlines)
    {
        SpriteMeshGenerator::vertex_list contour(kMemTempAlloc);
        for (const SpriteMeshGenerator::path& outline : outlines)
        {
            contour.assign(outline.vertices.begin(), outline.vertices.end());
            ProcessVertices(contour, IsCollinearVertex);
            if (contour.empty())
                continue;
            // Positions are read straight out of the vertex records.
            tessAddContour(tess, 2, &contour[0].pos, (int)sizeof(SpriteMeshGenerator::vertex), (int)contour.size());
        }
    }

    // False when the triangles need more positions than 16-bit indices reach.
    bool EmitTriangles(TESStesselator* tess, dynamic_array<Vector2f>& positions, dynamic_array<uint16_t>& indices)
    {
        const TESSreal* vertices = tessGetVertices(tess);
        const TESSindex* elements = tessGetElements(tess);
        const int vertexCount = tessGetVertexCount(tess);
        const int triangleCount = tessGetElementCount(tess);
        MeshPositionWelder welder(positions, Vector2f::epsilon, kMaxMeshPositions);
        for (int t = 0; t < triangleCount; ++t)
        {
            const TESSindex* corners = elements + 3 * t;
            if (corners[0] < 0 || corners[1] < 0 || corners[2] < 0 || corners[0] >= vertexCount ||
                corners[1] >= vertexCount || corners[2] >= vertexCount)
                continue;
            for (int c = 0; c < 3; ++c)
            {
                const int index = welder.Add(Vector2f(vertices[2 * corners[c]], vertices[2 * corners[c] + 1]));
                if (index < 0)
                    return false;
                indices.push_back((uint16_t)index);
            }
        }
        return true;
    }
}

void SpriteMeshGenerator::Decompose(dynamic_array<Vector2f>& positions, dynamic_array<uint16_t>& indices, bool roundToPixels) const
{
    if (m_Outlines.empty())
        return;
    positions.clear_and_free();
    indices.clear_and_free();

    PROFILER_AUTO(gProfileDecompose);
    TESStesselator* tess = tessNewTess(nullptr);
    if (tess == nullptr)
        return;
    AddContours(tess, m_Outlines);
    // A failed tessellation simply has no triangles.
    tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr);
    if (!EmitTriangles(tess, positions, indices))
    {
        // Wrapped indices would make a wrong mesh; give none instead.
        positions.clear_and_free();
        indices.clear_and_free();
    }
    else if (roundToPixels)
    {
        for (Vector2f& position : positions)
            position = Vector2f(std::floor(position.x + 0.5F), std::floor(position.y + 0.5F));
    }
    tessDeleteTess(tess);
}
