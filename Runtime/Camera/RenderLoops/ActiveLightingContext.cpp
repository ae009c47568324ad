/*
 * Turns a camera's active lights into the contexts a lighting pass draws from, each with a cached
 * shadow map, a prepared shadow job or neither. Both setup overloads end in SetupContexts, which
 * fills a temporary array for the ordinary lights and a separate context for the main one. The
 * contexts point into the caller's ActiveLights, which must outlive them. Clean up before setting
 * up the same context again, because setup overwrites the array and job pointers without releasing
 * them.
 */
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/ShadowMapJobHeader.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Graphics/QualitySettings.h"

namespace
{
    // Missing quality settings count as shadows disabled.
    bool LightingContextQualityAllowsShadows()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr && quality->GetCurrent().shadows != QualitySettings::kShadowsDisable;
    }

    // Without cull results no shadow job is prepared.
    LightingContext MakeLightingContext(const ActiveLight& light, CullResults* cullResults, const ShadowMapCache* cache,
                                        const MinMaxAABB& receiverBounds, bool shadowsAllowed)
    {
        LightingContext context;
        context.activeLight = &light;
        // The cache is asked whatever the quality level says, so a cached map is used even with
        // shadows off. A job is prepared only when the cache has none.
        context.cachedShadowMap = FindShadowMapInCache(cache, light.lightData->m_Owner);
        if (context.cachedShadowMap == nullptr && light.shadowedLight != nullptr && shadowsAllowed && cullResults != nullptr)
            context.shadowMapJob = PrepareShadowMaps(*cullResults, light, receiverBounds);
        return context;
    }

    void SetupContexts(ActiveLightingContext& out, const ActiveLights& lights, CullResults* cullResults,
                       const ShadowMapCache* cache, const MinMaxAABB& receiverBounds)
    {
        const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights[0] : nullptr;
        // An upper bound, as off-screen lights are skipped below: five lights including a main one
        // reserve 4 slots, and lightCount ends at 2 if two of those are off screen. A main light
        // implies a non-empty list, so the subtraction cannot wrap.
        const size_t capacity = lights.lights.size() - (main != nullptr ? 1 : 0);
        const bool shadowsAllowed = LightingContextQualityAllowsShadows();
        out.lightCount = 0;
        out.lights = capacity == 0 ? nullptr
                                   : static_cast<LightingContext*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, capacity * sizeof(LightingContext), 16));
        for (size_t i = main != nullptr ? 1 : 0; i < lights.lights.size(); ++i)
        {
            const ActiveLight& light = lights.lights[i];
            if (!light.onScreen)
                continue;
            // The array is raw memory, so the context is constructed in place.
            new (&out.lights[out.lightCount++])
                LightingContext(MakeLightingContext(light, cullResults, cache, receiverBounds, shadowsAllowed));
        }
        // The main light gets its context without the on-screen test.
        out.mainLight = main != nullptr ? MakeLightingContext(*main, cullResults, cache, receiverBounds, shadowsAllowed)
                                        : LightingContext();
    }

    void ReleaseShadowJob(ShadowMapJobHeader*& header)
    {
        if (header != nullptr)
            header->Release();
        // Nulling the pointer lets a repeated cleanup release nothing.
        header = nullptr;
    }
}

void SetupActiveLightsContext(ActiveLightingContext& out, const ActiveLights& lights, CullResults& cullResults,
                              const ShadowMapCache* cache, const MinMaxAABB& receiverBounds)
{
    SetupContexts(out, lights, &cullResults, cache, receiverBounds);
}

void SetupActiveLightsContext(ActiveLightingContext& out, const ActiveLights& lights, const RenderLoopContext& context,
                              const MinMaxAABB& receiverBounds)
{
    SetupContexts(out, lights, context.m_CullResults, context.m_ShadowMapCache, receiverBounds);
}

void CleanupActiveLightsContext(ActiveLightingContext& context)
{
    for (int32_t i = 0; i < context.lightCount; ++i)
        ReleaseShadowJob(context.lights[i].shadowMapJob);
    ReleaseShadowJob(context.mainLight.shadowMapJob);
    // Tests the pointer, not the count: with every other light off screen the array exists while
    // lightCount is 0.
    if (context.lights != nullptr)
        NORVO_FREE(kMemTempAlloc, context.lights);
    context.lights = nullptr;
    context.lightCount = 0;
}
