/*
 * Packs vertex and index chunks into device buffers and keeps a record of where each one lies. A
 * chunk is placed by AllocateVB and AllocateIB, which pick a buffer, size it and open it for
 * writing; ReleaseChunkInternal then fixes the chunk's offsets and moves the write position on,
 * and DrawChunkInternal turns those offsets into a device draw. Circular mode shares buffers
 * between chunks, while the other modes give each chunk of a frame its own. SwapBuffers drops the
 * ended frame's records and starts again at the first buffer, keeping the buffers for reuse.
 */
#include "Runtime/Graphics/Mesh/GenericDynamicVBO.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include <algorithm>

namespace
{
    const GfxBufferMode kBufferModeExactSize = GfxBufferMode(4);
    const size_t kInitialRecords = 64;
    const size_t kInitialBuffers = 8;

    // In these modes a buffer is resized on any difference from the request, even to a smaller
    // size.
    bool KeepsExactSize(GfxBufferMode mode)
    {
        return mode == kGfxBufferModeDynamic || mode == kBufferModeExactSize;
    }

    // Works for any multiple, not just powers of two, because strides are arbitrary: 100 rounded
    // to 24 gives 120. A multiple of 0 or 1 returns the value unchanged, which also keeps a stride
    // of 0 from dividing by zero.
    size_t RoundUp(size_t value, size_t multiple)
    {
        return multiple > 1 ? (value + multiple - 1) / multiple * multiple : value;
    }

    // A power of two is returned as it is: 3000 gives 4096 and 4096 stays 4096.
    size_t NextPowerOfTwo(size_t value)
    {
        size_t result = 1;
        while (result < value)
            result <<= 1;
        return result;
    }

    // The null device keeps its buffers in host memory and packs chunks
    // like a device that maps buffer ranges.
    DynamicVBO* CreateNullDeviceDynamicVBO(GfxDevice& device)
    {
        return NORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(device, kGfxBufferModeCircular, 1024 * 1024, 64 * 1024);
    }

    // Its one static instance installs the factory during static initialisation, so the device
    // layer can create this buffer through the hook without naming the class.
    struct InstallNullDeviceDynamicVBO
    {
        InstallNullDeviceDynamicVBO() { gNullDeviceDynamicVBOHook.Install(&CreateNullDeviceDynamicVBO); }
    } gInstallNullDeviceDynamicVBO;
}

// The destructor deletes its buffers through the device, so the device must outlive this object.
GenericDynamicVBO::GenericDynamicVBO(GfxDevice& device, GfxBufferMode bufferMode, size_t minimumVertexBufferSize,
                                     size_t minimumIndexBufferSize)
    : m_Device(device), m_BufferMode(bufferMode), m_MinimumVertexBufferSize(minimumVertexBufferSize),
      m_MinimumIndexBufferSize(minimumIndexBufferSize),
      m_ChunkArrays{dynamic_array<GenericDynamicVBOChunk>(kMemRenderer), dynamic_array<GenericDynamicVBOChunk>(kMemRenderer)},
      m_RenderThreadChunkArray(kMemRenderer)
{
    // The labels are set before the first reserve so that its memory is already counted under
    // them.
    m_Vertices.buffers.set_memory_label(kMemDefault);
    m_Indices.buffers.set_memory_label(kMemDefault);
    m_Vertices.buffers.reserve(kInitialBuffers);
    m_Indices.buffers.reserve(kInitialBuffers);
    for (dynamic_array<GenericDynamicVBOChunk>& records : m_ChunkArrays)
        records.reserve(kInitialRecords);
    m_RenderThreadChunkArray.reserve(kInitialRecords);
}

GenericDynamicVBO::~GenericDynamicVBO()
{
    for (GfxBuffer* buffer : m_Vertices.buffers)
        m_Device.DeleteBuffer(buffer);
    for (GfxBuffer* buffer : m_Indices.buffers)
        m_Device.DeleteBuffer(buffer);
}

// Main-thread records alternate between two arrays by the lowest frame bit, so frame 7 can fill
// one while frame 6 is cleared from the other. The flag has to be tested first: a render-thread
// frame of 0x80000000 has a lowest bit of 0 and would land among the main-thread records.
dynamic_array<GenericDynamicVBOChunk>& GenericDynamicVBO::ChunkArrayOf(const DynamicVBOChunkHandle& handle)
{
    if ((handle.frame & DynamicVBOChunkHandle::kRenderThreadFrame) != 0)
        return m_RenderThreadChunkArray;
    return m_ChunkArrays[handle.frame & 1];
}

size_t GenericDynamicVBO::GetChunkArrayCapacity(bool renderThread, uint32_t frame) const
{
    return renderThread ? m_RenderThreadChunkArray.capacity() : m_ChunkArrays[frame & 1].capacity();
}

