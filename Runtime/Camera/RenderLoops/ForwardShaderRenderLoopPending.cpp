// Stand-ins for the forward loop's shadow-map operations and the per-draw
// lighting caches until they are built: no shadow map is ever prepared or
// cached, and no per-draw lighting constant is written.
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"

// Neither argument is read, so a null result says nothing about whether a light was ready.
const ActiveLight* ForwardShaderRenderLoop::PrepareShadowMaps(const ActiveLight*, const CullResults&)
{
    return nullptr;
}

void ForwardShaderRenderLoop::RenderLightShadowMaps(ForwardShadowMap&, bool, ShaderPassContext&)
{
}

RenderTexture* ForwardShaderRenderLoop::CollectShadows(ShadowCachingData&, const SharedLightData&, ShaderPassContext&)
{
    return nullptr;
}

void ForwardShaderRenderLoop::SetLightShadowProps(const SharedLightData&, Texture*, const Matrix4x4f&, ShaderPassContext&)
{
}

void ForwardShaderRenderLoop::CleanupShadowJobHeaders()
{
}

void PutAdditionalShadowLight(const AABB&, const ActiveLight&, const Matrix4x4f&, float, ForwardShadowMapList&)
{
}

// Keeps only the addresses of the two arguments, so both must outlive the cache.
LightmapSTCache::LightmapSTCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(&batchRenderer), m_Stats(&stats)
{
}

// Neither the renderer nor the index is read, so a call leaves the batch renderer's values as they
// were.
void LightmapSTCache::Apply(BaseRenderer&, int)
{
}

void LightmapSTCache::ApplyLegacyVertexLitMatrix(BaseRenderer&, GfxDevice&, int)
{
}

SHConstantCache::SHConstantCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(&batchRenderer), m_Stats(&stats)
{
    // Gives both members a defined value from construction on.
    m_Zero.SetZero();
    m_Current.SetZero();
}

// Members are initialised in the order of their declaration, not of this list. Both values come
// straight from the parameters, so the order does not matter here.
ReflectionProbeCache::ReflectionProbeCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_Stats(&stats), m_BatchRenderer(&batchRenderer)
{
}

void SetSHConstants(BatchRenderer&, const SphericalHarmonicsL2&)
{
}

void SetSHConstants(ApplyBuiltinInstanceProperty&, const SphericalHarmonicsL2&)
{
}

void SetReflections(BatchRenderer&, const ReflectionSample&)
{
}
