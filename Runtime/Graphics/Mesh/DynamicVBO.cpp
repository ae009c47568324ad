/*
 * Hands out per-frame chunks of vertex and index memory and draws them, leaving the allocation and
 * the draw call to other methods of the class. A chunk goes through GetChunkBase, is written
 * through the handle's pointers, is closed by ReleaseChunkBase with the counts really used, and is
 * then drawn by DrawChunkBase. Where quads are not native, their indices go to the shared
 * m_QuadScratch first and become a triangle list on release. A quad chunk must therefore be
 * released before the next one is requested.
 */
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Threads/CurrentThread.h"
#include <algorithm>
#include <climits>

namespace
{
    ProfilerInformation gFillQuadIndexBuffer("FillQuadIndexBuffer", kGroupOther, false);
}

// The creating thread is remembered because GetChunkBase checks handles for an old frame only in
// objects made on the main thread.
DynamicVBO::DynamicVBO() : m_QuadScratch(kMemRenderer), m_CreatedOffMainThread(!CurrentThread::IsMainThread())
{
}

bool DynamicVBO::TranslatesQuads(GfxPrimitiveType topology) const
{
    return topology == kPrimitiveQuads && !GetGraphicsCaps().supportsNativeQuads;
}

// Writes six indices per whole quad, so the destination needs count / 4 * 6 entries. Corners 4 to
// 7 become 4, 5, 6, 4, 6, 7. A null source means the corners are numbered in order, and one to
// three left-over corners are dropped.
void DynamicVBO::TranslateQuadsToTriangleList(uint16_t* destination, const uint16_t* source, uint32_t count)
{
    for (uint32_t corner = 0; corner + 3 < count; corner += 4)
    {
        uint16_t a, b, c, d;
        if (source != nullptr)
        {
            a = source[corner];
            b = source[corner + 1];
            c = source[corner + 2];
            d = source[corner + 3];
        }
        else
        {
            a = uint16_t(corner);
            b = uint16_t(corner + 1);
            c = uint16_t(corner + 2);
            d = uint16_t(corner + 3);
        }
        destination[0] = a;
        destination[1] = b;
        destination[2] = c;
        destination[3] = a;
        destination[4] = c;
        destination[5] = d;
        destination += 6;
    }
}

bool DynamicVBO::GetChunkBase(uint32_t stride, uint32_t vertexCount, uint32_t indexCount, GfxPrimitiveType topology,
                              DynamicVBOChunkHandle* handle)
{
    if (handle == nullptr)
    {
        m_LastChunkSucceeded = false;
        return false;
    }
    // A handle from another frame is replaced by a new one. The flag bit is masked out of the
    // counter so that bare frame numbers are compared, and handles carrying the flag are exempt.
    const bool stale = !m_CreatedOffMainThread && (handle->frame & DynamicVBOChunkHandle::kRenderThreadFrame) == 0 &&
                       handle->frame != (s_FrameIndex.load() & ~uint32_t(DynamicVBOChunkHandle::kRenderThreadFrame));
    if (handle->chunkID == DynamicVBOChunkHandle::kInvalidChunkID || stale)
        *handle = AllocateHandle();
    // Cleared before anything can fail, so a reused handle does not keep pointers from its last
    // use.
    handle->vbPtr = nullptr;
    handle->ibPtr = nullptr;

    GenericDynamicVBOChunk* chunk = HandleToChunk(*handle, true);
    if (chunk == nullptr)
    {
        m_LastChunkSucceeded = false;
        return false;
    }
    chunk->indexed = indexCount != 0;
    chunk->stride = stride;
    chunk->vertexCount = vertexCount;
    chunk->indexCount = indexCount;
    chunk->primitiveType = topology;
    // A record reused within the frame must not end writes on last use's buffers.
    chunk->vertexBuffer = nullptr;
    chunk->indexBuffer = nullptr;

    // Sizes are checked in 64 bits: a wrapped product would hand out a short buffer.
    const uint64_t vertexBytes = uint64_t(stride) * vertexCount;
    const uint64_t indexBytes = uint64_t(indexCount) * sizeof(uint16_t);
    // For example, 2^31 indices need 2^32 bytes, which would wrap to 0 in 32 bits. Here they are
    // refused.
    bool ok = vertexBytes <= UINT32_MAX && indexBytes <= UINT32_MAX;

    const bool quads = TranslatesQuads(topology);
    if (ok && quads)
    {
        // The caller writes quad indices here because the final buffer is larger, six indices for
        // four, and its size is known only on release. The size check catches a failed resize.
        m_QuadScratch.resize_uninitialized(indexCount);
        ok = m_QuadScratch.size() == indexCount;
        if (ok)
            handle->ibPtr = indexCount > 0 ? m_QuadScratch.data() : nullptr;
    }
    // A request for zero bytes allocates nothing and still succeeds, leaving its pointer null.
    if (ok && vertexBytes > 0)
    {
        handle->vbPtr = AllocateVB(size_t(vertexBytes), *handle);
        ok = handle->vbPtr != nullptr;
    }
    if (ok && !quads && indexBytes > 0)
    {
        handle->ibPtr = AllocateIB(size_t(indexBytes), *handle);
        ok = handle->ibPtr != nullptr;
    }
    if (!ok)
    {
        // The vertex part may already be allocated when the index part fails, so the chunk is
        // closed with nothing used.
        ReleaseChunkInternal(*handle, 0, 0);
        handle->vbPtr = nullptr;
        handle->ibPtr = nullptr;
    }
    m_LastChunkSucceeded = ok;
    return ok;
}

