// Stand-ins for the per-draw caches and the depth pass, which other work
// provides; they keep the pre-pass loop linking until then and draw or set
// nothing beyond flushing.
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include <cstring>

LightmapSTCache::LightmapSTCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(&batchRenderer), m_Stats(&stats)
{
}

void LightmapSTCache::Apply(BaseRenderer&, int) {}

SHConstantCache::SHConstantCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_BatchRenderer(&batchRenderer), m_Stats(&stats)
{
    m_Zero.SetZero();
    m_Current.SetZero();
}

ReflectionProbeCache::ReflectionProbeCache(BatchRenderer& batchRenderer, RenderLoopStats& stats)
    : m_Stats(&stats), m_BatchRenderer(&batchRenderer)
{
    std::memset(static_cast<void*>(&m_Current), 0, sizeof(m_Current));
}

void SetSHConstants(BatchRenderer& batchRenderer, const SphericalHarmonicsL2&) { batchRenderer.Flush(); }

void SetReflections(BatchRenderer& batchRenderer, const ReflectionSample&) { batchRenderer.Flush(); }

void RenderSceneDepthPass(const RenderObjectDataContainer&, const ShaderReplaceData&, bool, ShaderPassContext&) {}
