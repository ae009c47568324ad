#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/SphericalHarmonics.h"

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

bool GetLightProbeCoefficients(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& sh)
{
    const int mode = renderer.GetLightProbeUsage();
    if (mode == 2)
    {
        // Without lightmap settings there are no probes to read: zero SH.
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        if (settings == nullptr)
        {
            sh.SetZero();
            return true;
        }
        return settings->GetNonInterpolatedLightProbe(renderer.GetLightProbeIndex(), sh);
    }
    if (mode != 1)
        return false;

    // A destroyed anchor resolves to nothing: sample at the bounds instead.
    Transform* anchor = renderer.GetProbeAnchor();
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : worldBounds.GetCenter();
    int hint = renderer.GetLightProbeIndex();
    if (const LightmapSettings* settings = GetLightmapSettingsPtr())
        settings->GetInterpolatedLightProbe(position, hint, sh);
    else
    {
        sh.SetZero();
        hint = -1;
    }
    renderer.SetLightProbeIndex(hint);
    return true;
}

void GetAmbientAndLightProbeSHConstants(const VisibleNode& node, const SphericalHarmonicsL2& ambient, bool useProbes,
                                        SphericalHarmonicsL2& sh)
{
    if (useProbes && node.renderer != nullptr && GetLightProbeCoefficients(*node.renderer, node.worldAABB, sh))
        return;
    sh = ambient;
}
