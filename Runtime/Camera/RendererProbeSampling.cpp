#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/Camera/BaseRenderer.h"

bool IsUsingLightProbesForRendering(const BaseRenderer& renderer, bool cellsAvailable, bool probesBaked)
{
    const int mode = renderer.GetLightProbeUsage();
    if (!((mode == 1 && cellsAvailable) || (mode == 2 && probesBaked)))
        return false;
    // 0xFFFE (lightmapped without a map) and 0xFFFF (none) both mean no map.
    const LightmapIndices& indices = renderer.GetLightmapIndices();
    return indices.staticIndex >= LightmapIndices::kLightmappedWithoutMap &&
           indices.dynamicIndex >= LightmapIndices::kLightmappedWithoutMap;
}

// Stand-in until the light probes land: no renderer finds probe lighting.
bool GetLightProbeCoefficients(BaseRenderer&, const AABB&, SphericalHarmonicsL2&) { return false; }
