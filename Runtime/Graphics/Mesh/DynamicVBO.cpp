#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

DynamicVBOChunkHandle DynamicVBO::AllocateHandle()
{
    DynamicVBOChunkHandle handle;
    handle.chunkID = m_NextChunkID++;
    handle.frame = m_Frame;
    OnHandleAllocated(handle.chunkID);
    return handle;
}

void DynamicVBO::SwapBuffers(uint32_t frameIndex)
{
    m_Frame = frameIndex;
    m_NextChunkID = 0;
}

HeapDynamicVBO::~HeapDynamicVBO()
{
    HeapDynamicVBO::SwapBuffers(m_Frame);
}

void HeapDynamicVBO::OnHandleAllocated(uint32_t chunkID)
{
    while (m_Chunks.size() <= chunkID)
        m_Chunks.push_back(nullptr);
}

bool HeapDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                              DynamicVBOChunkHandle* handle)
{
    if (handle == nullptr)
        return false;
    handle->vbPtr = nullptr;
    handle->ibPtr = nullptr;
    if (!IsHandleValid(*handle) || handle->chunkID >= m_Chunks.size())
        return false;
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    const uint64_t indexBytes = uint64_t(maxIndices) * sizeof(uint16_t);
    if (stride == 0 || vertexBytes > kMaxChunkBytes || indexBytes > kMaxChunkBytes)
        return false;

    Chunk*& chunk = m_Chunks[handle->chunkID];
    if (chunk == nullptr)
        chunk = NORVO_NEW(Chunk, kMemGfxDevice)();
    chunk->vertices.resize_uninitialized(size_t(vertexBytes));
    chunk->indices.resize_uninitialized(size_t(indexBytes));
    chunk->stride = stride;
    chunk->maxVertices = maxVertices;
    chunk->maxIndices = maxIndices;
    chunk->vertexCount = chunk->indexCount = 0;
    chunk->topology = topology;
    chunk->committed = false;
    handle->vbPtr = chunk->vertices.data();
    handle->ibPtr = maxIndices > 0 ? chunk->indices.data() : nullptr;
    return true;
}

void HeapDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!IsHandleValid(handle) || handle.chunkID >= m_Chunks.size() || m_Chunks[handle.chunkID] == nullptr)
        return;
    Chunk& chunk = *m_Chunks[handle.chunkID];
    // Never commit more than was reserved: a later draw would read past it.
    if (vertexCount > chunk.maxVertices || indexCount > chunk.maxIndices)
    {
        ErrorString("Dynamic geometry chunk released with more vertices or indices than reserved");
        vertexCount = std::min(vertexCount, chunk.maxVertices);
        indexCount = std::min(indexCount, chunk.maxIndices);
    }
    chunk.vertexCount = vertexCount;
    chunk.indexCount = indexCount;
    chunk.committed = true;
    handle.vbPtr = nullptr;
    handle.ibPtr = nullptr;
}

void HeapDynamicVBO::SwapBuffers(uint32_t frameIndex)
{
    for (Chunk*& chunk : m_Chunks)
    {
        NORVO_DELETE(chunk, kMemGfxDevice);
        chunk = nullptr;
    }
    m_Chunks.clear();
    DynamicVBO::SwapBuffers(frameIndex);
}

const HeapDynamicVBO::Chunk* HeapDynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle) const
{
    if (!IsHandleValid(handle) || handle.chunkID >= m_Chunks.size())
        return nullptr;
    return m_Chunks[handle.chunkID];
}