// The chunk id is the index into the array. The frame is not compared here, so telling a stale
// handle from a current one is left to IsHandleValid. The pointer holds until the array grows or
// is cleared, so it should not be kept across another request.
GenericDynamicVBOChunk* GenericDynamicVBO::HandleToChunk(const DynamicVBOChunkHandle& handle, bool create)
{
    if (handle.chunkID == DynamicVBOChunkHandle::kInvalidChunkID)
        return nullptr;
    dynamic_array<GenericDynamicVBOChunk>& records = ChunkArrayOf(handle);
    if (handle.chunkID >= records.size())
    {
        if (!create)
            return nullptr;
        const size_t wanted = size_t(handle.chunkID) + 1;
        // Capacity at least doubles, so ids that count up one by one do not reallocate each time:
        // id 64 takes 64 records to 128. An id far ahead gets the room it needs at once.
        if (wanted > records.capacity())
            records.reserve(std::max(records.capacity() * 2, wanted));
        records.resize_initialized(wanted);
        // A size other than the one asked for means the array could not grow, and indexing it
        // would run past its end.
        if (records.size() != wanted)
            return nullptr;
    }
    return &records[handle.chunkID];
}

void GenericDynamicVBO::SwapBuffers(uint32_t frameIndex)
{
    // The base restarts the render-thread ids at 0, so the matching record array has to be emptied
    // along with them.
    DynamicVBO::SwapBuffers(frameIndex);
    m_ChunkArrays[frameIndex & 1].clear();
    m_RenderThreadChunkArray.clear();
    for (BufferList* list : {&m_Vertices, &m_Indices})
    {
        list->usedBytes = 0;
        if (m_BufferMode == kGfxBufferModeCircular)
        {
            // -1 means nothing has been allocated yet and is kept, so that Allocate still takes
            // its first-use path.
            if (list->current != -1)
                list->current = 0;
        }
        else
        {
            // Allocate advances before use, so -1 makes the next chunk take buffer 0.
            list->current = -1;
        }
    }
}

// Returns the size to give the buffer, or 0 to leave it alone; a null buffer counts as size 0. For
// 2000 bytes in a buffer of 4096, an exact mode answers 2000 and the others 0.
size_t GenericDynamicVBO::SizeFor(const GfxBuffer* buffer, size_t want) const
{
    const size_t size = buffer != nullptr ? buffer->GetBufferSize() : 0;
    if (KeepsExactSize(m_BufferMode))
        return size != want ? want : 0;
    return size < want ? NextPowerOfTwo(want) : 0;
}

size_t GenericDynamicVBO::GetAllocateSize(const GfxBuffer* buffer, size_t bytes) const
{
    return SizeFor(buffer, bytes);
}

// Opens the chunk's memory at the write position but does not move it; ReleaseChunkInternal does
// that with the bytes really written. A chunk must therefore be released before the next is
// requested, or in circular mode both would start at the same byte.
void* GenericDynamicVBO::Allocate(BufferList& list, bool vertex, size_t bytes, size_t alignment, GfxBuffer*& chunkBuffer)
{
    if (m_BufferMode == kGfxBufferModeCircular)
    {
        if (list.current == -1)
        {
            list.current = 0;
            list.usedBytes = 0;
        }
        else
        {
            // Draws address vertices by number, so a chunk has to start at a multiple of its
            // stride.
            list.usedBytes = RoundUp(list.usedBytes, alignment);
            const GfxBuffer* buffer = size_t(list.current) < list.buffers.size() ? list.buffers[list.current] : nullptr;
            const size_t size = buffer != nullptr ? buffer->GetBufferSize() : 0;
            // A chunk that would exactly fill the buffer moves on as well.
            if (list.usedBytes + bytes >= size)
            {
                ++list.current;
                list.usedBytes = 0;
            }
        }
    }
    else
    {
        // With a buffer to itself, the chunk starts at byte 0.
        ++list.current;
        list.usedBytes = 0;
    }

    if (size_t(list.current) >= list.buffers.size())
    {
        GfxBuffer* created = vertex ? m_Device.CreateVertexBuffer() : m_Device.CreateIndexBuffer();
        if (created == nullptr)
            return nullptr;
        list.buffers.push_back(created);
    }
    GfxBuffer* buffer = list.buffers[list.current];
    // The minimum sizes the buffer, while the write below still opens just the bytes requested.
    const size_t want = std::max(bytes, vertex ? m_MinimumVertexBufferSize : m_MinimumIndexBufferSize);
    if (const size_t resize = SizeFor(buffer, want))
        m_Device.UpdateBuffer(buffer, m_BufferMode, kGfxBufferLabelInternal, resize, nullptr, 0);
    // UpdateBuffer's outcome is judged by the buffer's size: if it is still too small, the chunk
    // fails.
    if (buffer->GetBufferSize() < want)
        return nullptr;
    void* memory = m_Device.BeginBufferWrite(buffer, list.usedBytes, bytes);
    // Set on success alone, so after a failure the record names no buffer and release does not end
    // a write that never began.
    if (memory != nullptr)
        chunkBuffer = buffer;
    return memory;
}

