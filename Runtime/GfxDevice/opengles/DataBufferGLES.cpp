/*
 * Manages a GL buffer whose storage is usually made only when first needed, and notes the frames
 * of its updates and recreations so that callers can judge by age whether touching it is cheap.
 * Upload, Map and CopySubData create missing storage before they act and count as updates where
 * they may change contents. RecordRecreate keeps the allocation statistics in step with the
 * storage. Target and GL usage follow from the usage class, the target also from the device's
 * caps.
 */
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ExternalAllocationsGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    bool IsValidUsage(DataBufferGLES::BufferUsage usage)
    {
        return usage >= 0 && usage < DataBufferGLES::kBufferUsageCount;
    }

    gl::BufferTarget GeneralTarget(const GraphicsCapsGLES& gles)
    {
        // Binding to the copy-write target disturbs neither the vertex nor the index binding; the
        // array target is the fallback where copy buffers do not exist.
        return gles.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
    }
}

gl::BufferTarget translateToBufferTarget(DataBufferGLES::BufferUsage usage)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    switch (usage)
    {
        case DataBufferGLES::kStaticVertex:
        case DataBufferGLES::kDynamicVertex:
        case DataBufferGLES::kStreamVertex:
            return gles.recreateBuffersOnUpdate ? gl::kArrayBuffer : GeneralTarget(gles);
        case DataBufferGLES::kStaticIndex:
        case DataBufferGLES::kDynamicIndex:
        case DataBufferGLES::kStreamIndex:
            if (gles.recreateBuffersOnUpdate)
                return gl::kElementArrayBuffer;
            // Unlike GeneralTarget, the fallback stays the element array target, so index data is
            // not bound as vertex data.
            return gles.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kElementArrayBuffer;
        case DataBufferGLES::kStaticCopyVertex:
        case DataBufferGLES::kStaticGeneral:
        case DataBufferGLES::kComputeConstants:
        case DataBufferGLES::kComputeData:
        case DataBufferGLES::kComputeCounters:
            return GeneralTarget(gles);
        default:
            // Not a usable GL target. GetTarget filters invalid usages first, so its callers do
            // not receive this.
            return gl::BufferTarget(0xDEADDEAD);
    }
}

GLenum DataBufferGLES::mapBufferUsageToGLUsage(BufferUsage usage)
{
    switch (usage)
    {
        case kStaticVertex: return GL_STATIC_DRAW;
        case kDynamicVertex: return GL_DYNAMIC_DRAW;
        case kStreamVertex: return GL_STREAM_DRAW;
        case kStaticCopyVertex: return GL_STATIC_COPY;
        case kStaticIndex: return GL_STATIC_DRAW;
        case kDynamicIndex: return GL_DYNAMIC_DRAW;
        case kStreamIndex: return GL_STREAM_DRAW;
        case kStaticGeneral: return GL_STATIC_DRAW;
        case kComputeConstants:
        case kComputeData:
        case kComputeCounters: return GL_DYNAMIC_DRAW;
        // An invalid usage is logged and treated as dynamic; the constructor relies on getting a
        // usable value here.
        default:
            printf_console("ERROR: Invalid DataBufferGLES usage: %d", int(usage));
            return GL_DYNAMIC_DRAW;
    }
}

bool BufferUpdateCausesStallGLES(const DataBufferGLES* buffer)
{
    // A buffer rendered in frame 10 counts as busy up to frame 13 (age 3) and as free from frame
    // 14, since the GPU may run some frames behind.
    return buffer->GetRenderAge() < 4;
}

DataBufferGLES::DataBufferGLES(BufferManagerGLES& manager, int size, BufferUsage usage, bool clear)
    : m_Manager(manager), m_ManagerFrame(manager.GetFrameCounter()), m_Size(size), m_Usage(usage),
      m_GLUsage(mapBufferUsageToGLUsage(usage)), m_Generation(manager.GetGeneration())
{
    // Without clear no GL buffer is made yet and m_Size only notes the size wanted. Clearing needs
    // real storage, so it is created at once.
    if (clear)
    {
        RecreateStorage(size);
        Api().ClearBuffer(m_Buffer, GetTarget());
    }
}

DataBufferGLES::~DataBufferGLES()
{
    UnregisterAllocation();
    // The name is still 0 if storage was never needed.
    if (m_Buffer != 0)
        Api().DeleteBuffer(m_Buffer);
}

ApiGLES& DataBufferGLES::Api() const
{
    return m_Manager.GetApi();
}

