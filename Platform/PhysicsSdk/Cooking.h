#pragma once
// Mesh cooking and height-field descriptions.
//
// Bullet reads no cooked data, so the layer has a stream of its own,
// little-endian, all fields 32-bit:
//   "NPM1", version 1, kind (1 triangles, 2 convex), flags (bit 0: the
//   triangles were flipped), point count P, triangle count T,
//   P x (x, y, z) floats, T x (i0, i1, i2), T x remap (the triangle's index in
//   the cooked description).
// A convex stream holds the hull's points and no triangles.
#include <cstddef>
#include <cstdint>

#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    // Where cooked bytes go; returns the bytes taken.
    class OutputStream
    {
    public:
        virtual uint32_t write(const void* bytes, uint32_t count) = 0;

    protected:
        virtual ~OutputStream() = default;
    };

    enum MeshDescFlag : uint32_t
    {
        kMeshFlipNormals = 1,
        kMeshIndices16 = 2,
        kConvexComputeHull = 4
    };

    // Largest point or triangle count a description may have.
    inline constexpr uint32_t kMaxCookedElements = 1u << 24;
    inline constexpr uint32_t kMaxConvexVertices = 256;

    struct TriangleMeshDesc
    {
        const void* points = nullptr;  // float x, y, z at each stride
        uint32_t pointCount = 0;
        uint32_t pointStride = 12;
        const void* triangles = nullptr;  // three indices at each stride, 16-bit with kMeshIndices16
        uint32_t triangleCount = 0;
        uint32_t triangleStride = 12;
        uint32_t flags = 0;
        // Optional, `pointCount` entries: each point's index after welding.
        uint32_t* weldRemap = nullptr;
    };

    struct ConvexMeshDesc
    {
        const void* points = nullptr;
        uint32_t pointCount = 0;
        uint32_t pointStride = 12;
        uint32_t flags = kConvexComputeHull;
        uint32_t vertexLimit = kMaxConvexVertices;  // capped at 256
    };

    // Welds equal points, drops triangles that lose their area, and writes
    // the stream. False, with an error reported, for an invalid description
    // (an index beyond the points, non-finite points, too many elements) or a
    // failed write.
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream);
    // The points' convex hull, at most `vertexLimit` vertices. False, with an
    // error, when the points span no volume.
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream);

    // What `Sdk::createHeightField` reads. The field is `rows` x `columns`
    // 16-bit samples, row-major: sample (r, c) is at `samples[r * columns + c]`
    // and stands at x = r, z = c of the shape's frame (before the geometry's
    // row and column scales), height y = sample x the geometry's height scale.
    // Each cell is two triangles split along the diagonal from (r, c) to
    // (r + 1, c + 1). The shape's origin is sample (0, 0). Rows and columns:
    // 2..4096 each.
    struct HeightFieldDesc
    {
        uint32_t rows = 0;
        uint32_t columns = 0;
        const int16_t* samples = nullptr;
    };
    inline constexpr uint32_t kMaxHeightFieldSide = 4096;
}
