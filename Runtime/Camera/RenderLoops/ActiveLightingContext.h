#pragma once
// The lights one deferred lighting pass draws, each with its shadow work:
// a map from the camera's shadow-map cache, or a prepared shadow job.
#include "Runtime/Camera/ShadowMapCache.h"
#include <cstdint>

class MinMaxAABB;
struct ActiveLight;
struct ActiveLights;
struct CullResults;
struct RenderLoopContext;
struct ShadowMapJobHeader;

struct LightingContext
{
    const ActiveLight* activeLight = nullptr;
    ShadowMapJobHeader* shadowMapJob = nullptr;
    const ShadowCachingData* cachedShadowMap = nullptr;
};

struct ActiveLightingContext
{
    int32_t lightCount = 0;
    // The on-screen lights other than the main directional one, in active-light order.
    LightingContext* lights = nullptr;
    // Its light is null without a main directional light.
    LightingContext mainLight;
};

void SetupActiveLightsContext(ActiveLightingContext& out, const ActiveLights& lights, CullResults& cullResults,
                              const ShadowMapCache* cache,
                              const MinMaxAABB& receiverBounds);
// The same for a render loop's camera; outside DoRenderLoop there are no cull
// results, so no light has shadows to prepare.
void SetupActiveLightsContext(ActiveLightingContext& out, const ActiveLights& lights, const RenderLoopContext& context,
                              const MinMaxAABB& receiverBounds);
// Visits the other lights in their order, then the main light: the main
// light is drawn last.
template<class Visit>
void ForEachLightingContext(ActiveLightingContext& lights, Visit visit)
{
    for (int32_t i = 0; i < lights.lightCount; ++i)
        visit(lights.lights[i]);
    if (lights.mainLight.activeLight != nullptr)
        visit(lights.mainLight);
}
// Drops this pass's references to the shadow jobs and frees the array.
void CleanupActiveLightsContext(ActiveLightingContext& context);
