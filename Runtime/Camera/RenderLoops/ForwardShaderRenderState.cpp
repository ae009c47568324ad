/*
 * Decides whether two forward render states match closely enough to share one pass setup. The
 * equality operator compares plain fields first, then the LOD fade and pass, and walks the light
 * lists last, so most of the work is skipped on an early mismatch.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderState.h"
#include "Runtime/Camera/ForwardLights.h"
#include <cmath>
#include <cstring>

namespace
{
    const float kFadeEpsilon = 1e-6F;

    int SignClass(float value)
    {
        return value > 0.0F ? 1 : (value < 0.0F ? -1 : 0);
    }

    // Crossfading LOD values draw alike within a sixteenth; percentage
    // fades (negative) must match closely.
    bool SameLODFade(float a, float b)
    {
        // Without this, 0 and 0.03 would match, since both truncate to bucket 0 below.
        if (SignClass(a) != SignClass(b))
            return false;
        if (a < 0.0F)
            return std::fabs(a - b) <= kFadeEpsilon;
        // Buckets, not distance: 0.50 and 0.56 both give 8, while 0.57 gives 9.
        return int(a * 16.0F) == int(b * 16.0F);
    }

    bool SameLights(const ForwardLightsBlock& a, const ForwardLightsBlock& b)
    {
        if (a.mainLight != b.mainLight || a.addLightCount != b.addLightCount || a.vertexLightCount != b.vertexLightCount)
            return false;
        const size_t count = size_t(a.addLightCount + a.vertexLightCount);
        // Compares pointers, so the same lights in another order differ. The counts matched above,
        // so one size fits both lists.
        if (std::memcmp(a.GetLights(), b.GetLights(), count * sizeof(const ActiveLight*)) != 0)
            return false;
        return std::fabs(a.lastAddLightFade - b.lastAddLightFade) <= kFadeEpsilon &&
               std::fabs(a.lastVertexLightFade - b.lastVertexLightFade) <= kFadeEpsilon;
    }
}

bool ForwardShaderRenderState::operator==(const ForwardShaderRenderState& other) const
{
    if (this == &other)
        return true;
    if (material != other.material || shader != other.shader || customPropertiesHash != other.customPropertiesHash ||
        flags != other.flags || lightmapIndices != other.lightmapIndices)
        return false;
    if (!SameLODFade(lodFade, other.lodFade) || pass != other.pass)
        return false;
    // A state without a light block equals only itself.
    return lightBlock != nullptr && other.lightBlock != nullptr && SameLights(*lightBlock, *other.lightBlock);
}