void DynamicVBO::FillQuadIndexBuffer(DynamicVBOChunkHandle& handle, GenericDynamicVBOChunk& chunk)
{
    // With 10 vertices and no indices, 8 corners count: two quads, 24 bytes and 12 indices.
    PROFILER_AUTO(gFillQuadIndexBuffer);
    // Only whole quads are translated: a partial one would read past the corners written.
    const uint32_t corners = (chunk.indexed ? chunk.indexCount : chunk.vertexCount) & ~3u;
    if (corners == 0)
    {
        // Indexed with no indices is the state that DrawChunkBase skips.
        chunk.primitiveType = kPrimitiveTriangles;
        chunk.indexed = true;
        chunk.indexCount = 0;
        handle.ibPtr = nullptr;
        return;
    }
    const size_t bytes = size_t(corners / 4) * 12;
    uint16_t* indices = static_cast<uint16_t*>(AllocateIB(bytes, handle));
    handle.ibPtr = indices;
    if (indices == nullptr)
    {
        // Nothing to draw from: the chunk stays empty.
        chunk.primitiveType = kPrimitiveTriangles;
        chunk.indexed = true;
        chunk.indexCount = 0;
        return;
    }
    TranslateQuadsToTriangleList(indices, chunk.indexed ? m_QuadScratch.data() : nullptr, corners);
    // These fields change only after the translation, which still needs the old indexed flag to
    // choose its source. The new type also keeps the chunk from being translated again.
    chunk.primitiveType = kPrimitiveTriangles;
    chunk.indexed = true;
    chunk.indexCount = corners / 4 * 6;
}

void DynamicVBO::ReleaseChunkBase(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return;
    // Counts can shrink but not exceed what was reserved. This comes before the translation so
    // that only corners in use are turned into triangles.
    chunk->vertexCount = std::min(vertexCount, chunk->vertexCount);
    chunk->indexCount = std::min(indexCount, chunk->indexCount);
    if (TranslatesQuads(chunk->primitiveType))
    {
        FillQuadIndexBuffer(handle, *chunk);
        // The storage stays for the next quad chunk.
        m_QuadScratch.clear();
    }
    // For translated quads the index count passed on is the new triangle one, not the caller's.
    ReleaseChunkInternal(handle, chunk->vertexCount, chunk->indexCount);
}

void DynamicVBO::DrawChunkBase(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                               VertexDeclaration* declaration, const DrawParams* params)
{
    const GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return;
    if ((chunk->indexed && chunk->indexCount == 0) || chunk->vertexCount == 0)
        return;
    // Params, when given, replace the chunk's own stride, counts and offsets, but the emptiness
    // test above uses the chunk's counts.
    const uint32_t stride = params != nullptr ? params->stride : chunk->stride;
    // Without vertex memory (a failed request) or a stride there is nothing
    // to address.
    if (chunk->vertexBuffer == nullptr || stride == 0)
        return;

    DrawBuffersRange range;
    range.topology = chunk->primitiveType;
    range.vertexCount = params != nullptr ? params->vertexCount : chunk->vertexCount;
    if (chunk->indexed)
    {
        range.firstIndexByte = params != nullptr ? params->firstIndex : 0;
        range.indexCount = params != nullptr ? params->indexCount : chunk->indexCount;
        // In an indexed draw the first vertex is passed as the base added to each index, and
        // firstVertex stays 0 so that the offset is not given twice.
        range.baseVertex = params != nullptr ? params->firstVertex : 0;
        range.firstVertex = 0;
    }
    else
    {
        range.firstVertex = params != nullptr ? params->firstVertex : 0;
        range.firstIndexByte = 0;
        range.indexCount = 0;
        range.baseVertex = 0;
    }
    range.instanceCount = 0;
    DrawChunkInternal(handle, channels, channelMask, declaration, range, stride);
}
