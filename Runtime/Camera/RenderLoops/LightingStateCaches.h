#pragma once
// Per-draw lighting constants a render loop sets between objects: lightmap
// scale-offsets, the SH probe and the reflection sample. Each cache keeps
// the value last set; a change flushes the pending batch first (it must
// draw with the old value), then writes the device's built-in value and the
// batch renderer's instance property.
#include "Runtime/Camera/ReflectionSample.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Math/SphericalHarmonics.h"

class ApplyBuiltinInstanceProperty;
class BaseRenderer;
class BatchRenderer;
class GfxDevice;
struct RenderLoopStats;

// Whether the renderer draws with a lightmap scale-offset of its own.
bool UsesLightmapScaleOffset(const BaseRenderer& renderer);

class LightmapSTCache
{
public:
    // Applies the identity scale-offset.
    explicit LightmapSTCache(BatchRenderer& batchRenderer);

    void Apply(BaseRenderer& renderer, int staticBatchIndex);
    // The same, with UsesLightmapScaleOffset(renderer) read before.
    void Apply(BaseRenderer& renderer, int staticBatchIndex, bool usesScaleOffset);
    // "norvo_LightmapMatrix" of the legacy vertex-lit lightmap passes; device only.
    void ApplyLegacyVertexLitMatrix(BaseRenderer& renderer, GfxDevice& device, int staticBatchIndex);

private:
    bool m_IdentityApplied = false;
    BatchRenderer* m_BatchRenderer;
};

struct SHConstantCache
{
    // Sets the zero probe.
    SHConstantCache(BatchRenderer& batchRenderer, RenderLoopStats& stats);

    // Sets sh when a coefficient differs from m_Current's, and keeps it.
    void Apply(const SphericalHarmonicsL2& sh);

    SphericalHarmonicsL2 m_Zero;
    SphericalHarmonicsL2 m_Current;
    BatchRenderer* m_BatchRenderer;
    RenderLoopStats* m_Stats;
};

struct ReflectionProbeCache
{
    // Sets the all-zero sample.
    ReflectionProbeCache(BatchRenderer& batchRenderer, RenderLoopStats& stats);

    // Sets sample when its bytes differ from m_Current's, and keeps it.
    void Apply(const ReflectionSample& sample);

    ReflectionSample m_Current;
    RenderLoopStats* m_Stats;
    BatchRenderer* m_BatchRenderer;
};

// The device's value for draws without instance values, and the instance
// value for the next object the batch renderer draws.
void SetBuiltinVector(ApplyBuiltinInstanceProperty& properties, BuiltinShaderVectorParam param, const Vector4f& value);
void SetBuiltinCube(ApplyBuiltinInstanceProperty& properties, BuiltinShaderTexEnvParam param, TextureID texture);
// Flushes, then packs the probe into "norvo_SHAr" ... "norvo_SHC".
void SetSHConstants(BatchRenderer& batchRenderer, const SphericalHarmonicsL2& sh);
void SetSHConstants(ApplyBuiltinInstanceProperty& properties, const SphericalHarmonicsL2& sh);
// Flushes, then binds both probes' cubes and writes their box, decode and
// position vectors.
void SetReflections(BatchRenderer& batchRenderer, const ReflectionSample& sample);
