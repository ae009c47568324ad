#pragma once
// The light fall-off curves every render path shares, and the importance
// bias of a light's render mode.
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Graphics/GeneratedTextures.h"

// At normalised squared distance x (0 at the light, 1 at its range): 1 / (1 +
// 25x), fading linearly to 0 between 0.64 and 1; 0 beyond. The attenuation
// texture is made from it.
inline float LightAttenuateNormalized(float x) { return builtintex::LightAttenuateNormalized(x); }

// The same curve without the fade; for sorting and SH lights.
inline float LightAttenuateApprox(float sqrDistance, float range)
{
    return 1.0F / (1.0F + 25.0F / (range * range) * sqrDistance);
}

// The quadratic attenuation factor of vertex lighting.
inline float CalculateLightQuadFac(float range) { return 25.0F / (range * range); }

// Files may hold any render mode: values other than important and not
// important count as automatic.
inline LightRenderMode SanitizeLightRenderMode(int mode)
{
    return mode == kLightRenderModeImportant || mode == kLightRenderModeNotImportant ? LightRenderMode(mode)
                                                                                      : kLightRenderModeAuto;
}

inline float GetRenderModeSortBias(int mode)
{
    switch (SanitizeLightRenderMode(mode))
    {
        case kLightRenderModeImportant:
            return 1000.0F;
        case kLightRenderModeNotImportant:
            return -1000.0F;
        default:
            return 0.0F;
    }
}
