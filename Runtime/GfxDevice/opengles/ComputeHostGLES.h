#pragma once
// What the compute side of the core device needs of the device it runs in:
// the memory-barrier bookkeeping, program activation, the per-draw work and
// the texture records. The device implements it.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ApiTypesGLES.h"
#include "Runtime/GfxDevice/opengles/GLHeadersGLES.h"
#include "Runtime/Graphics/TextureTypes.h"
#include <cstdint>

// A texture record as compute sees it.
struct ComputeTextureGLES
{
    GLuint name = 0;
    TextureDimension dimension = kTexDim2D;
    // The record's stamp of its last image store; compute writes it.
    uint64_t* writeStamp = nullptr;
    // Of the texture object registered under the ID; -1 when it is no
    // render texture.
    RenderTextureFormat renderTextureFormat = -1;
};

class ComputeHostGLES
{
public:
    // The masks a barrier flush issues within.
    static constexpr GLbitfield kDefaultBarrierMask = 0x3C2F;
    static constexpr GLbitfield kDispatchBarrierMask = 0x382C;
    static constexpr GLbitfield kIndirectDrawBarrierMask = 0x3C6F;

    virtual ~ComputeHostGLES() = default;

    virtual uint64_t GetBarrierCounter() const = 0;
    // Adds the type's bits to the pending set when a barrier of the type is
    // owed for a resource written at stamp.
    virtual void MemoryBarrierBeforeDraw(uint64_t stamp, gl::MemoryBarrierType type) = 0;
    // Issues the type's barrier at once when it is owed.
    virtual void MemoryBarrierImmediate(uint64_t stamp, gl::MemoryBarrierType type) = 0;
    virtual void SetBarrierMask(GLbitfield mask) = 0;
    // With bits pending: issues those within the mask, stamps their types,
    // advances the counter and puts the default mask back. Nothing else.
    virtual void FlushMemoryBarriers() = 0;

    // Makes the program current through the device state.
    virtual void UseProgram(GLuint program) = 0;
    virtual void BeforeDrawCall() = 0;
    virtual void SetTexture(GLuint texture, TextureDimension dimension, int unit, int sampler) = 0;
    // False for an ID without a record.
    virtual bool FindTexture(TextureID texture, ComputeTextureGLES& out) = 0;
};
