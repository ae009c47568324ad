#pragma once
// The uniform buffers of compute shaders: one pooled GL buffer per constant
// buffer of the shader, handed out as handles, refilled from the shader's
// CPU copy when dirty and bound at each kernel's binding points.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstddef>
#include <cstdint>

class ApiGLES;
class BufferManagerGLES;

namespace gles
{
    // Null handles without compute support.
    void CreateComputeConstantBuffers(BufferManagerGLES& pool, uint32_t count, const uint32_t* sizes,
                                      ConstantBufferHandle* out);
    void DestroyComputeConstantBuffers(BufferManagerGLES& pool, uint32_t count, ConstantBufferHandle* buffers);
    // For each buffer with a bind point: uploads it when its dirty bit is set
    // (bytes that would lie outside data are refused), then binds it.
    void UpdateComputeConstantBuffers(ApiGLES& api, BufferManagerGLES& pool, uint32_t count,
                                      ConstantBufferHandle* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints);
}
