#pragma once
// Binding what a kernel reads and writes before a dispatch: textures on
// their units, storage buffers with their counters, and render textures as
// images. Each binding adds the barrier bits its resource owes.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstdint>

class ApiGLES;
class ComputeBuffersGLES;
class ComputeHostGLES;

namespace gles
{
    // Output bindings with this bit set are image units.
    constexpr uint32_t kComputeImageBindingBit = 0x80000000u;

    // Binds the texture as a write-only image at unit; formats the device
    // cannot store into are reported and left unbound.
    void SetImageTexture(ApiGLES& api, ComputeHostGLES& host, TextureID texture, int unit);

    // Texture bindings hold the unit in the low 16 bits, sampler words the
    // builtin sampler in the high 16 bits.
    void UpdateComputeResources(ApiGLES& api, ComputeHostGLES& host, ComputeBuffersGLES& buffers, uint32_t texCount,
                                const TextureID* textures, const TextureDimension* texDims, const int* texBindPoints,
                                const uint32_t* samplers, uint32_t inBufferCount, const ComputeBufferID* inBuffers,
                                const int* inBufferBindPoints, const ComputeBufferCounter* inBufferCounters,
                                uint32_t outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                const uint32_t* outBindPoints, const ComputeBufferCounter* outCounters);
}
