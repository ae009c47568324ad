/*
 * Keeps the compute buffers by ID and takes their GPU storage from a shared pool, to which it is
 * returned on Destroy, Clear or replacement. Each record carries a write stamp that is handed to
 * the compute host with every barrier request: immediate ones before copies and CPU access,
 * deferred ones for the next draw. Atomic counters live apart from the data, in one pooled buffer
 * per binding point that several compute buffers can share. SetData may swap a buffer's storage,
 * so a data buffer pointer must not be held across it.
 */
#include "Runtime/GfxDevice/opengles/ComputeBufferGLES.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeHostGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
    const int kCounterBytes = 4;

    // Asked before a size_t is narrowed to int; INT_MAX itself still passes.
    bool FitsInt(size_t size)
    {
        return size <= size_t(INT_MAX);
    }
}

// The references are kept, and the destructor returns buffers to the pool, so the pool must
// outlive this object.
ComputeBuffersGLES::ComputeBuffersGLES(ApiGLES& api, BufferManagerGLES& pool, ComputeHostGLES& host)
    : m_Api(api), m_Pool(pool), m_Host(host)
{
}

ComputeBuffersGLES::~ComputeBuffersGLES()
{
    Clear();
}

// Leaves the object usable: the map is empty and the counter slots are null, so the next counter
// bind acquires a new buffer.
void ComputeBuffersGLES::Clear()
{
    for (auto& entry : m_Buffers)
    {
        m_Pool.ReleaseBuffer(entry.second->dataBuffer);
        NORVO_DELETE(entry.second, kMemGfxDevice);
    }
    m_Buffers.clear();
    for (DataBufferGLES*& counters : m_CounterBuffers)
    {
        m_Pool.ReleaseBuffer(counters);
        counters = nullptr;
    }
}

ComputeBufferGLES* ComputeBuffersGLES::Find(ComputeBufferID id) const
{
    auto found = m_Buffers.find(id.m_ID);
    return found != m_Buffers.end() ? found->second : nullptr;
}

// Null means either a binding outside the table or one that no counter has been bound to yet.
DataBufferGLES* ComputeBuffersGLES::GetCounterBuffer(int binding) const
{
    return binding >= 0 && binding < kCounterBindingCount ? m_CounterBuffers[binding] : nullptr;
}

// An ID already in use is left alone: the existing buffer keeps its size and contents, and nothing
// is logged.
void ComputeBuffersGLES::Create(ComputeBufferID id, size_t count, size_t stride, uint32_t flags)
{
    if (!GetGraphicsCaps().supportsComputeShaders || m_Buffers.count(id.m_ID) != 0)
        return;
    // GL sizes are ints here: a larger buffer would wrap to a small one.
    if (count > UINT_MAX || stride > UINT_MAX || (stride != 0 && count > size_t(INT_MAX) / stride))
    {
        ErrorString(Format("Compute buffer of %zu elements of %zu bytes is too large", count, stride));
        return;
    }
    const int size = int(count * stride);
    DataBufferGLES* data = m_Pool.AcquireBuffer(size, DataBufferGLES::kComputeData, false);
    data->EnsureStorage(size);
    // GL refuses to map an empty range.
    void* mapped = size > 0 ? data->Map(0, size, GL_MAP_WRITE_BIT) : nullptr;
    if (mapped != nullptr)
    {
        memset(mapped, 0, size_t(size));
        data->Unmap();
    }

    ComputeBufferGLES* buffer = NORVO_NEW(ComputeBufferGLES, kMemGfxDevice)();
    buffer->dataBuffer = data;
    buffer->count = unsigned(count);
    buffer->stride = unsigned(stride);
    buffer->flags = flags;
    m_Buffers[id.m_ID] = buffer;
}

// The counter buffer is left in place, as other compute buffers may use the same binding. Erasing
// comes last because the two calls before it still read through the iterator.
void ComputeBuffersGLES::Destroy(ComputeBufferID id)
{
    auto found = m_Buffers.find(id.m_ID);
    if (found == m_Buffers.end())
        return;
    m_Pool.ReleaseBuffer(found->second->dataBuffer);
    NORVO_DELETE(found->second, kMemGfxDevice);
    m_Buffers.erase(found);
}

