/*
 * Decides whether shadows may be drawn from the device's capabilities and the build's switches,
 * reading both afresh on each call.
 */
#include "Runtime/Camera/ShadowSupport.h"

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
    bool BuildAllowsShadows()
    {
        const BuildSettings* build = GetBuildSettingsPtr();
        return build == nullptr || build->hasShadows;
    }
}

bool CheckPlatformSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Needs cube maps as well as depth textures, because the light kind isn't known here.
    return caps.supportsRenderTextures && caps.supportsRenderToCubemap &&
           caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] && caps.renderTextureNpotSupport > 0 &&
           BuildAllowsShadows();
}

bool BuildAllowsLightShadows(bool directional)
{
    const BuildSettings* build = GetBuildSettingsPtr();
    // A directional light skips the local light switch, but hasShadows still applies to it.
    return build == nullptr || (build->hasShadows && (directional || build->hasLocalLightShadows));
}

bool BuildAllowsSoftShadows()
{
    const BuildSettings* build = GetBuildSettingsPtr();
    return build == nullptr || (build->hasShadows && build->hasSoftShadows);
}
