#pragma once
// The legacy device's vertex and index buffers: a GL buffer object, or in
// system-memory mode (4) a plain copy the draws read as client arrays.
// Writes map the buffer; a dynamic buffer made without data is orphaned
// (invalidated) before each write mapping where the driver allows it.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

struct DeviceStateGL;

// The mode whose data stays in system memory.
const GfxBufferMode kGfxBufferModeSystemMemory = GfxBufferMode(4);

template <uint32_t Target>
class GLBuffer : public GfxBuffer
{
public:
    explicit GLBuffer(DeviceStateGL& state);
    ~GLBuffer() override;

    void UpdateBuffer(GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data);
    // A write pointer for size bytes at offset (0 bytes: the whole buffer);
    // null when the range is not inside the buffer or it has no storage.
    void* Map(size_t offset, size_t size);
    void Unmap();

    uint32_t GetGLName() const { return m_Buffer; }
    const uint8_t* GetSystemData() const { return m_SystemCopy.data(); }
    bool IsMapped() const { return m_MappedSize != 0; }

private:
    void UpdateGLBuffer(size_t size, const void* data);
    void DeleteGLBuffer();
    void Bind();

    DeviceStateGL& m_State;
    uint32_t m_Buffer = 0;
    dynamic_array<uint8_t> m_SystemCopy;
    size_t m_MappedOffset = 0;
    size_t m_MappedSize = 0;
    bool m_DiscardOnMap = false;
};

enum : uint32_t
{
    kGLArrayBufferTarget = 0x8892,
    kGLElementArrayBufferTarget = 0x8893,
};
typedef GLBuffer<kGLArrayBufferTarget> VertexBufferGL;
typedef GLBuffer<kGLElementArrayBufferTarget> IndexBufferGL;

// Forgets the cached binding that names the buffer (before it is deleted).
void ForgetBufferBindingGL(DeviceStateGL& state, const GfxBuffer& buffer);
