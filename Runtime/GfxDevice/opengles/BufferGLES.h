#pragma once
// The core device's vertex and index buffers are GL buffer objects. What
// the vertex input reads of them: the GL name. The update and mapping half
// comes with the device's buffers.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstdint>

class BufferGLES : public GfxBuffer
{
public:
    uint32_t GetGLName() const { return m_Buffer; }
    void SetGLName(uint32_t buffer) { m_Buffer = buffer; }
    // True for the device's own pooled buffers (DrawBufferGLES); others
    // (skinning sources, named GL buffers) carry only a GL name. Tells them
    // apart on every draw without a dynamic_cast.
    bool IsDrawBuffer() const { return m_IsDrawBuffer; }

protected:
    uint32_t m_Buffer = 0;
    bool m_IsDrawBuffer = false;
};
