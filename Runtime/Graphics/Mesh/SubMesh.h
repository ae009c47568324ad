#pragma once
// One slice of a mesh's index buffer with its topology, vertex range and
// bounds. The head of the record is laid out as a device draw range, so a
// draw range is a copy of it.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstddef>
#include <cstdint>

struct SubMesh
{
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    // Where the upload put the triangle-list form of a strip or quads slice.
    uint32_t triangleFirstByte = 0;
    uint32_t triangleIndexCount = 0;
    AABB localAABB;

    // A slice that is not wholly inside the index buffer counts as empty for
    // every reader, so inconsistent stored data never reads past the buffer.
    bool IsInside(size_t indexBufferBytes) const
    {
        return uint64_t(firstByte) + 2ull * indexCount <= indexBufferBytes;
    }
    uint32_t GetReadableIndexCount(size_t indexBufferBytes) const
    {
        return IsInside(indexBufferBytes) ? indexCount : 0;
    }
};

static_assert(offsetof(SubMesh, topology) == offsetof(DrawBuffersRange, topology) &&
                  offsetof(SubMesh, firstByte) == offsetof(DrawBuffersRange, firstIndexByte) &&
                  offsetof(SubMesh, indexCount) == offsetof(DrawBuffersRange, indexCount) &&
                  offsetof(SubMesh, baseVertex) == offsetof(DrawBuffersRange, baseVertex) &&
                  offsetof(SubMesh, firstVertex) == offsetof(DrawBuffersRange, firstVertex) &&
                  offsetof(SubMesh, vertexCount) == offsetof(DrawBuffersRange, vertexCount) &&
                  offsetof(SubMesh, instanceCount) == offsetof(DrawBuffersRange, instanceCount),
              "a sub-mesh's head is a draw range");
