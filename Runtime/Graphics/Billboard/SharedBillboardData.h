#pragma once
// What drawing reads of a billboard asset: its size, the atlas rectangles the
// shader picks from, and the cut-out shape. The block is counted so that draw
// jobs keep the values they took while the asset changes; the asset copies it
// before every change when anybody else holds it.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Threads/ThreadSharedObject.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class SharedBillboardData : public ThreadSharedObject
{
public:
    // 16-bit indices address no more vertices than this.
    enum { kMaxVertexCount = 65536 };

    explicit SharedBillboardData(MemLabelId label);
    // Every field, in the source's label, with a count of 1.
    SharedBillboardData(const SharedBillboardData& other);

    // 16-byte aligned in label; freed wherever the last holder lets go.
    static void* operator new(size_t size, MemLabelId label);
    static void operator delete(void* block);
    static void operator delete(void* block, MemLabelId label);

    MemLabelId GetMemoryLabel() const { return m_Label; }

    // At most kMaxVertexCount vertices and every index below the vertex
    // count: what a draw can address.
    bool HasAddressableGeometry() const;
    // Set by the asset whenever the shape changed; draws skip a block without it.
    bool IsGeometryValid() const { return m_GeometryValid; }
    void SetGeometryValid(bool valid) { m_GeometryValid = valid; }

    float width = 0.0f;
    float height = 0.0f;
    float bottom = 0.0f;
    // A negative z and w mark an image stored rotated.
    dynamic_array<Vector4f> imageTexCoords;
    // In the billboard's unit square.
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;

private:
    MemLabelId m_Label;
    bool m_GeometryValid = true;
};