// Writes from byte 0. Storage that is too small, or whose update would stall, is replaced;
// otherwise the upload goes in place, after a barrier for earlier shader writes.
void ComputeBuffersGLES::SetData(ComputeBufferID id, const void* data, size_t size)
{
    ComputeBufferGLES* buffer = Find(id);
    if (buffer == nullptr)
        return;
    if (!FitsInt(size))
    {
        ErrorString(Format("Compute buffer data of %zu bytes is too large", size));
        return;
    }
    const int bytes = int(size);
    if (BufferUpdateCausesStallGLES(buffer->dataBuffer) || buffer->dataBuffer->GetSize() < bytes)
        ReplaceStorageKeepingContents(*buffer, bytes);
    else
        m_Host.MemoryBarrierImmediate(buffer->writeStamp, gl::kBarrierBufferUpdate);
    buffer->dataBuffer->Upload(0, bytes, data);
    // The upload is already issued, so it is stamped with the current counter; Bind stamps one
    // higher for writes still to come.
    buffer->writeStamp = m_Host.GetBarrierCounter();
    m_Host.MemoryBarrierBeforeDraw(buffer->writeStamp, gl::kBarrierBufferUpdate);
}

// Leaves the first newBytes of the new storage unfilled: the caller must upload them straight
// afterwards.
void ComputeBuffersGLES::ReplaceStorageKeepingContents(ComputeBufferGLES& buffer, int newBytes)
{
    // Create checked that count x stride fits an int.
    const int size = std::max(newBytes, int(buffer.count * buffer.stride));
    DataBufferGLES* old = buffer.dataBuffer;
    DataBufferGLES* fresh = m_Pool.AcquireBuffer(size, DataBufferGLES::kComputeData, false);
    fresh->EnsureStorage(size);
    // What the new bytes do not cover is copied on the GPU, after the
    // kernels that wrote it.
    const int kept = std::min(old->GetSize(), size) - newBytes;
    if (kept > 0)
    {
        m_Host.MemoryBarrierImmediate(buffer.writeStamp, gl::kBarrierBufferUpdate);
        fresh->CopySubData(old, newBytes, newBytes, kept);
    }
    // The old storage is the source of the copy, so it goes back to the pool only after that.
    m_Pool.ReleaseBuffer(old);
    buffer.dataBuffer = fresh;
}

// On each early return, and when the mapping fails, dest is left untouched.
void ComputeBuffersGLES::GetData(ComputeBufferID id, void* dest, size_t size)
{
    ComputeBufferGLES* buffer = Find(id);
    if (buffer == nullptr)
        return;
    // Past the buffer's own size lie a pooled buffer's spare bytes, or
    // nothing that GL maps: the caller gets nothing either way.
    if (size == 0 || size > size_t(buffer->count) * buffer->stride || size > size_t(buffer->dataBuffer->GetSize()))
        return;
    m_Host.MemoryBarrierImmediate(buffer->writeStamp, gl::kBarrierBufferUpdate);
    const int bytes = int(size);
    if (const void* mapped = buffer->dataBuffer->Map(0, bytes, GL_MAP_READ_BIT))
    {
        memcpy(dest, mapped, size);
        buffer->dataBuffer->Unmap();
    }
}

// Copies the 4-byte counter last bound with src into dst at a byte offset. A negative
// counterBinding means src has not been bound with a counter, and nothing is copied.
void ComputeBuffersGLES::CopyCount(ComputeBufferID src, ComputeBufferID dst, uint32_t dstOffset)
{
    ComputeBufferGLES* source = Find(src);
    ComputeBufferGLES* destination = Find(dst);
    if (source == nullptr || destination == nullptr || source->counterBinding < 0)
        return;
    m_Host.MemoryBarrierImmediate(source->writeStamp, gl::kBarrierBufferUpdate);
    // Counter increments come from the same kernels that write the buffer, so the source's stamp
    // serves for its counter too.
    m_Host.MemoryBarrierImmediate(source->writeStamp, gl::kBarrierAtomicCounter);
    m_Host.MemoryBarrierImmediate(destination->writeStamp, gl::kBarrierBufferUpdate);
    DataBufferGLES* counters = GetCounterBuffer(source->counterBinding);
    if (counters == nullptr)
        return;
    // The sum is taken in 64 bits: in 32 bits an offset of 0xFFFFFFFC plus 4 would wrap to 0 and
    // pass. For a 256-byte destination, 252 is the last offset accepted.
    if (uint64_t(dstOffset) + kCounterBytes > uint64_t(destination->dataBuffer->GetSize()))
    {
        ErrorString(Format("Compute buffer count copied to offset %u lies outside the buffer", dstOffset));
        return;
    }
    destination->dataBuffer->CopySubData(counters, source->counterOffset, int(dstOffset), kCounterBytes);
}

