#pragma once
// What the render loops read of the scene's lightmaps: baked entries (two
// textures), realtime entries (three), a default entry of each, the
// directional mode, the GI workflow and the decode values. The lightmap
// settings manager keeps one and refreshes it; tests fill their own.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"

struct LightmapTexturePair
{
    TextureID lightmap;
    TextureID indirectLightmap;
};

struct RealtimeLightmapIDData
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

struct LightmapTables
{
    enum { kGIWorkflowLegacy = 2 };

    dynamic_array<LightmapTexturePair> lightmaps{kMemRenderer};
    LightmapTexturePair defaultLightmap;
    dynamic_array<RealtimeLightmapIDData> realtimeLightmaps{kMemRenderer};
    RealtimeLightmapIDData defaultRealtimeLightmap;
    int lightmapsMode = kNonDirectionalLightmap;
    int giWorkflowMode = 0;
    Vector4f lightmapDecodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f realtimeLightmapDecodeValues = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);

    const LightmapTexturePair& GetLightmap(unsigned index) const
    {
        return index < lightmaps.size() ? lightmaps[index] : defaultLightmap;
    }
    const RealtimeLightmapIDData& GetRealtimeLightmap(unsigned index) const
    {
        return index < realtimeLightmaps.size() ? realtimeLightmaps[index] : defaultRealtimeLightmap;
    }
};
