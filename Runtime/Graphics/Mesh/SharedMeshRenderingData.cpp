#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/AtomicOps.h"

// Buffers outlive every record that names them: after an unshare the old and
// the new record refer to one set, and only the last release deletes it.
struct SharedMeshRenderingData::BufferSet
{
    volatile int refCount = 1;
    GfxBuffer* indexBuffer = nullptr;
    VertexStreamSource streams[kMaxStreams];

    void DeleteBuffer(GfxBuffer*& buffer)
    {
        if (buffer == nullptr)
            return;
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->DeleteBuffer(buffer);
        buffer = nullptr;
    }
    void DeleteAll()
    {
        DeleteBuffer(indexBuffer);
        for (VertexStreamSource& stream : streams)
        {
            DeleteBuffer(stream.buffer);
            stream.stride = 0;
        }
    }
    void Release(BufferSet*& self)
    {
        if (AtomicDecrement(&refCount) == 0)
        {
            DeleteAll();
            NORVO_DELETE(self, kMemVertexData);
        }
        self = nullptr;
    }
};

SharedMeshRenderingData::SharedMeshRenderingData() : m_Buffers(NORVO_NEW(BufferSet, kMemVertexData)())
{
}

SharedMeshRenderingData::SharedMeshRenderingData(BufferSet* buffers) : m_Buffers(buffers)
{
    AtomicIncrement(&m_Buffers->refCount);
}

SharedMeshRenderingData::~SharedMeshRenderingData()
{
    m_Buffers->Release(m_Buffers);
}

void SharedMeshRenderingData::AddRef()
{
    AtomicIncrement(&m_RefCount);
}

void SharedMeshRenderingData::Release()
{
    if (AtomicDecrement(&m_RefCount) == 0)
    {
        SharedMeshRenderingData* self = this;
        NORVO_DELETE(self, kMemVertexData);
    }
}

SharedMeshRenderingData* SharedMeshRenderingData::CloneSharingBuffers() const
{
    SharedMeshRenderingData* copy = NORVO_NEW(SharedMeshRenderingData, kMemVertexData)(m_Buffers);
    copy->m_VertexFormat = m_VertexFormat;
    return copy;
}

GfxBuffer* SharedMeshRenderingData::GetIndexBuffer() const
{
    return m_Buffers->indexBuffer;
}

VertexStreamSource SharedMeshRenderingData::GetVertexStream(int stream) const
{
    if (stream < 0 || stream >= kMaxStreams)
        return VertexStreamSource();
    return m_Buffers->streams[stream];
}

GfxBuffer* SharedMeshRenderingData::CreateIndexBuffer()
{
    if (m_Buffers->indexBuffer == nullptr)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            m_Buffers->indexBuffer = device->CreateIndexBuffer();
    return m_Buffers->indexBuffer;
}

GfxBuffer* SharedMeshRenderingData::CreateVertexBuffer(int stream)
{
    if (stream < 0 || stream >= kMaxStreams)
        return nullptr;
    GfxBuffer*& buffer = m_Buffers->streams[stream].buffer;
    if (buffer == nullptr)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            buffer = device->CreateVertexBuffer();
    return buffer;
}

void SharedMeshRenderingData::SetStride(int stream, uint32_t stride)
{
    if (stream >= 0 && stream < kMaxStreams)
        m_Buffers->streams[stream].stride = stride;
}

void SharedMeshRenderingData::UnloadIndexBuffer()
{
    m_Buffers->DeleteBuffer(m_Buffers->indexBuffer);
}

void SharedMeshRenderingData::UnloadVertexStream(int stream)
{
    if (stream < 0 || stream >= kMaxStreams)
        return;
    m_Buffers->DeleteBuffer(m_Buffers->streams[stream].buffer);
    m_Buffers->streams[stream].stride = 0;
}

void SharedMeshRenderingData::Unload()
{
    // Buffers that an older record still draws with stay until it goes;
    // this record starts over with none.
    if (__atomic_load_n(&m_Buffers->refCount, __ATOMIC_ACQUIRE) > 1)
    {
        m_Buffers->Release(m_Buffers);
        m_Buffers = NORVO_NEW(BufferSet, kMemVertexData)();
    }
    else
    {
        m_Buffers->DeleteAll();
    }
    m_VertexFormat = nullptr;
}

size_t SharedMeshRenderingData::GetRuntimeMemorySize() const
{
    size_t size = m_Buffers->indexBuffer ? m_Buffers->indexBuffer->GetBufferSize() : 0;
    for (const VertexStreamSource& stream : m_Buffers->streams)
        if (stream.buffer != nullptr)
            size += stream.buffer->GetBufferSize();
    return size;
}
