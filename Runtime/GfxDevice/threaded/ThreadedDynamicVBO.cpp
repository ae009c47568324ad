#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

namespace
{
    // Spare staging records kept for the next chunks; more are freed.
    const size_t kMaxSpareChunks = 8;
}

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

DynamicVBO& ThreadedDynamicVBO::RealBuffer() const
{
    return m_Client.GetRealDevice()->GetDynamicVBO();
}

const ThreadedDynamicVBO::CommittedChunk* ThreadedDynamicVBO::FindCommitted(const DynamicVBOChunkHandle& handle) const
{
    if (!IsHandleValid(handle))
        return nullptr;
    for (const CommittedChunk& chunk : m_Committed)
        if (chunk.chunkID == handle.chunkID)
            return &chunk;
    return nullptr;
}

ThreadedDynamicVBO::OpenChunk* ThreadedDynamicVBO::FindOpen(uint32_t chunkID)
{
    for (OpenChunk& chunk : m_Open)
        if (chunk.chunkID == chunkID)
            return &chunk;
    return nullptr;
}

void ThreadedDynamicVBO::Close(OpenChunk* chunk)
{
    const size_t index = size_t(chunk - m_Open.data());
    if (m_Spare.size() < kMaxSpareChunks)
    {
        chunk->vertices.resize_uninitialized(0);
        chunk->indices.resize_uninitialized(0);
        m_Spare.push_back(std::move(*chunk));
    }
    m_Open.erase(m_Open.begin() + std::ptrdiff_t(index));
}

bool ThreadedDynamicVBO::GetChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType topology,
                                  DynamicVBOChunkHandle* handle)
{
    if (handle == nullptr)
        return false;
    // The chunk's handle comes from the buffer that will hold its bytes:
    // the real one when direct, this one when the bytes travel.
    if (!m_Client.IsSerializing())
    {
        DynamicVBO& real = RealBuffer();
        *handle = real.AllocateHandle();
        return real.GetChunk(stride, maxVertices, maxIndices, topology, handle);
    }
    // A handle asked again before its release gives its old chunk up.
    if (OpenChunk* previous = FindOpen(handle->chunkID))
        Close(previous);
    *handle = AllocateHandle();
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    const uint64_t indexBytes = uint64_t(maxIndices) * sizeof(uint16_t);
    if (stride == 0 || vertexBytes > kMaxChunkBytes || indexBytes > kMaxChunkBytes)
        return false;
    if (m_Spare.empty())
        m_Open.emplace_back();
    else
    {
        m_Open.push_back(std::move(m_Spare.back()));
        m_Spare.pop_back();
    }
    OpenChunk& chunk = m_Open.back();
    chunk.chunkID = handle->chunkID;
    chunk.stride = stride;
    chunk.topology = topology;
    chunk.indicesRequested = maxIndices != 0;
    chunk.vertices.resize_uninitialized(size_t(vertexBytes));
    chunk.indices.resize_uninitialized(size_t(indexBytes));
    handle->vbPtr = maxVertices != 0 ? chunk.vertices.data() : nullptr;
    handle->ibPtr = maxIndices != 0 ? chunk.indices.data() : nullptr;
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
    {
        RealBuffer().ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    OpenChunk* chunk = IsHandleValid(handle) ? FindOpen(handle.chunkID) : nullptr;
    handle.vbPtr = handle.ibPtr = nullptr;
    if (chunk == nullptr)
        return;
    // Never more than was staged.
    const uint64_t vertexBytes = uint64_t(vertexCount) * chunk->stride;
    const uint64_t indexBytes = uint64_t(indexCount) * sizeof(uint16_t);
    const bool fits = vertexBytes <= chunk->vertices.size() && indexBytes <= chunk->indices.size();
    // No vertices, or no indices although some were asked for: the real
    // buffer never hears of the chunk.
    if (fits && vertexCount != 0 && (indexCount != 0 || !chunk->indicesRequested))
    {
        if (m_Client.SendDynamicChunk(chunk->stride, vertexCount, indexCount, chunk->topology, handle, chunk->vertices.data(),
                                      chunk->indices.data()))
            m_Committed.push_back(CommittedChunk{handle.chunkID, vertexCount, indexCount});
    }
    Close(chunk);
}

void ThreadedDynamicVBO::DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t channelMask,
                                   VertexDeclaration* declaration, const DrawParams* params)
{
    if (!m_Client.IsSerializing())
    {
        RealBuffer().DrawChunk(handle, channels, channelMask, declaration, params);
        return;
    }
    m_Client.BeforeDrawCall();
    // A chunk never sent this frame would draw stale memory; the real
    // buffer knows each sent chunk's counts for a draw without parameters,
    // and so does this one, for the frame debugger.
    const CommittedChunk* committed = FindCommitted(handle);
    if ((params != nullptr && params->vertexCount == 0) || committed == nullptr)
        return;
    const uint32_t vertexCount = params != nullptr ? params->vertexCount : committed->vertexCount;
    const uint32_t indexCount = params != nullptr ? params->indexCount : committed->indexCount;
    m_Client.SendDynamicChunkDraw(handle, channels, channelMask, declaration, params, vertexCount, indexCount);
}

void ThreadedDynamicVBO::SwapBuffers(uint32_t)
{
    // The base would reset the render thread's handle counter, which only
    // the render thread may touch. Chunks left open die with their frame.
    m_Committed.clear();
    while (!m_Open.empty())
        Close(&m_Open.back());
}
