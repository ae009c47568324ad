/*
 * Copies, allocates and checks the counted block that draws read.
 */
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"
#include "Runtime/Allocator/MemoryMacros.h"

SharedBillboardData::SharedBillboardData(MemLabelId label)
    : imageTexCoords(label), vertices(label), indices(label), m_Label(label)
{
}

// The base is default constructed, so the copy starts its own count instead of taking over the
// source's. The arrays are first created in the source's label and then filled.
SharedBillboardData::SharedBillboardData(const SharedBillboardData& other)
    : ThreadSharedObject(), width(other.width), height(other.height), bottom(other.bottom), imageTexCoords(other.m_Label),
      vertices(other.m_Label), indices(other.m_Label), m_Label(other.m_Label), m_GeometryValid(other.m_GeometryValid)
{
    imageTexCoords = other.imageTexCoords;
    vertices = other.vertices;
    indices = other.indices;
}

void* SharedBillboardData::operator new(size_t size, MemLabelId label)
{
    return malloc_internal(size, 16, label, kAllocateOptionNone, __FILE__, __LINE__);
}

void SharedBillboardData::operator delete(void* block)
{
    free_internal(block);
}

// The language calls this form when a constructor throws inside new with a label.
void SharedBillboardData::operator delete(void* block, MemLabelId)
{
    free_internal(block);
}

// 65536 vertices still pass, as the highest index is then 65535. An empty index list passes too,
// while an index without vertices fails.
bool SharedBillboardData::HasAddressableGeometry() const
{
    if (vertices.size() > size_t(kMaxVertexCount))
        return false;
    const size_t vertexCount = vertices.size();
    for (uint16_t index : indices)
        if (index >= vertexCount)
            return false;
    return true;
}
