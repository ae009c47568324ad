// The geometry side of the terrain renderer: vertex buffers lent to drawn
// patches from a pool, and the shared index lists of the 16 edge masks.
#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/TriStripper.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"

namespace
{
    // Byte offsets inside one 32-byte vertex: three position floats fill 0 to 11, three normal
    // floats 12 to 23, and two texture floats 24 to 31. They must agree with kPatchVertexStride
    // and with the pointers GetPatchVertexStream writes through.
    const size_t kNormalOffset = 12;
    const size_t kUVOffset = 24;
    // kNear is left out on purpose: it is a result of the level selection and must survive a
    // buffer release.
    const uint8_t kBufferFlags = QuadTreeNode::kVerticesDirty | QuadTreeNode::kIndicesDirty;
}

TerrainRenderer::~TerrainRenderer()
{
    // Nodes give their buffers back first because DeleteBuffers only deletes vertex buffers that
    // are in the pool; one still held by a node would be lost.
    for (QuadTreeNode& node : m_Nodes)
        RemoveMesh(node);
    DeleteBuffers();
    UnregisterLive(m_Serial);
}

MeshVertexFormat* TerrainRenderer::GetPatchMeshVertexFormat()
{
    if (m_PatchVertexFormat != nullptr)
        return m_PatchVertexFormat;
    // Position, normal and one texture coordinate, read as both sets.
    VertexChannelsInfo channels;
    channels.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    channels.channels[kShaderChannelNormal] = ChannelInfo{0, uint8_t(kNormalOffset), kChannelFormatFloat, 3};
    channels.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(kUVOffset), kChannelFormatFloat, 2};
    channels.channels[kShaderChannelTexCoord1] = ChannelInfo{0, uint8_t(kUVOffset), kChannelFormatFloat, 2};
    m_PatchVertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(channels);
    return m_PatchVertexFormat;
}

const TerrainRenderer* TerrainRenderer::LiveNeighbor(int direction) const
{
    // A neighbour dropped since it was handed over reads as the border.
    const TerrainRenderer* neighbor = m_Neighbors[direction];
    // The stored pointer is only compared here, not followed, until the serial has proved that the
    // same renderer is still registered.
    return neighbor != nullptr && FindLive(m_NeighborSerials[direction]) == neighbor ? neighbor : nullptr;
}

int TerrainRenderer::NeighborDataID(int direction) const
{
    const TerrainRenderer* neighbor = LiveNeighbor(direction);
    return neighbor != nullptr ? neighbor->m_TerrainData.GetInstanceID() : 0;
}

// Two routes lead to a corner, for example left then bottom, or bottom then left. The second is
// tried when the first has a gap, so an L-shaped group of terrains still finds its diagonal. 0
// means neither route arrived.
int TerrainRenderer::DiagonalDataID(int first, int second) const
{
    const int paths[2][2] = {{first, second}, {second, first}};
    for (const auto& path : paths)
    {
        const TerrainRenderer* step = LiveNeighbor(path[0]);
        if (const int id = step != nullptr ? step->NeighborDataID(path[1]) : 0)
            return id;
    }
    return 0;
}

GfxBuffer* TerrainRenderer::GetPatchVertexStream(int x, int y, int level, unsigned int* vertexCount)
{
    // Written before the early returns, so the caller reads 289 even when the result is null.
    if (vertexCount != nullptr)
        *vertexCount = kPatchVertexCount;
    GfxDevice* device = GetGfxDevicePtr();
    TerrainData* data = GetTerrainData();
    if (device == nullptr || data == nullptr)
        return nullptr;
    GfxBuffer* buffer = nullptr;
    if (!m_PatchBufferPool.empty())
    {
        // Taken from the front while returned buffers join at the back, so the one given back
        // longest ago is refilled first.
        buffer = m_PatchBufferPool[0];
        m_PatchBufferPool.erase(m_PatchBufferPool.begin());
    }
    else
        buffer = device->CreateVertexBuffer();
    if (buffer == nullptr)
        return nullptr;

    // 32 * 289 = 9248 bytes, one interleaved block. The fill below gets three pointers into it, at
    // offsets 0, 12 and 24, all advancing by the same stride.
    const size_t size = size_t(kPatchVertexStride) * kPatchVertexCount;
    uint8_t* block = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, size, 32));
    const HeightmapNeighbors neighbors = {NeighborDataID(kLeft),           NeighborDataID(kRight),
                                          NeighborDataID(kBottom),         NeighborDataID(kTop),
                                          DiagonalDataID(kLeft, kBottom),  DiagonalDataID(kLeft, kTop),
                                          DiagonalDataID(kRight, kBottom), DiagonalDataID(kRight, kTop)};
    data->GetHeightmap().FillPatchVertices(reinterpret_cast<Vector3f*>(block), kPatchVertexStride,
                                           reinterpret_cast<Vector3f*>(block + kNormalOffset), kPatchVertexStride,
                                           reinterpret_cast<float*>(block + kUVOffset), kPatchVertexStride, x, y, level, neighbors);
    device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, size, block, 0);
    NORVO_FREE(kMemTempAlloc, block);
    return buffer;
}

