#pragma once
// The images and storage buffers that pixel shaders write during draws:
// eight slots, each an image or a buffer, bound again before every draw so
// that each draw stamps what it writes.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ApiGLES;
class ComputeBuffersGLES;
class ComputeHostGLES;
class GpuProgramParameters;

class RandomWriteTargetsGLES
{
public:
    enum { kSlotCount = 8 };

    // An index outside the slots is reported and changes nothing.
    void SetTexture(int index, TextureID texture);
    void SetBuffer(int index, ComputeBufferID buffer);
    void Clear();
    bool HasActive() const { return m_HighestSlot != -1; }
    int GetHighestSlot() const { return m_HighestSlot; }
    TextureID GetTexture(int index) const { return m_Textures[index]; }
    ComputeBufferID GetBuffer(int index) const { return m_Buffers[index]; }

    // Before a draw: each slot's image, or its buffer with the counter that
    // the active program's buffer table gives for that binding.
    void BindForDraw(ApiGLES& api, ComputeHostGLES& host, ComputeBuffersGLES& buffers,
                     const GpuProgramParameters* activeParams) const;

private:
    bool CheckIndex(int index) const;

    int m_HighestSlot = -1;
    TextureID m_Textures[kSlotCount];
    ComputeBufferID m_Buffers[kSlotCount];
};
