#pragma once
// Plain handles and numbers of the graphics device layer.
#include <cstdint>

// Opaque 32-bit handles of device objects; 0 means none.
struct TextureID
{
    uint32_t m_ID = 0;

    TextureID() = default;
    explicit TextureID(uint32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& other) const { return m_ID == other.m_ID; }
    bool operator!=(const TextureID& other) const { return m_ID != other.m_ID; }
};

struct ComputeBufferID
{
    uint32_t m_ID = 0;

    ComputeBufferID() = default;
    explicit ComputeBufferID(uint32_t id) : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const ComputeBufferID& other) const { return m_ID == other.m_ID; }
    bool operator!=(const ComputeBufferID& other) const { return m_ID != other.m_ID; }
};

static_assert(sizeof(TextureID) == 4 && sizeof(ComputeBufferID) == 4, "device handles are 32-bit");

enum GfxDeviceRenderer
{
    kGfxRendererOpenGL = 0,
    kGfxRendererD3D9 = 1,
    kGfxRendererD3D11 = 2,
    kGfxRendererPS3 = 3,
    kGfxRendererNull = 4,
    kGfxRendererXenon = 6,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererPSP2 = 12,
    kGfxRendererPS4 = 13,
    kGfxRendererXboxOne = 14,
    kGfxRendererPSM = 15,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
    kGfxRendererD3D12 = 18,
    kGfxRendererN3DS = 19,
    kGfxRendererCount = 21,
};
