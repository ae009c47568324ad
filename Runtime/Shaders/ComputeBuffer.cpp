#include "Runtime/Shaders/ComputeBuffer.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
    typedef List<ListNode<ComputeBuffer> > ComputeBufferList;

    // Never destroyed: buffers outliving static destruction must not find
    // their list gone.
    ComputeBufferList& GetComputeBuffers()
    {
        static ComputeBufferList* s_ComputeBuffers = new ComputeBufferList();
        return *s_ComputeBuffers;
    }
}

ComputeBuffer::ComputeBuffer(unsigned long count, unsigned long stride, unsigned type, bool withDeviceResource)
    : m_Count(uint32_t(count)), m_Stride(uint32_t(stride)), m_Type(type), m_WithDeviceResource(withDeviceResource), m_ListNode(this)
{
    GetComputeBuffers().push_back(m_ListNode);
    ReloadToGfxDevice();
}

ComputeBuffer::~ComputeBuffer()
{
    UnloadFromGfxDevice();
    m_ListNode.RemoveFromList();
}

void ComputeBuffer::UnloadFromGfxDevice()
{
    if (m_BufferID.m_ID == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->DestroyComputeBuffer(m_BufferID);
    if (GfxDevice* real = GetUncheckedRealGfxDevice())
        real->FreeComputeBufferID(m_BufferID);
    m_BufferID = ComputeBufferID();
}

void ComputeBuffer::ReloadToGfxDevice()
{
    GfxDevice* real = GetUncheckedRealGfxDevice();
    GfxDevice* device = GetGfxDevice();
    if (!m_WithDeviceResource || real == nullptr || device == nullptr)
        return;
    m_BufferID = real->CreateComputeBufferID();
    device->CreateComputeBuffer(m_BufferID, m_Count, m_Stride, m_Type);
}

void ComputeBuffer::UnloadAllFromGfxDevice()
{
    for (ListNode<ComputeBuffer>& node : GetComputeBuffers())
        node->UnloadFromGfxDevice();
}

void ComputeBuffer::ReloadAllToGfxDevice()
{
    for (ListNode<ComputeBuffer>& node : GetComputeBuffers())
        node->ReloadToGfxDevice();
}

size_t ComputeBuffer::TransferSize(unsigned long byteCount) const
{
    if (m_Stride == 0)
        return 0;
    // In 64 bits: count x stride of a large buffer passes 32.
    uint64_t size = uint64_t(m_Count) * m_Stride;
    if (byteCount < size)
        size = byteCount;
    return size_t(size - size % m_Stride);
}

void ComputeBuffer::SetData(const void* data, unsigned long byteCount)
{
    if (data == nullptr || byteCount == 0 || m_BufferID.m_ID == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->SetComputeBufferData(m_BufferID, data, TransferSize(byteCount));
}

void ComputeBuffer::GetData(void* data, unsigned long byteCount)
{
    if (data == nullptr || byteCount == 0 || m_BufferID.m_ID == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->GetComputeBufferData(m_BufferID, data, TransferSize(byteCount));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, unsigned destinationOffset)
{
    if (source == nullptr || destination == nullptr || source->m_BufferID.m_ID == 0 || destination->m_BufferID.m_ID == 0)
        return;
    if ((source->m_Type & (kTypeAppend | kTypeCounter)) == 0)
        return;
    if (GfxDevice* device = GetGfxDevice())
        device->CopyComputeBufferCount(source->m_BufferID, destination->m_BufferID, destinationOffset);
}