void* GenericDynamicVBO::AllocateVB(size_t bytes, DynamicVBOChunkHandle& handle)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return nullptr;
    // The stride serves as the alignment, so the record must exist and hold its stride before this
    // call.
    return Allocate(m_Vertices, true, bytes, chunk->stride, chunk->vertexBuffer);
}

void* GenericDynamicVBO::AllocateIB(size_t bytes, DynamicVBOChunkHandle& handle)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return nullptr;
    // Draws address indices by byte position: 2-byte alignment is enough.
    return Allocate(m_Indices, false, bytes, sizeof(uint16_t), chunk->indexBuffer);
}

void GenericDynamicVBO::ReleaseChunkInternal(const DynamicVBOChunkHandle& handle, uint32_t vertexCount, uint32_t indexCount)
{
    GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
    if (chunk == nullptr)
        return;
    const size_t vertexBytes = size_t(vertexCount) * chunk->stride;
    const size_t indexBytes = size_t(indexCount) * sizeof(uint16_t);
    // Offsets are taken before the positions advance, so they name the chunk's start as aligned by
    // Allocate. Three vertices of stride 24 at byte 120 record 120 and leave the position at 192.
    // Counting written instead of requested bytes gives an unused tail to the next chunk.
    chunk->vertexByteOffset = uint32_t(m_Vertices.usedBytes);
    chunk->indexByteOffset = uint32_t(m_Indices.usedBytes);
    if (chunk->vertexBuffer != nullptr)
    {
        m_Vertices.usedBytes += vertexBytes;
        m_Device.EndBufferWrite(chunk->vertexBuffer, vertexBytes);
    }
    if (chunk->indexBuffer != nullptr)
    {
        m_Indices.usedBytes += indexBytes;
        m_Device.EndBufferWrite(chunk->indexBuffer, indexBytes);
    }
}

void GenericDynamicVBO::DrawChunkInternal(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels,
                                          uint32_t channelMask, VertexDeclaration* declaration,
                                          const DrawBuffersRange& range, uint32_t stride)
{
    const GenericDynamicVBOChunk* chunk = HandleToChunk(handle, false);
    // The stride is the divisor below, so a draw without one ends here.
    if (chunk == nullptr || stride == 0)
        return;
    MeshBuffers buffers;
    buffers.vertexStreamCount = 1;
    buffers.vertexStreams[0].buffer = chunk->vertexBuffer;
    buffers.vertexStreams[0].stride = stride;
    buffers.vertexDecl = declaration;

    // Byte offsets become whole vertices, rounding up.
    DrawBuffersRange drawRange = range;
    // Index positions stay in bytes, while the vertex start is divided by the stride: a part 24
    // bytes into a chunk at 120 gives (24 + 120 + 23) / 24 = 6. The sum is made in 64 bits so it
    // cannot wrap before the division.
    if (chunk->indexed)
    {
        drawRange.firstIndexByte += chunk->indexByteOffset;
        drawRange.baseVertex = uint32_t((uint64_t(drawRange.baseVertex) + chunk->vertexByteOffset + stride - 1) / stride);
        buffers.indexBuffer = chunk->indexBuffer;
    }
    else
    {
        drawRange.firstVertex = uint32_t((uint64_t(drawRange.firstVertex) + chunk->vertexByteOffset + stride - 1) / stride);
    }
    // Comes after the offsets are final because it is given the adjusted range, and before the
    // draw, which reads the stream count from buffers.
    AddDefaultStreamsToMeshBuffers(m_Device, buffers, drawRange, channels.GetSourceMap(), channelMask);
    m_Device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, int(buffers.vertexStreamCount), &drawRange, 1,
                         declaration, channels);
}

// Prepares a buffer ahead of use without moving the write position. Missing buffers up to index
// are created, but just the one at index is sized; the constructor's minimum is left to Allocate,
// which may enlarge the buffer later.
bool GenericDynamicVBO::Reserve(BufferList& list, bool vertex, size_t index, size_t bytes)
{
    while (list.buffers.size() <= index)
    {
        GfxBuffer* created = vertex ? m_Device.CreateVertexBuffer() : m_Device.CreateIndexBuffer();
        if (created == nullptr)
            return false;
        list.buffers.push_back(created);
    }
    GfxBuffer* buffer = list.buffers[index];
    if (const size_t resize = SizeFor(buffer, bytes))
        m_Device.UpdateBuffer(buffer, m_BufferMode, kGfxBufferLabelInternal, resize, nullptr, 0);
    return buffer->GetBufferSize() >= bytes;
}

bool GenericDynamicVBO::ReserveVertexBuffer(size_t index, size_t bytes)
{
    return Reserve(m_Vertices, true, index, bytes);
}

bool GenericDynamicVBO::ReserveIndexBuffer(size_t index, size_t bytes)
{
    return Reserve(m_Indices, false, index, bytes);
}