void TerrainRenderer::ReclaimPatchVertexBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Capacity grows 0, 1, 2, 4, 8, so returning many patches at once reallocates only a few
    // times.
    if (m_PatchBufferPool.size() == m_PatchBufferPool.capacity())
        m_PatchBufferPool.reserve(std::max<size_t>(1, m_PatchBufferPool.capacity() * 2));
    m_PatchBufferPool.push_back(buffer);
}

GfxBuffer* TerrainRenderer::GetPatchIndexBuffer(int edgeMask, unsigned int* indexCount)
{
    // The low four bits pick the slot, one bit per direction. The list belongs to the renderer,
    // and nodes merely borrow it.
    PatchIndexBuffer& slot = m_IndexBuffers[edgeMask & 15];
    GfxDevice* device = GetGfxDevicePtr();
    if (slot.buffer == nullptr && device != nullptr)
    {
        unsigned int stripLength = 0;
        const unsigned short* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(edgeMask, stripLength);
        GeometryVector<unsigned short> triangles;
        // The generator supplies a strip; it is expanded into separate triangles, so the stored
        // count is the number of list indices and not the strip length.
        Destripify(strip, int(stripLength), triangles);
        slot.buffer = device->CreateIndexBuffer();
        // If creation fails the slot stays empty with a count of 0, and the next request for this
        // mask tries again.
        if (slot.buffer != nullptr)
        {
            const size_t bytes = triangles.size() * sizeof(unsigned short);
            device->UpdateBuffer(slot.buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, bytes, triangles.data(), 0);
            slot.count = unsigned(bytes / 2);
        }
    }
    if (indexCount != nullptr)
        *indexCount = slot.count;
    return slot.buffer;
}

// Vertices and indices are handled apart: a change of edge mask swaps the shared list without
// refilling 289 vertices. Missing buffers count as dirty, which covers nodes whose flags
// RemoveMesh has cleared.
void TerrainRenderer::PrepareNodeBuffers(QuadTreeNode& node)
{
    const bool verticesDirty = (node.flags & QuadTreeNode::kVerticesDirty) != 0;
    if (verticesDirty && node.vertexBuffer != nullptr)
    {
        // The old buffer goes back before a new one is requested, so a refill can be served from
        // the pool even if it was empty.
        ReclaimPatchVertexBuffer(node.vertexBuffer);
        node.vertexBuffer = nullptr;
    }
    if (verticesDirty || node.vertexBuffer == nullptr)
    {
        node.vertexBuffer = GetPatchVertexStream(node.x, node.y, node.level, &node.vertexCount);
        node.vertexStride = node.vertexBuffer != nullptr ? kPatchVertexStride : 0;
        // Cleared even when no buffer was obtained; the null pointer alone makes the next call try
        // again.
        node.flags &= uint8_t(~QuadTreeNode::kVerticesDirty);
    }
    if ((node.flags & QuadTreeNode::kIndicesDirty) != 0 || node.indexBuffer == nullptr)
    {
        node.indexBuffer = GetPatchIndexBuffer(node.edgeMask, &node.indexCount);
        node.flags &= uint8_t(~QuadTreeNode::kIndicesDirty);
    }
}

// The index buffer is merely forgotten, since other nodes may be drawing with the same list.
// Calling this on a node without a vertex buffer just clears its dirty flags.
void TerrainRenderer::RemoveMesh(QuadTreeNode& node)
{
    if (node.vertexBuffer != nullptr)
    {
        ReclaimPatchVertexBuffer(node.vertexBuffer);
        node.indexBuffer = nullptr;
        node.vertexBuffer = nullptr;
        node.vertexStride = 0;
    }
    node.flags &= uint8_t(~kBufferFlags);
}

// Covers pooled vertex buffers and the shared index lists, so nodes must have returned theirs
// beforehand. Without a device the pointers are dropped with no delete calls.
void TerrainRenderer::DeleteBuffers()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr)
    {
        for (GfxBuffer* buffer : m_PatchBufferPool)
            device->DeleteBuffer(buffer);
        for (PatchIndexBuffer& slot : m_IndexBuffers)
            if (slot.buffer != nullptr)
                device->DeleteBuffer(slot.buffer);
    }
    m_PatchBufferPool.clear_and_free();
    for (PatchIndexBuffer& slot : m_IndexBuffers)
        slot = PatchIndexBuffer();
}

void TerrainRenderer::UnloadFromGfxDevice()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        RemoveMesh(node);
        // Shared index lists go with the device, so every node lets go of its own.
        node.indexBuffer = nullptr;
        // Has to follow RemoveMesh, which clears these same bits.
        node.flags |= kBufferFlags;
    }
    DeleteBuffers();
    m_PatchVertexFormat = nullptr;
}
