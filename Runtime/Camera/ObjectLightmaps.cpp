#include "Runtime/Camera/ObjectLightmaps.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightmapTables.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    // Built-in keyword numbers.
    enum
    {
        kKeywordLightmapOff = 13,
        kKeywordLightmapOn = 14,
        kKeywordDirLightmapOff = 15,
        kKeywordDirLightmapCombined = 16,
        kKeywordDirLightmapSeparate = 17,
        kKeywordDynamicLightmapOff = 18,
        kKeywordDynamicLightmapOn = 19,
    };

    void BindTexture2D(BuiltinShaderParamValues& values, BuiltinShaderTexEnvParam slot, TextureID texture)
    {
        Prismal::TexEnv& texEnv = values.GetWritableTexEnvParam(slot);
        texEnv.m_TextureID = texture;
        texEnv.m_TexDim = kTexDim2D;
    }
}

void SetupObjectLightmaps(const LightmapTables& settings, const LightmapIndices& indices, ShaderPassContext& context)
{
    ShaderKeywordSet& keywords = context.keywords;
    const bool bakedOff = indices.staticIndex >= LightmapIndices::kLightmappedWithoutMap;
    const bool realtimeOff = indices.dynamicIndex == LightmapIndices::kNoLightmap;

    keywords.Disable(kKeywordDirLightmapOff);
    keywords.Disable(kKeywordDirLightmapCombined);
    keywords.Disable(kKeywordDirLightmapSeparate);
    if ((bakedOff && realtimeOff) || settings.giWorkflowMode == LightmapTables::kGIWorkflowLegacy)
        keywords.Enable(kKeywordDirLightmapOff);
    else if (settings.lightmapsMode == kSeparateDirectionalLightmap)
        keywords.Enable(kKeywordDirLightmapSeparate);
    else if (settings.lightmapsMode == kCombinedDirectionalLightmap)
        keywords.Enable(kKeywordDirLightmapCombined);
    else
        keywords.Enable(kKeywordDirLightmapOff);

    BuiltinShaderParamValues& builtins = GetGfxDevice()->GetBuiltinParamValues();
    if (bakedOff)
    {
        keywords.Enable(kKeywordLightmapOff);
        keywords.Disable(kKeywordLightmapOn);
    }
    else
    {
        keywords.Enable(kKeywordLightmapOn);
        keywords.Disable(kKeywordLightmapOff);
        const LightmapTexturePair& entry = settings.GetLightmap(indices.staticIndex);
        BindTexture2D(builtins, kShaderTexEnvNorvoLightmap, entry.lightmap);
        BindTexture2D(builtins, kShaderTexEnvNorvoLightmapInd, entry.indirectLightmap);
    }

    if (realtimeOff)
    {
        keywords.Enable(kKeywordDynamicLightmapOff);
        keywords.Disable(kKeywordDynamicLightmapOn);
    }
    else
    {
        keywords.Enable(kKeywordDynamicLightmapOn);
        keywords.Disable(kKeywordDynamicLightmapOff);
        const RealtimeLightmapIDData& entry = settings.GetRealtimeLightmap(indices.dynamicIndex);
        BindTexture2D(builtins, kShaderTexEnvNorvoDynamicLightmap, entry.lightmap);
        if (settings.lightmapsMode != kNonDirectionalLightmap)
            BindTexture2D(builtins, kShaderTexEnvNorvoDynamicDirectionality, entry.directionality);
        if (settings.lightmapsMode == kSeparateDirectionalLightmap)
            BindTexture2D(builtins, kShaderTexEnvNorvoDynamicNormal, entry.normal);
    }
}

void SetupLightmaps(const LightmapTables& settings, ShaderPassContext& context)
{
    static const Prismal::FastPropertyName kLightmapHDR = Prismal::MakeFastPropertyName("norvo_Lightmap_HDR");
    static const Prismal::FastPropertyName kDynamicLightmapHDR = Prismal::MakeFastPropertyName("norvo_DynamicLightmap_HDR");
    context.properties.SetVector(kLightmapHDR, settings.lightmapDecodeValues);
    context.properties.SetVector(kDynamicLightmapHDR, settings.realtimeLightmapDecodeValues);
}

const LightmapTables& GetCurrentLightmapTables()
{
    static const LightmapTables kNoLightmaps;
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetRenderTables() : kNoLightmaps;
}