// The binding must already be in range, as it indexes the table directly. The reference makes the
// acquired buffer land in the table.
DataBufferGLES* ComputeBuffersGLES::EnsureCounterBuffer(int binding)
{
    DataBufferGLES*& counters = m_CounterBuffers[binding];
    if (counters == nullptr)
        counters = m_Pool.AcquireBuffer(kCounterBufferSize, DataBufferGLES::kComputeCounters, true);
    return counters;
}

void ComputeBuffersGLES::BindCounter(ComputeBufferGLES& buffer, ComputeBufferCounter counter, bool clearCounter)
{
    // Bindings and offsets come from shader data; the table has eight
    // buffers of 1024 bytes.
    if (counter.bindpoint >= kCounterBindingCount || counter.offset > kCounterBufferSize - kCounterBytes)
    {
        ErrorString(Format("Compute buffer counter at binding %d offset %d is out of range", counter.bindpoint,
                           counter.offset));
        return;
    }
    // Remembered so that CopyCount can find the counter later. A refused counter returns before
    // this and leaves the previous pair in place.
    buffer.counterBinding = counter.bindpoint;
    buffer.counterOffset = counter.offset;
    DataBufferGLES* counters = EnsureCounterBuffer(counter.bindpoint);
    // Clears just this counter's 4 bytes, because other counters can sit in the same buffer.
    if (clearCounter)
        m_Api.ClearBufferSubData(counters->GetBuffer(), counters->GetTarget(), counter.offset, kCounterBytes);
    m_Api.BindAtomicCounterBuffer(unsigned(counter.bindpoint), counters->GetBuffer());
}

void ComputeBuffersGLES::Bind(ComputeBufferID id, int bind, ComputeBufferCounter counter, bool clearCounter,
                              bool recordRender, bool written)
{
    ComputeBufferGLES* buffer = id.IsValid() ? Find(id) : nullptr;
    if (buffer == nullptr)
        return;
    m_Api.BindShaderStorageBuffer(unsigned(bind), buffer->dataBuffer->GetBuffer());
    if (recordRender)
        buffer->dataBuffer->RecordRender();
    // Must come before the new stamp is set below: this barrier concerns earlier writes, not the
    // one now being announced.
    m_Host.MemoryBarrierBeforeDraw(buffer->writeStamp, gl::kBarrierShaderStorage);
    if (buffer->flags & ComputeBufferGLES::kIndirectArguments)
        m_Host.MemoryBarrierBeforeDraw(buffer->writeStamp, gl::kBarrierCommand);
    if (written)
    {
        // The write belongs to work that has not been issued yet, so it is stamped one past the
        // current counter: at 7 the stamp becomes 8.
        buffer->writeStamp = m_Host.GetBarrierCounter() + 1;
        buffer->dataBuffer->RecordUpdate();
    }
    // A negative binding or offset means no counter for this bind; one noted by an earlier bind
    // stays valid for CopyCount.
    if (counter.bindpoint >= 0 && counter.offset >= 0)
        BindCounter(*buffer, counter, clearCounter);
}

void ComputeBuffersGLES::DrawIndirect(GfxPrimitiveType topology, ComputeBufferID id, uint32_t argsOffset)
{
    ComputeBufferGLES* buffer = Find(id);
    if (buffer == nullptr)
        return;
    // Arguments a kernel wrote are read by the draw command itself: the
    // command barrier is owed even when the buffer is not bound for shaders.
    m_Host.MemoryBarrierBeforeDraw(buffer->writeStamp, gl::kBarrierCommand);
    // The mask is set after the barrier request and before BeforeDrawCall, and all three precede
    // the draw that reads the arguments.
    m_Host.SetBarrierMask(ComputeHostGLES::kIndirectDrawBarrierMask);
    m_Host.BeforeDrawCall();
    m_Api.BindDrawIndirectBuffer(buffer->dataBuffer->GetBuffer());
    m_Api.DrawIndirect(topology, argsOffset);
}
