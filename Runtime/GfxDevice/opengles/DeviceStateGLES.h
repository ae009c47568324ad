#pragma once
// The core device's shadow of the GL state it keeps outside the GL layer:
// texture units, the interned render-state objects with the ones GL
// currently reflects, the per-draw matrices and the barrier bookkeeping.
// -1 (or null) in a cached field means "not known": the next request
// reaches GL. One device per process: g_DeviceStateGLES is its record.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RasterStateTable.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Graphics/TextureTypes.h"
#include "Runtime/GfxDevice/opengles/RandomWriteTargetsGLES.h"
#include <cstdint>
#include <cstring>
#include <set>

class ApiGLES;
class ConstantBuffersGLES;
class GfxContextGLES;
class GlslGpuProgramGLES;
class GpuProgramParameters;
struct UniformCacheGLES;
struct BuiltinShaderParamIndices;
struct DeviceBlendStateGLES;
struct DeviceStencilStateGLES;

// The sampler of a texture unit picked by the engine itself (not a texture's
// own sampling): filter bit 0 (point, bilinear), wrap bit 1 (clamp, repeat).
enum BuiltinSamplerState : int32_t
{
    kSamplerPointClamp = 0,
    kSamplerLinearClamp = 1,
    kSamplerPointRepeat = 2,
    kSamplerLinearRepeat = 3,
    kBuiltinSamplerStateCount = 4,
};

struct TextureUnitStateGLES
{
    uint32_t texture = 0xFFFFFFFF;
    BuiltinSamplerState sampler = kBuiltinSamplerStateCount;
    TextureDimension dimension = kTexDimNone;
};

struct DeviceDepthStateGLES : public DeviceDepthState
{
    explicit DeviceDepthStateGLES(const GfxDepthState& state);
    uint16_t depthFunc;
};

// The interned records are ordered by the bytes of their description, so
// equal descriptions are one record and states compare by pointer.
struct StateDescLessGLES
{
    template <typename T>
    bool operator()(const T& a, const T& b) const
    {
        return memcmp(&a.sourceState, &b.sourceState, sizeof(a.sourceState)) < 0;
    }
};

struct DeviceStateGLES
{
    enum : uint32_t
    {
        kTransformDirtyWorld = 1,
        kTransformDirtyView = 2,
        kTransformDirtyProjection = 4,
        kTransformDirtyAll = 7,
    };
    enum { kMaxTextureUnits = 32, kMemoryBarrierTypeCount = 13 };

    ApiGLES* api = nullptr;

    TextureUnitStateGLES textureUnits[kMaxTextureUnits];
    // One past the highest unit set since the last invalidation.
    int textureUnitsInUse = 0;
    int activeTextureUnit = -1;
    uint32_t builtinSamplers[kBuiltinSamplerStateCount] = {};

    const DeviceDepthStateGLES* depthState = nullptr;
    const DeviceStencilStateGLES* stencilState = nullptr;
    const DeviceBlendStateGLES* blendState = nullptr;
    const DeviceRasterState* rasterState = nullptr;
    // The record made from the caller's one with the global bias or forced cull, held while current.
    const DeviceRasterState* heldDerivedRaster = nullptr;
    const DeviceDepthStateGLES* noDepthState = nullptr;
    const DeviceBlendStateGLES* noColorState = nullptr;
    int stencilRef = 0;
    std::set<DeviceDepthStateGLES, StateDescLessGLES> depthStates;
    std::set<DeviceStencilStateGLES, StateDescLessGLES> stencilStates;
    std::set<DeviceBlendStateGLES, StateDescLessGLES> blendStates;
    RasterStateTable rasterStates;

    Matrix4x4f worldMatrix = Matrix4x4f::identity;
    Matrix4x4f projectionMatrix = Matrix4x4f::identity;
    Matrix4x4f worldViewMatrix = Matrix4x4f::identity;
    // Matrices to send again before the next draw.
    uint32_t transformDirtyFlags = 0;

    ConstantBuffersGLES* constantBuffers = nullptr;
    GlslGpuProgramGLES* activeProgram = nullptr;
    const GpuProgramParameters* activeParams = nullptr;
    UniformCacheGLES* activeUniformCache = nullptr;
    const BuiltinShaderParamIndices* activeBuiltins = nullptr;

    RectT<int> viewport;
    RectT<int> scissorRect;
    bool backfaceMode = false;
    bool scissorEnabled = false;
    bool requestedSRGBWrite = false;
    uint32_t appliedSRGBWrite = 0;
    int linearTargets = 0;

    RandomWriteTargetsGLES randomWriteTargets;
    uint64_t lastBarrierStamp[kMemoryBarrierTypeCount] = {};
    uint64_t barrierCounter = 1;
    uint32_t pendingBarriers = 0;

    // What the last upload of the built-in matrices left in the bound
    // program's own uniforms. A program keeps its uniforms, so the passes
    // that draw one object again with the same program (one per additive
    // light) need not send the same matrices again.
    struct UploadedMatrices
    {
        const GlslGpuProgramGLES* program = nullptr;
        unsigned glProgram = 0;
        uint32_t programSerial = 0;
        const BuiltinShaderParamIndices* builtins = nullptr;
        Matrix4x4f world;
        Matrix4x4f view;
        Matrix4x4f projection;
    };
    UploadedMatrices uploadedMatrices;
};

extern DeviceStateGLES g_DeviceStateGLES;

namespace gles
{
    // Binds the program unless it is bound; the next draw re-sends every matrix.
    void UseGLSLProgram(DeviceStateGLES& state, unsigned program, bool tessellation, int patchVertices);
    void ActivateTextureUnit(DeviceStateGLES& state, unsigned unit);
    // The one path by which the device binds a texture (and its builtin sampler).
    void SetTexture(DeviceStateGLES& state, unsigned texture, TextureDimension dimension, unsigned unit,
                    BuiltinSamplerState sampler);
    void Invalidate(TextureUnitStateGLES& unit);
    // Forgets everything cached; with invalidateApi the GL layer forgets its shadows too.
    void Invalidate(const GfxContextGLES& context, DeviceStateGLES& state, bool invalidateApi);
    void InvalidatePipelineStates(const GfxContextGLES& context, DeviceStateGLES& state, bool invalidateApi);
}
