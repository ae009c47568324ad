#pragma once
// What the render loops read of the scene's lightmaps: baked entries (two
// textures), realtime entries (three), a default entry of each, the
// directional mode, the GI workflow and the decode values. A plain record
// until the lightmap settings manager exists.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

struct LightmapData
{
    TextureID lightmap;
    TextureID indirectLightmap;
};

struct RealtimeLightmapData
{
    TextureID lightmap;
    TextureID directionality;
    TextureID normal;
};

enum LightmapsMode
{
    kNonDirectionalLightmap = 0,
    kCombinedDirectionalLightmap = 1,
    kSeparateDirectionalLightmap = 2,
};

struct LightmapSettings
{
    enum { kGIWorkflowLegacy = 2 };

    dynamic_array<LightmapData> lightmaps{kMemRenderer};
    LightmapData defaultLightmap;
    dynamic_array<RealtimeLightmapData> realtimeLightmaps{kMemRenderer};
    RealtimeLightmapData defaultRealtimeLightmap;
    int lightmapsMode = kNonDirectionalLightmap;
    int giWorkflowMode = 0;
    Vector4f lightmapDecodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f realtimeLightmapDecodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);

    const LightmapData& GetLightmap(unsigned index) const
    {
        return index < lightmaps.size() ? lightmaps[index] : defaultLightmap;
    }
    const RealtimeLightmapData& GetRealtimeLightmap(unsigned index) const
    {
        return index < realtimeLightmaps.size() ? realtimeLightmaps[index] : defaultRealtimeLightmap;
    }
};
