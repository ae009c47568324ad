/*
 * Builds cube geometry in memory for tests, face by face, and hands it to the mesh as vertices and
 * one triangle list.
 */
#pragma once
// Meshes of the cooking and mesh collider suites.
#include "Runtime/Graphics/Mesh/Mesh.h"
#include <utility>
#include <vector>

// A unit cube of 24 vertices, four per face, wound outwards.
inline void FillUnitCube(Mesh& mesh)
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = -1; side <= 1; side += 2)
        {
            Vector3f n(0, 0, 0), u(0, 0, 0), v(0, 0, 0);
            n[axis] = float(side);
            u[(axis + 1) % 3] = 1;
            v[(axis + 2) % 3] = 1;
            // Swapping the edges keeps the winding outward: on the +X face Y cross Z gives +X, and
            // on the -X face Z cross Y gives -X.
            if (side < 0)
                std::swap(u, v);
            // Faces share no vertices, so the sixth one starts at 20.
            uint32_t first = uint32_t(positions.size());
            positions.push_back((n - u - v) * 0.5F);
            positions.push_back((n + u - v) * 0.5F);
            positions.push_back((n + u + v) * 0.5F);
            positions.push_back((n - u + v) * 0.5F);
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                indices.push_back(first + i);
        }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
}
