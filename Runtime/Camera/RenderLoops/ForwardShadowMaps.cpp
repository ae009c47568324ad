/*
 * Finds or renders the shadow maps of a main light and a list of additional ones for forward
 * rendering. Lights are gathered with the bounds of their receivers, then each entry looks for a
 * cached map or gets a job, and last the map is rendered, turned into a screen-space mask where
 * that applies, and cached. Gathering must end before preparation, because a job header points at
 * the bounds inside its entry. The headers are released after rendering, which reads its results
 * from them.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/CullingCameraMatrices.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    ProfilerInformation gForwardCollectShadows("RenderForwardOpaque.CollectShadows", kGroupRender);

    // Keeps receivers lying exactly on a caster's face inside the map.
    const float kReceiverBoundsPadding = 0.01f;

    // Serves as the cache key. A light without shared data gets 0, and RenderLightShadowMaps
    // returns before it would store anything for such a light.
    int32_t LightInstanceID(const ActiveLight& light)
    {
        return light.lightData != nullptr ? light.lightData->m_Owner : 0;
    }

    // Gives the entry the cached map of its light, or the job that renders it.
    void PrepareEntry(ForwardShadowMap& entry, CullResults& cullResults, const ShadowMapCache* cache)
    {
        entry.cacheEntry = FindShadowMapInCache(cache, LightInstanceID(*entry.light));
        if (entry.cacheEntry != nullptr)
        {
            entry.texture = entry.cacheEntry->shadowMap;
            entry.shadowMatrix = entry.cacheEntry->worldToShadow[0];
            return;
        }
        // Only a cache miss pads the bounds, and preparing the same entry twice would pad them
        // again: a maximum of 1 becomes 1.01, then 1.02.
        entry.receiverBounds.Expand(kReceiverBoundsPadding);
        // The header keeps a pointer to the bounds: the entry outlives the job.
        entry.jobHeader = PrepareShadowMaps(cullResults, *entry.light, entry.receiverBounds);
    }

    // Copies the whole arrays whatever the cascade count, then clamps the count so that readers of
    // the record stay within its slots: 7 becomes 4, and 0 or -3 becomes 1.
    void CopyJobResults(const ShadowMapJobHeader& header, ShadowCachingData& data)
    {
        std::copy(header.worldToShadow, header.worldToShadow + kMaxShadowCascades, data.worldToShadow);
        std::copy(header.splitDistances, header.splitDistances + kMaxShadowCascades + 1, data.splitDistances);
        std::copy(header.splitSpheres, header.splitSpheres + kMaxShadowCascades, data.splitSpheres);
        // The record has four cascade slots; the count comes from settings
        // that are read from files.
        data.cascadeCount = std::clamp(header.cascadeCount, 1, int(kMaxShadowCascades));
    }

    void ReleaseJobHeader(ForwardShadowMap& entry)
    {
        if (entry.jobHeader == nullptr)
            return;
        entry.jobHeader->Release();
        entry.jobHeader = nullptr;
    }
}

// Keeps one entry per light, matched by the address of the ActiveLight, so the light must stay
// where it is while the list is in use. A light that is already listed skips the distance test.
void PutAdditionalShadowLight(const AABB& bounds, const ActiveLight& light, const Matrix4x4f& worldToCamera,
                              float shadowDistance, ForwardShadowMapList& list)
{
    for (ForwardShadowMap& entry : list)
    {
        if (entry.light == &light)
        {
            entry.receiverBounds.Encapsulate(bounds);
            return;
        }
    }
    if (light.lightType != kLightDirectional)
    {
        const Vector3f& p = light.position;
        // The view looks down its negative z axis, so the negated third row gives a depth that
        // grows away from the camera.
        const float viewDepth = -(worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y +
                                  worldToCamera.Get(2, 2) * p.z + worldToCamera.Get(2, 3));
        // Compares the nearest point of the light's sphere. With a distance of 50, a light at
        // depth 56 with range 5 starts at 51 and is dropped, while at depth 55 it starts at
        // exactly 50 and stays.
        if (viewDepth - light.range > shadowDistance)
            return;
    }
    ForwardShadowMap entry;
    entry.light = &light;
    entry.receiverBounds = MinMaxAABB(bounds);
    list.push_back(entry);
}

// Expects the receiver bounds of the main entry to be set already. Returns the main light, or null
// if it has to be drawn without shadows.
const ActiveLight* ForwardShaderRenderLoop::PrepareShadowMaps(const ActiveLight* mainShadowLight,
                                                              const CullResults& cullResults)
{
    // The job headers keep the results to read them from their jobs.
    CullResults& results = const_cast<CullResults&>(cullResults);
    const ShadowMapCache* cache = m_Context->m_ShadowMapCache;
    if (mainShadowLight != nullptr)
    {
        m_MainShadowMap.light = mainShadowLight;
        PrepareEntry(m_MainShadowMap, results, cache);
        if (m_MainShadowMap.cacheEntry == nullptr && m_MainShadowMap.jobHeader == nullptr)
        {
            // Nothing to receive or cast, or no map could be made: its
            // objects draw without shadows.
            m_MainShadowMap.light = nullptr;
            mainShadowLight = nullptr;
        }
    }
    // Unlike the main light, an additional entry that gets neither a map nor a job stays in the
    // list with its light set.
    for (ForwardShadowMap& entry : m_AdditionalShadowMaps)
        PrepareEntry(entry, results, cache);
    return mainShadowLight;
}

// Brings a cached record or the results of a job into one local record, so that the collection
// below works on either.
void ForwardShaderRenderLoop::RenderLightShadowMaps(ForwardShadowMap& entry, bool softShadows, ShaderPassContext& context)
{
    if (entry.light == nullptr || entry.light->lightData == nullptr)
        return;
    const ActiveLight& light = *entry.light;
    const SharedLightData& lightData = *light.lightData;
    const int shadowType = lightData.m_Shadows.m_Type;
    Camera* camera = m_Context->m_Camera;
    const bool stereo = camera != nullptr && camera->GetStereoEnabled();

    SetShadowsKeywords(context, light.lightType, shadowType, false, softShadows);
    GetGfxDevice()->SetViewMatrix(m_Context->m_CurCameraMatrix);

    ShadowCachingData data;
    if (entry.cacheEntry != nullptr)
    {
        data = *entry.cacheEntry;
    }
    else if (entry.jobHeader != nullptr)
    {
        {
            const ShadowCullData* cullData = m_Context->m_ShadowCullData;
            // In stereo the map is drawn from the culling view. The inner block ends this scope
            // before CollectShadows, which needs the camera's own view again.
            ScopedCullingCameraMatrices cullingView(stereo ? camera : nullptr,
                                                    cullData != nullptr ? cullData->sceneCullParameters : nullptr);
            data.shadowMap = RenderShadowMaps(entry.jobHeader, context);
        }
        CopyJobResults(*entry.jobHeader, data);
    }
    entry.texture = data.shadowMap;
    entry.shadowMatrix = data.worldToShadow[0];
    entry.releaseTexture = false;

    if (UseScreenSpaceShadows() && light.lightType == kLightDirectional && entry.texture != nullptr && camera != nullptr)
    {
        // A cached map of a mono camera is already the collected one.
        if (entry.cacheEntry == nullptr || stereo)
        {
            SetShadowsKeywords(context, kLightDirectional, shadowType, false, softShadows);
            RenderTexture* collected = CollectShadows(data, lightData, context);
            entry.texture = collected;
            if (stereo)
            {
                // The other eye collects from the cached depth map again.
                entry.releaseTexture = collected != nullptr;
            }
            else
            {
                if (collected == nullptr)
                {
                    // The collection hands the depth map back only when it
                    // has a mask to replace it with.
                    GetRenderBufferManager().ReleaseTempBuffer(data.shadowMap);
                }
                // From here on the record holds the mask, so the cache hands later users the mask
                // and not the depth map. A null result is not stored.
                data.shadowMap = collected;
            }
        }
    }
    else
    {
        SetNoShadowsKeywords(context);
    }

    // A record that came from the cache is not stored again. In stereo a new record still holds
    // the depth map, as a mask belongs to one eye.
    if (entry.cacheEntry == nullptr && data.shadowMap != nullptr)
        StoreShadowMapInCache(m_Context->m_ShadowMapCache, data, LightInstanceID(light));
}

// Needs a camera, which the caller has checked. The light's matrices, fade and cascade values are
// put in place first because the mask is computed from them.
RenderTexture* ForwardShaderRenderLoop::CollectShadows(ShadowCachingData& data, const SharedLightData& light,
                                                       ShaderPassContext& context)
{
    PROFILER_AUTO(gForwardCollectShadows);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent("RenderForwardOpaque.CollectShadows");
    Camera& camera = *m_Context->m_Camera;
    camera.SetupRender(context, 0);
    SetLightShadowProps(light, data.shadowMap, data.worldToShadow[0], context);
    const int mapWidth = data.shadowMap != nullptr ? data.shadowMap->GetDataWidth() : 0;
    SetCascadedShadowShaderParams(data.worldToShadow, data.cascadeCount, data.splitDistances, data.splitSpheres, mapWidth,
                                  context);
    SetupLightShaderProperties(light, 1.0f, context);
    RenderTexture* collected = ComputeScreenSpaceShadowMap(camera, light, data.shadowMap, light.m_Shadows.m_Type, context);
    device.EndProfileEvent();
    return collected;
}

void ForwardShaderRenderLoop::SetLightShadowProps(const SharedLightData& light, Texture* shadowMap,
                                                  const Matrix4x4f& shadowMatrix, ShaderPassContext& context)
{
    BuiltinShaderParamValues& params = GetGfxDevice()->GetBuiltinParamValues();
    params.SetMatrixParam(kShaderMatWorld2Shadow, shadowMatrix);
    context.properties.SetTexture(ShadowMapTextureName(), shadowMap);
    // Other light types leave this parameter as it was. A range of 8 is passed as 0.125.
    if (light.m_Type == kLightPoint)
        params.SetVectorParam(kShaderVecLightPositionRange, Vector4f(light.m_LocalToWorld.GetPosition(), 1.0f / light.m_Range));

    if (m_Context->m_Camera != nullptr)
    {
        // A strength of 0.25 gives a fade x of 0.75. The two fade members must have been computed
        // before this call.
        Vector4f fade;
        CalculateLightShadowFade(*m_Context->m_Camera, light.m_Shadows.m_Strength, m_ShadowFadeA, m_ShadowFadeB, fade);
        params.SetVectorParam(kShaderVecNorvoLightmapFade, fade);
        params.SetVectorParam(kShaderVecLightShadowData, fade);
    }

    // The texel offsets are derived from the map's size, so a missing or empty map leaves the
    // previous ones in place.
    if (shadowMap == nullptr || shadowMap->GetDataWidth() <= 0 || shadowMap->GetDataHeight() <= 0)
        return;
    SetShadowMapTexelOffsets(params, shadowMap->GetDataWidth(), shadowMap->GetDataHeight());
}

void ForwardShaderRenderLoop::CleanupShadowJobHeaders()
{
    ReleaseJobHeader(m_MainShadowMap);
    for (ForwardShadowMap& entry : m_AdditionalShadowMaps)
        ReleaseJobHeader(entry);
}
