#pragma once
// The core device's compute buffers: GL shader storage buffers keyed by
// their engine ID, each with an optional atomic counter in one of eight
// shared counter buffers, and the write stamps that tell which memory
// barriers their readers owe.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include <cstddef>
#include <cstdint>
#include <map>

class ApiGLES;
class BufferManagerGLES;
class ComputeHostGLES;
class DataBufferGLES;

struct ComputeBufferGLES
{
    // A type bit: the buffer holds indirect draw or dispatch arguments.
    enum : uint32_t { kIndirectArguments = 0x100 };

    DataBufferGLES* dataBuffer = nullptr;
    int counterBinding = -1;
    int counterOffset = 0;
    unsigned count = 0;
    unsigned stride = 0;
    uint32_t flags = 0;
    // Barrier counter at its last shader write; 0 for never.
    uint64_t writeStamp = 0;
};

class ComputeBuffersGLES
{
public:
    enum
    {
        kCounterBindingCount = 8,
        kCounterBufferSize = 1024,
    };

    ComputeBuffersGLES(ApiGLES& api, BufferManagerGLES& pool, ComputeHostGLES& host);
    // Buffers still alive go back to the pool.
    ~ComputeBuffersGLES();
    ComputeBuffersGLES(const ComputeBuffersGLES&) = delete;
    ComputeBuffersGLES& operator=(const ComputeBuffersGLES&) = delete;

    // A zero-filled buffer of count x stride bytes; an ID already present
    // keeps its buffer.
    void Create(ComputeBufferID id, size_t count, size_t stride, uint32_t flags);
    void Destroy(ComputeBufferID id);
    // Writes the bytes at the start; the rest of the buffer keeps its size
    // and contents, also when draws in flight make it take fresh storage.
    void SetData(ComputeBufferID id, const void* data, size_t size);
    // dest is left untouched when the bytes cannot be read.
    void GetData(ComputeBufferID id, void* dest, size_t size);
    // The 4-byte counter of src into dst at dstOffset.
    void CopyCount(ComputeBufferID src, ComputeBufferID dst, uint32_t dstOffset);
    // Binds the buffer as storage at bind and, when the counter's binding
    // and offset are given, its counter; a written buffer gets a new stamp.
    void Bind(ComputeBufferID id, int bind, ComputeBufferCounter counter, bool clearCounter, bool recordRender,
              bool written);
    // Draws with arguments read from the buffer at argsOffset.
    void DrawIndirect(GfxPrimitiveType topology, ComputeBufferID id, uint32_t argsOffset);

    ComputeBufferGLES* Find(ComputeBufferID id) const;
    // Null until a buffer used a counter at the binding.
    DataBufferGLES* GetCounterBuffer(int binding) const;
    size_t GetCount() const { return m_Buffers.size(); }
    // Releases every buffer to the pool.
    void Clear();

private:
    // Fresh storage of the buffer's whole size (or newBytes, when larger),
    // holding the old contents past newBytes.
    void ReplaceStorageKeepingContents(ComputeBufferGLES& buffer, int newBytes);
    DataBufferGLES* EnsureCounterBuffer(int binding);
    void BindCounter(ComputeBufferGLES& buffer, ComputeBufferCounter counter, bool clearCounter);

    ApiGLES& m_Api;
    BufferManagerGLES& m_Pool;
    ComputeHostGLES& m_Host;
    std::map<uint32_t, ComputeBufferGLES*> m_Buffers;
    DataBufferGLES* m_CounterBuffers[kCounterBindingCount] = {};
};
