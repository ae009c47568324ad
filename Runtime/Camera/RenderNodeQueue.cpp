/*
 * Appends nodes and their variable-length parts to two separately growing arrays, and gives back
 * the references the nodes hold. Nodes name their parts by offset, so the byte buffer may move as
 * it grows, but pointers taken from it do not survive an AllocateData that grows it.
 */
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdint>

namespace
{
    const uint64_t kMaxDataBytes = uint64_t(UINT32_MAX);
    const size_t kDataAlignment = alignof(void*);
}

RenderNodeQueue::RenderNodeQueue(MemLabelId label) : m_Nodes(label), m_Data(label)
{
}

RenderNodeQueue::RenderNodeQueue(MemLabelId nodesLabel, MemLabelId dataLabel) : m_Nodes(nodesLabel), m_Data(dataLabel)
{
}

// Growing may move the array, so a Node reference obtained earlier must be fetched again by index.
uint32_t RenderNodeQueue::AddNode()
{
    const uint32_t index = uint32_t(m_Nodes.size());
    m_Nodes.resize_uninitialized(index + 1, true);
    return index;
}

void RenderNodeQueue::ReserveSpaceForNodes(size_t count)
{
    m_Nodes.reserve(count);
    // The product is taken in 64 bits. 33554431 nodes need 4294967168 bytes and are reserved; one
    // more would pass the 32-bit limit and the reserve is skipped.
    if (uint64_t(count) * kDataBytesPerNode <= kMaxDataBytes)
        m_Data.reserve(count * kDataBytesPerNode);
}

void RenderNodeQueue::ResizeNodesArray(size_t count)
{
    m_Nodes.resize_uninitialized(count);
    if (uint64_t(count) * kDataBytesPerNode <= kMaxDataBytes)
        m_Data.reserve(count * kDataBytesPerNode);
}

// With 8-byte pointers a size of 13 rounds up to offset 16, leaving 3 bytes unused.
uint32_t RenderNodeQueue::AllocateData(size_t bytes)
{
    // Every part starts pointer-aligned: material entries and rendering data hold pointers.
    const size_t offset = (m_Data.size() + kDataAlignment - 1) & ~size_t(kDataAlignment - 1);
    // 32-bit offsets cover 4 GiB; a frame's queue is far below that.
    if (uint64_t(offset) + uint64_t(bytes) > kMaxDataBytes)
        AssertString("Render node data buffer passes 4 GiB");
    const size_t needed = offset + bytes;
    if (needed > m_Data.capacity())
    {
        size_t grown = m_Data.capacity() * 2;
        if (grown < needed)
            grown = needed;
        m_Data.reserve(grown);
    }
    m_Data.resize_uninitialized(needed);
    return uint32_t(offset);
}

void RenderNodeQueue::Cleanup()
{
    for (size_t i = 0; i < m_Nodes.size(); ++i)
    {
        Node& node = m_Nodes[i];
        // Runs first, while the node's property sheet, materials and data are still intact.
        if (node.cleanupCallback != nullptr)
            node.cleanupCallback(*this, uint32_t(i));
        if (node.customProperties != nullptr)
        {
            node.customProperties->Release();
            node.customProperties = nullptr;
        }
        RenderNodeMaterial* materials = GetMaterials(node);
        for (int32_t m = 0; m < node.materialCount; ++m)
        {
            if (materials[m].sharedMaterialData != nullptr)
                materials[m].sharedMaterialData->Release();
            materials[m].sharedMaterialData = nullptr;
        }
    }
    m_Nodes.clear_and_free();
    m_Data.clear_and_free();
}