gl::BufferTarget DataBufferGLES::GetTarget() const
{
    // An invalid usage took the general class's GL usage; its calls take the
    // general class's target too rather than an unusable one.
    return IsValidUsage(m_Usage) ? translateToBufferTarget(m_Usage) : translateToBufferTarget(kStaticGeneral);
}

void DataBufferGLES::UnregisterAllocation()
{
    // The flag makes a second call harmless, so the destructor and RecordRecreate can both call
    // this without checking.
    if (!m_StorageAllocated)
        return;
    gles::UnregisterExternalAllocation(m_TrackedKey);
    m_StorageAllocated = false;
}

void DataBufferGLES::RecreateWithData(int size, const void* data)
{
    if (m_Buffer == 0)
        m_Buffer = Api().CreateBuffer(GetTarget(), size, data, m_GLUsage);
    else
        Api().RecreateBuffer(m_Buffer, GetTarget(), size, data, m_GLUsage);
    // Has to follow the creation, because the tracking key is built from m_Buffer.
    RecordRecreate(size);
}

void DataBufferGLES::EnsureStorage(int size)
{
    // Storage only grows here: with 100 bytes allocated, a request for 60 keeps them and one for
    // 160 recreates.
    if (!m_StorageAllocated || size > m_Size)
        RecreateStorage(size);
}

void DataBufferGLES::RecordRecreate(int size)
{
    // The old entry must go first, while m_TrackedKey still holds the key it was registered under.
    UnregisterAllocation();
    m_TrackedKey = m_Buffer | gles::kExternalAllocationDataBuffer;
    gles::RegisterExternalAllocation(m_TrackedKey, size_t(size), this);
    m_Size = size;
    m_RecreateFrame = m_Manager.GetFrame();
    m_StorageAllocated = true;
}

void DataBufferGLES::Upload(int offset, int size, const void* data)
{
    if (!m_StorageAllocated)
    {
        // A first upload that covers the whole buffer creates storage and contents in one call and
        // is noted as a recreate, not as an update. For a 64-byte buffer, 16 bytes at offset 0
        // instead create all 64 and then fill in the part.
        if (offset == 0 && size == m_Size)
        {
            RecreateWithData(size, data);
            return;
        }
        RecreateStorage(m_Size);
    }
    // Null data leaves the contents alone but still counts as an update.
    if (data != nullptr)
        Api().UploadBufferSubData(m_Buffer, GetTarget(), offset, size, data);
    RecordUpdate();
}

void* DataBufferGLES::Map(int offset, int size, GLbitfield access)
{
    if (!m_StorageAllocated)
        RecreateStorage(m_Size);
    // Remembered for Unmap, which gets no access flags: a mapping that only read must not make the
    // buffer look updated. Read and write together count as writing.
    m_MappedReadOnly = (access & GL_MAP_READ_BIT) != 0 && (access & GL_MAP_WRITE_BIT) == 0;
    return Api().MapBuffer(m_Buffer, GetTarget(), offset, size, access);
}

void DataBufferGLES::FlushMappedRange(int offset, int size)
{
    // Explicit flushing belongs to range mapping, so without that feature this does nothing.
    if (GetGraphicsCaps().gles.hasMapBufferRange)
        Api().FlushBuffer(m_Buffer, GetTarget(), offset, size);
}

void DataBufferGLES::Unmap()
{
    Api().UnmapBuffer(m_Buffer, GetTarget());
    if (!m_MappedReadOnly)
        RecordUpdate();
}

void DataBufferGLES::CopySubData(const DataBufferGLES* source, int sourceOffset, int destOffset, int size)
{
    // Only the destination gets storage here; the source must already have its own.
    if (!m_StorageAllocated)
        RecreateStorage(m_Size);
    Api().CopyBufferSubData(source->GetBuffer(), m_Buffer, sourceOffset, destOffset, size);
    RecordUpdate();
}

void DataBufferGLES::RecordUpdate()
{
    m_UpdateFrame = m_Manager.GetFrame();
}

uint32_t DataBufferGLES::GetRenderAge() const
{
    // The unsigned difference survives a wrap of the counter: rendered in frame 0xFFFFFFFE and
    // asked in frame 2, the age is 4.
    return m_Manager.GetFrame() - m_RenderFrame;
}

uint32_t DataBufferGLES::GetUpdateAge() const
{
    return m_Manager.GetFrame() - m_UpdateFrame;
}

uint32_t DataBufferGLES::GetRecreateAge() const
{
    return m_Manager.GetFrame() - m_RecreateFrame;
}

void DataBufferGLES::Release()
{
    // The manager decides what becomes of the object, so the caller must treat its pointer as
    // gone.
    m_Manager.ReleaseBuffer(this);
}
