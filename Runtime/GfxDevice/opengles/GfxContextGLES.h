#pragma once
// The core device's table of per-context state. What the GL layer reads of
// it when it brings a context into a known state: the framebuffer that
// stands for the window, and the context's own vertex array object. The
// context-switching half comes with the device.
#include <cstdint>

class GfxContextGLES
{
public:
    uint32_t GetDefaultFBO() const { return m_DefaultFBO; }
    uint32_t GetDefaultVertexArray() const { return m_DefaultVertexArray; }

    void SetDefaultFBO(uint32_t framebuffer) { m_DefaultFBO = framebuffer; }
    void SetDefaultVertexArray(uint32_t vertexArray) { m_DefaultVertexArray = vertexArray; }

private:
    uint32_t m_DefaultFBO = 0;
    uint32_t m_DefaultVertexArray = 0;
};
