#pragma once
// The two sky meshes in device vertex buffers built on first use: a cube of
// six faces (one pass each) and a unit sphere whose triangles are finer
// near the horizon.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class GfxBuffer;
class MeshVertexFormat;

namespace SkyboxGenerator
{
    struct SixFaceSkyboxVertex
    {
        Vector3f position;
        uint32_t color;
        Vector2f uv;
    };
    static_assert(sizeof(SixFaceSkyboxVertex) == 24, "a six-face vertex is 24 bytes");

    // The uvw is the position: the sky shader samples a cube along it.
    struct CubemapSkyboxVertex
    {
        Vector3f position;
        uint32_t color;
        Vector3f uvw;
    };
    static_assert(sizeof(CubemapSkyboxVertex) == 28, "a sphere vertex is 28 bytes");

    enum
    {
        kSixFaceVertexCount = 36,
        // Position, colour and first texture coordinate.
        kSkyboxChannelMask = 13,
    };

    // Faces +Z, -Z, +X, -X, +Y, -Y, six vertices each.
    extern const SixFaceSkyboxVertex kSkyboxVB[kSixFaceVertexCount];
    // The octahedron the sphere starts from, three corners per triangle.
    extern const Vector3f octaVerts[24];

    // The sphere's triangle list as the buffer holds it; fewer horizon
    // refinements (0 or 1 of the 2) give the intermediate meshes.
    void BuildCubemapSkyboxVertices(dynamic_array<CubemapSkyboxVertex>& out, int horizonRefinements = 2);

    GfxBuffer* GetSixFaceSkyboxVB();
    MeshVertexFormat* GetSixFaceSkyboxVertexFormat();
    GfxBuffer* GetCubemapSkyboxVB();
    MeshVertexFormat* GetCubemapSkyboxVertexFormat();
    // Valid once the sphere buffer was built.
    int GetCubemapSkyboxVertexCount();
    // Deletes both buffers when a device exists; the next draw builds them again.
    void ReleaseSkyboxVertexBuffers();
}
