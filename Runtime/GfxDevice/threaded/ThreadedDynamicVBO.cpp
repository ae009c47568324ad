#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include <algorithm>

ThreadedDynamicVBO::ThreadedDynamicVBO(GfxDeviceClient& client)
    : m_Client(client), m_VertexStaging(kMemGfxThread), m_IndexStaging(kMemGfxThread)
{
}

DynamicVBO& ThreadedDynamicVBO::RealBuffer() const
{
    return m_Client.GetRealDevice()->GetDynamicVBO();
}

bool ThreadedDynamicVBO::IsCommitted(const DynamicVBOChunkHandle& handle) const
{
    return IsHandleValid(handle) && std::find(m_Committed.begin(), m_Committed.end(), handle.chunkID) != m_Committed.end();
}

void ThreadedDynamicVBO::FreeStaging()
{
    m_VertexStaging.clear_and_free();
    m_IndexStaging.clear_and_free();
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
    *handle = AllocateHandle();
    m_Valid = false;
    const uint64_t vertexBytes = uint64_t(stride) * maxVertices;
    const uint64_t indexBytes = uint64_t(maxIndices) * sizeof(uint16_t);
    if (stride == 0 || vertexBytes > kMaxChunkBytes || indexBytes > kMaxChunkBytes)
        return false;
    m_Stride = stride;
    m_Topology = topology;
    m_IndicesRequested = maxIndices != 0;
    if (maxVertices != 0)
    {
        m_VertexStaging.resize_uninitialized(size_t(vertexBytes));
        handle->vbPtr = m_VertexStaging.data();
    }
    if (maxIndices != 0)
    {
        m_IndexStaging.resize_uninitialized(size_t(indexBytes));
        handle->ibPtr = m_IndexStaging.data();
    }
    m_Valid = true;
    return true;
}

void ThreadedDynamicVBO::ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    if (!m_Client.IsSerializing())
    {
        RealBuffer().ReleaseChunk(handle, vertexCount, indexCount);
        return;
    }
    const bool valid = m_Valid && handle.vbPtr == (m_VertexStaging.empty() ? nullptr : m_VertexStaging.data());
    m_Valid = false;
    // Never more than was staged.
    const uint64_t vertexBytes = uint64_t(vertexCount) * m_Stride;
    const uint64_t indexBytes = uint64_t(indexCount) * sizeof(uint16_t);
    const bool fits = vertexBytes <= m_VertexStaging.size() && indexBytes <= m_IndexStaging.size();
    m_LastVertexCount = fits ? vertexCount : 0;
    m_LastIndexCount = fits ? indexCount : 0;
    // No vertices, or no indices although some were asked for: the real
    // buffer never hears of the chunk.
    if (valid && fits && vertexCount != 0 && (indexCount != 0 || !m_IndicesRequested))
    {
        if (m_Client.SendDynamicChunk(m_Stride, vertexCount, indexCount, m_Topology, handle, m_VertexStaging.data(),
                                      m_IndexStaging.data()))
            m_Committed.push_back(handle.chunkID);
    }
    FreeStaging();
    handle.vbPtr = handle.ibPtr = nullptr;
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
    DrawParams defaults;
    defaults.stride = m_Stride;
    defaults.vertexCount = m_LastVertexCount;
    defaults.indexCount = m_LastIndexCount;
    const DrawParams& used = params != nullptr ? *params : defaults;
    // A chunk never sent this frame would draw stale memory.
    if (used.vertexCount == 0 || !IsCommitted(handle))
        return;
    m_Client.SendDynamicChunkDraw(handle, channels, channelMask, declaration, params);
}

void ThreadedDynamicVBO::SwapBuffers(uint32_t)
{
    // The base would reset the render thread's handle counter, which only
    // the render thread may touch.
    m_Committed.clear();
}
