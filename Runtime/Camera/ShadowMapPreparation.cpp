/*
 * Decides whether shadows are drawn and prepares one light's shadow map in two stages.
 * PrepareShadowMaps refuses lights with nothing to receive or cast, queues the visible casters,
 * picks size and format, and schedules the job last. PrepareShadowMapsJob then works on the same
 * header, turning the queue into casters and parts before it builds the matrices for the light's
 * type. The header's jobFence has to be synced before anyone reads what the job writes. The rules
 * for size, splits and cascade count take plain values and need no light or camera.
 */
#include "Runtime/Camera/ShadowMapPreparation.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowSupport.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Camera/CubemapOrthoBases.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/Shader.h"
#include <algorithm>
#include <bit>
#include <limits>

namespace
{
    ProfilerInformation gPrepareShadowmap("Shadows.PrepareShadowmap", kGroupRender);
    ProfilerInformation gGenerateRenderNodeQueue("Shadows.GenerateRenderNodeQueue", kGroupRender);
    ProfilerInformation gPrepareJob("Shadows.PrepareJob", kGroupRender);
    ProfilerInformation gExtractCasters("Shadows.ExtractCasters", kGroupRender);
    ProfilerInformation gCullingCallbacks("Shadows.CullingCallbacks", kGroupRender);

    const int kShadowMapFormatShadowMap = 3;
    const int kShadowMapFormatDepth = 1;
    // Tried from left to right, so the order is the preference: with 12 and 15 supported but not
    // 14, a point light gets 12.
    const int kPointShadowFloatFormats[] = {14, 12, 15};

    // Closes the marker's device profile event however the caller leaves.
    struct ScopedDeviceProfileEvent
    {
        // The device is looked up once and kept, so begin and end reach the same one. With no
        // device both calls are skipped.
        explicit ScopedDeviceProfileEvent(const char* name) : device(GetGfxDevice())
        {
            if (device != nullptr)
                device->BeginProfileEvent(name);
        }
        ~ScopedDeviceProfileEvent()
        {
            if (device != nullptr)
                device->EndProfileEvent();
        }
        GfxDevice* device;
    };

    QualitySettings::QualitySetting CurrentQuality()
    {
        QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr ? quality->GetCurrent() : QualitySettings::QualitySetting();
    }

    // A value that already is a power of two stays: 2432 gives 4096, 2048 gives 2048. Zero and
    // negative values are caught before the cast, because a negative number would become an
    // unsigned one too large for bit_ceil to round up.
    int NextPowerOfTwo(int value)
    {
        return value <= 1 ? 1 : int(std::bit_ceil(unsigned(value)));
    }

    bool IsEmptyBounds(const MinMaxAABB& bounds)
    {
        return bounds.m_Min == Vector3f::infinityVec || bounds.m_Max == -Vector3f::infinityVec;
    }

    // Looks at list sizes alone, so an entry whose renderer is pending removal still counts here
    // and is dropped later by BuildRenderNodeQueue.
    bool HasVisibleCasters(const ShadowedLight* shadowed)
    {
        if (shadowed == nullptr)
            return false;
        for (const IndexList& list : shadowed->visibleShadowCasters)
            if (list.size > 0)
                return true;
        return false;
    }

    // Format 0 comes first only when the caps ask for it and support it; otherwise the search goes
    // on to the float list. A result of -1 makes PrepareShadowMaps give the light no map.
    int ChoosePointLightFormat(const GraphicsCaps& caps)
    {
        if (caps.pointShadowsUseRGBA8 && caps.supportsRenderTextureFormat[0])
            return 0;
        for (int format : kPointShadowFloatFormats)
            if (caps.supportsRenderTextureFormat[format])
                return format;
        return -1;
    }

    // Memory the device holds now, in KB, from its own counters.
    int DeviceMemoryInUseKB(const GfxDevice* device)
    {
        // Summed in 64 bits and narrowed after the division, so totals past 2 GB do not overflow:
        // 3 GB comes out as 3145728.
        int64_t bytes = RenderTexture::GetCreatedRenderTextureBytes();
        if (device != nullptr)
            bytes += int64_t(device->GetTotalBufferBytes());
        return int(bytes / 1024);
    }

    // The reserved count is an upper bound, since invalid indices are skipped. Each node is added
    // with its list and index, which ExtractCasters uses to find its bounds and LOD data again.
    void BuildRenderNodeQueue(ShadowMapJobHeader& header, const ShadowedLight& shadowed, const SceneCullingParameters& scene)
    {
        PROFILER_AUTO(gGenerateRenderNodeQueue);
        ScopedDeviceProfileEvent event("Shadows.GenerateRenderNodeQueue");
        size_t total = 0;
        for (const IndexList& list : shadowed.visibleShadowCasters)
            total += size_t(list.size);
        header.queue.ReserveSpaceForNodes(total);
        for (int list = 0; list < kVisibleListCount; ++list)
        {
            const IndexList& visible = shadowed.visibleShadowCasters[list];
            const RendererCullData& renderers = scene.renderers[list];
            for (int i = 0; i < visible.size; ++i)
            {
                const int index = visible[i];
                if (renderers.nodes == nullptr || index < 0 || index >= renderers.count)
                    continue;
                // A script told of the casters may have removed one.
                const SceneNode& node = renderers.nodes[index];
                if (node.renderer != nullptr && !node.pendingRemoval)
                    node.renderer->AddAsRenderNode(header.queue, list, index, header.cullData.replacementTagID);
            }
        }
    }

    // Flattens the queue into casters that each own a half-open range of casterParts. It needs
    // lightType and cullData set beforehand. A node whose materials offer no shadow caster pass
    // leaves no caster, so the result can be empty although the queue is not.
    void ExtractCasters(ShadowMapJobHeader& header)
    {
        PROFILER_AUTO(gExtractCasters);
        const ShadowCullData& cull = header.cullData;
        const SceneCullingParameters* scene = cull.sceneCullParameters;
        RenderNodeQueue& queue = header.queue;
        const bool directional = header.lightType == kLightDirectional;
        for (size_t n = 0; n < queue.GetNodeCount(); ++n)
        {
            const RenderNode& node = queue.GetNode(n);
            // The node's own box is the fallback when it has no valid place in the scene lists.
            // The caster keeps the pointer, not a copy, so the queue and the scene bounds have to
            // stay in place while casters are in use.
            const AABB* box = &node.worldAABB;
            const SceneNode* sceneNode = nullptr;
            if (scene != nullptr && node.rendererList >= 0 && node.rendererList < kVisibleListCount)
            {
                const RendererCullData& list = scene->renderers[node.rendererList];
                if (list.bounds != nullptr && node.nodeIndex >= 0 && node.nodeIndex < list.count)
                {
                    box = &list.bounds[node.nodeIndex];
                    sceneNode = list.nodes != nullptr ? &list.nodes[node.nodeIndex] : nullptr;
                }
            }
            // This does not filter the caster. One outside the camera frustum can still throw a
            // shadow into view, so it is kept and merely left out of casterBounds. For spot and
            // point lights the test is skipped.
            const bool touchesCamera = directional && IntersectAABBFrustumFull(*box, cull.cameraCullPlanes);

            const int partsBegin = int(header.casterParts.size());
            const RenderNodeMaterial* materials = queue.GetMaterials(node);
            const int32_t* subMeshes = queue.GetSubMeshes(node);
            for (int slot = 0; slot < node.materialCount; ++slot)
            {
                SharedMaterialData* material = materials[slot].sharedMaterialData;
                Shader* materialShader = material != nullptr ? material->GetShader() : nullptr;
                if (materialShader == nullptr)
                    continue;
                // With a replacement shader the sub shader index belongs to that shader and not to
                // the material's own, so the pass lookup and the stored part both use passShader.
                Shader* passShader = cull.replacementShader != nullptr ? cull.replacementShader : materialShader;
                const int subShader = CalculateSubShaderIndexToUse(materialShader, cull.replacementShader,
                                                                   cull.replacementTagID, materials[slot].overrideTag);
                if (subShader < 0)
                    continue;
                int passIndex = -1;
                if (passShader->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
                    continue;
                header.casterParts.push_back({subMeshes[slot], subShader, passShader, material});
            }
            const int partsEnd = int(header.casterParts.size());
            // A mesh with three slots of which one has a caster pass yields one part, say from 7
            // to 8. Equal ends mean nothing to draw, and the node is dropped before it can widen
            // casterBounds.
            if (partsEnd == partsBegin)
                continue;
            const float fade = sceneNode != nullptr && scene != nullptr ? CalculateSceneNodeLODFade(*sceneNode, *scene)
                                                                        : kLODFadeDisabled;
            header.casters.push_back({box, fade, int32_t(n), 1u, partsBegin, partsEnd});
            if (touchesCamera)
                header.casterBounds.Encapsulate(*box);
        }
    }

    // Six square frusta of 90 degrees cover all directions around the light. The near plane is
    // held at 0.1 or more, so a stored value of zero still gives a usable projection, and the far
    // plane lies one percent past the range: 10 becomes 10.1.
    void PreparePointLightFaces(ShadowMapJobHeader& header, float nearPlane)
    {
        const float zNear = std::max(0.1f, nearPlane);
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
        {
            const Vector3f* axes = kCubemapOrthoBases[face];
            Matrix4x4f basis;
            basis.SetBasisTransposed(axes[0], axes[1], axes[2]);
            Matrix4x4f translate;
            translate.SetTranslate(-header.lightPos);
            // Applied from right to left: the world is first moved so the light sits at the
            // origin, then turned into the face's axes. Swapped, the offset would be taken along
            // the wrong axes.
            header.cubeViewMatrices[face] = basis * translate;
            header.cubeFaceDirections[face] = -axes[2];
            header.cubeProjMatrices[face].SetPerspective(90.0f, 1.0f, zNear, header.range * 1.01f);
        }
    }

    // The light shines along its local +Z while the view looks down -Z, so z is mirrored after the
    // world-to-local transform. worldToShadow then chains view, projection and the move to texture
    // space, read from the right, and fills slot 0, the one cascade a spot light has.
    void PrepareSpotLight(ShadowMapJobHeader& header, const SharedLightData& light)
    {
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        header.spotViewMatrix = flipZ * light.m_WorldToLocal;
        header.spotProjMatrix.SetPerspectiveCotan(light.m_SpotCotangent, std::max(0.1f, light.m_Shadows.m_NearPlane),
                                                  header.range);
        header.worldToShadow[0] = ShadowTextureSpaceMatrix() * header.spotProjMatrix * header.spotViewMatrix;
    }

    void PrepareShadowMapsJobFunc(void* userData) { PrepareShadowMapsJob(static_cast<ShadowMapJobHeader*>(userData)); }
}

bool UseScreenSpaceShadows()
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetShaderSettings().useScreenSpaceShadows;
}

// Each axis maps as x * 0.5 + 0.5, so clip -1, 0 and 1 become 0, 0.5 and 1.
Matrix4x4f ShadowTextureSpaceMatrix()
{
    Matrix4x4f texture;
    texture.SetScale(Vector3f(0.5f, 0.5f, 0.5f));
    texture.m_Data[12] = texture.m_Data[13] = texture.m_Data[14] = 0.5f;
    return texture;
}

// A shadow distance of zero only stops rendering: with forRendering false, the platform and the
// quality level alone decide.
bool ShouldUseShadows(bool forRendering)
{
    if (!CheckPlatformSupportsShadows())
        return false;
    const QualitySettings::QualitySetting quality = CurrentQuality();
    if (quality.shadows == QualitySettings::kShadowsDisable)
        return false;
    return !forRendering || quality.shadowDistance > 0.0f;
}

// Cameras ask through the culling code whether to cast shadows at all.
constinit HookSlot<ShouldUseShadowsFunc> gShouldUseShadowsHook(&ShouldUseShadows);

bool GetSoftShadowsEnabled()
{
    const QualitySettings::QualitySetting quality = CurrentQuality();
    return !GetGraphicsCaps().disableSoftShadows && BuildAllowsSoftShadows() &&
           quality.shadows > QualitySettings::kShadowsHardOnly && quality.shadowDistance > 0.0f;
}

int ChooseShadowCascadeCount(int lightType, bool orthographicCamera, bool screenSpaceShadows, int qualityCascades)
{
    if (lightType != kLightDirectional || orthographicCamera || !screenSpaceShadows)
        return 1;
    // Three is folded to 1 because there is no split setting for it, and larger or negative counts
    // would index outside the fixed cascade arrays.
    return qualityCascades == 2 || qualityCascades == 4 ? qualityCascades : 1;
}

// Percentages are filled first because the distances are interpolated with them. With near 1,
// distance 101 and two cascades split at 0.5, the border is 1 + 100 * 0.5 = 51. cascadeCount has
// to be 1, 2 or 4, as another count would leave inner percentages unwritten.
void CalculateShadowCascadeSplits(float nearPlane, float shadowDistance, int cascadeCount, float split2,
                                  const Vector3f& split4, float distances[kMaxShadowCascades + 1],
                                  float percentages[kMaxShadowCascades + 1])
{
    percentages[0] = 0.0f;
    percentages[cascadeCount] = 1.0f;
    if (cascadeCount == 4)
    {
        percentages[1] = split4.x;
        percentages[2] = split4.y;
        percentages[3] = split4.z;
    }
    else if (cascadeCount == 2)
        percentages[1] = split2;
    distances[0] = nearPlane;
    distances[cascadeCount] = shadowDistance;
    for (int i = 1; i < cascadeCount; ++i)
        distances[i] = nearPlane + (shadowDistance - nearPlane) * percentages[i];
    // The shaders need the values to keep increasing past the last cascade.
    for (int i = cascadeCount + 1; i <= kMaxShadowCascades; ++i)
    {
        distances[i] = distances[i - 1] * 1.01f;
        percentages[i] = percentages[i - 1] * 1.01f;
    }
}

// Higher levels mean bigger maps: level 3 keeps the full size, level 2 halves it and level 0
// leaves an eighth.
int CalculateShadowResolutionShift(int resolutionLevel)
{
    // A stored level past 3 would shift by a negative amount.
    return 3 - std::clamp(resolutionLevel, 0, 3);
}

// The size is rounded up to a power of two, shifted, and clamped last, so a lower resolution level
// need not shrink the map. A directional light on a 1920 wide screen gives 8192, which still
// reaches the 4096 cap after a shift of 1.
int CalculateShadowMapSize(int lightType, float videoMemoryMB, float viewWidth, float viewHeight,
                           const Rectf& lightRect, int resolutionShift, int maxRenderTextureSize, int maxCubemapSize)
{
    const bool plenty = videoMemoryMB >= 480.0f;
    int limit;
    int minimum;
    int size;
    switch (lightType)
    {
        case kLightDirectional:
            limit = std::min(plenty ? 4096 : 2048, maxRenderTextureSize);
            minimum = 32;
            size = NextPowerOfTwo(int(float(int(std::max(viewWidth, viewHeight))) * 3.8f)) >> resolutionShift;
            break;
        case kLightSpot:
            limit = std::min(plenty ? 2048 : 1024, maxRenderTextureSize);
            minimum = 16;
            size = NextPowerOfTwo(int(2.0f * std::max(viewWidth * lightRect.width, viewHeight * lightRect.height))) >>
                   resolutionShift;
            break;
        case kLightPoint:
            limit = std::min(plenty ? 1024 : 512, maxCubemapSize);
            minimum = 16;
            size = NextPowerOfTwo(int(std::max(viewWidth * lightRect.width, viewHeight * lightRect.height))) >>
                   resolutionShift;
            break;
        default:
            return 128;
    }
    // Tested before the cap, so a far light whose size was shifted down to 0 still gets the
    // minimum.
    if (size < minimum)
        return minimum;
    return std::min(size, limit);
}

// Both sides halve together, which keeps the two-to-one shape of a two-cascade map. The estimate
// has to be strictly below the budget; an equal one halves once more.
void FitShadowMapInMemoryBudget(int& width, int& height, int budgetKB, int format, bool cube)
{
    const TextureDimension dimension = cube ? kTexDimCUBE : kTexDim2D;
    while (RenderTexture::EstimateRenderTextureSize(width, height, 1, format, kDepthFormat16, dimension, false) / 1024 >=
           budgetKB)
    {
        const int previousWidth = width;
        const int previousHeight = height;
        width /= 2;
        height /= 2;
        // The old sizes are tested after halving, so a map of 8 that does not fit ends at 4, which
        // PrepareShadowMaps rejects. Without this stop a budget of zero would loop for ever.
        if (previousHeight < 10 || previousWidth <= 9)
            break;
    }
}

// Groups the visible renderers by type first, so a listener gets one call with the whole batch
// instead of one per renderer.
void SendCullingCallbacks(const IndexList visible[kVisibleListCount], const SceneCullingParameters& scene)
{
    PROFILER_AUTO(gCullingCallbacks);
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    const Camera* camera = GetRenderManagerPtr() != nullptr ? GetRenderManager().GetCurrentCameraPtr() : nullptr;
    dynamic_array<BaseRenderer*> byType[GlobalCallbacks::kRendererTypeCallbackCount];
    for (auto& array : byType)
        array.set_memory_label(kMemTempAlloc);
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& renderers = scene.renderers[list];
        for (int i = 0; i < visible[list].size; ++i)
        {
            const int index = visible[list][i];
            if (renderers.nodes == nullptr || index < 0 || index >= renderers.count)
                continue;
            BaseRenderer* renderer = renderers.nodes[index].renderer;
            if (renderer == nullptr || renderers.nodes[index].pendingRemoval)
                continue;
            const int type = renderer->GetRendererType();
            // The range test guards the array index, so it has to come first. Types without a
            // listener collect nothing and get no call.
            if (type < GlobalCallbacks::kRendererTypeCallbackCount &&
                callbacks.rendererCullingOutputReady[type].GetNumRegistered() != 0)
                byType[type].push_back(renderer);
        }
    }
    for (int type = 0; type < GlobalCallbacks::kRendererTypeCallbackCount; ++type)
        if (!byType[type].empty())
            callbacks.rendererCullingOutputReady[type].Invoke(byType[type].data(), int(byType[type].size()), camera);
}

// From the moment the header exists, each refusal has to Release it. Once the job is scheduled,
// the returned header is the caller's to release.
ShadowMapJobHeader* PrepareShadowMaps(CullResults& results, const ActiveLight& light, const MinMaxAABB& receiverBounds)
{
    if (IsEmptyBounds(receiverBounds))
        return nullptr;
    const SharedLightData* lightData = light.lightData;
    PROFILER_AUTO(gPrepareShadowmap);
    ScopedDeviceProfileEvent event("Shadows.PrepareShadowmap");

    ShadowMapJobHeader* header = new ShadowMapJobHeader(results, &light, &receiverBounds);
    const QualitySettings::QualitySetting quality = CurrentQuality();
    header->resolutionShift =
        CalculateShadowResolutionShift(lightData != nullptr ? lightData->GetFinalShadowResolution() : quality.shadowResolution);

    const int lightType = lightData != nullptr ? lightData->m_Type : light.lightType;
    const Camera* camera = header->cullData.camera;
    const float nearPlane = camera != nullptr ? camera->GetNear() : header->cullData.projectionNear;
    const bool orthographic = camera != nullptr && camera->GetOrthographic();
    header->cascadeCount = ChooseShadowCascadeCount(lightType, orthographic, UseScreenSpaceShadows(), quality.shadowCascades);
    CalculateShadowCascadeSplits(nearPlane, header->cullData.shadowDistance, header->cascadeCount,
                                 quality.shadowCascade2Split, quality.shadowCascade4Split, header->splitDistances,
                                 header->splitPercentages);
    for (int c = 0; c < kMaxShadowCascades; ++c)
    {
        // Minus infinity marks a sphere that fitting has not touched. Matrices past the cascade
        // count are zeroed; the ones in use keep their starting value until the job writes them.
        header->splitSpheres[c] = Vector4f(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::infinity());
        if (c >= header->cascadeCount)
            for (float& value : header->worldToShadow[c].m_Data)
                value = 0.0f;
    }

    ShadowedLight* shadowed = light.shadowedLight;
    if (shadowed != nullptr)
    {
        // Culling fills the visible lists, so its fence is synced before anything reads them. The
        // callback runs ahead of the check for casters, so lists that a listener has emptied lead
        // to no map.
        SyncFence(shadowed->cullingFence);
        GlobalCallbacks::Get().afterCullingOutputReady.Invoke(shadowed->visibleShadowCasters,
                                                              results.sceneCullParameters.renderers);
    }
    if (!HasVisibleCasters(shadowed))
    {
        header->Release();
        return nullptr;
    }
    // The queue is built before the per-type callbacks run, so what they do comes too late to
    // change which renderers were queued.
    BuildRenderNodeQueue(*header, *shadowed, results.sceneCullParameters);
    SendCullingCallbacks(shadowed->visibleShadowCasters, results.sceneCullParameters);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const int size = CalculateShadowMapSize(lightType, caps.graphicsMemorySize, header->cullData.viewWidth,
                                            header->cullData.viewHeight, light.screenRect, header->resolutionShift,
                                            caps.maxRenderTextureSize, caps.maxCubemapSize);
    header->width = header->height = size;
    if (lightType == kLightPoint)
    {
        const int format = caps.supportsRenderToCubemap ? ChoosePointLightFormat(caps) : -1;
        if (format < 0)
        {
            header->Release();
            return nullptr;
        }
        header->format = format;
        header->isCube = true;
    }
    else
    {
        // Two cascades sit side by side as square tiles: a size of 2048 becomes 2048 by 1024. One
        // or four cascades keep the square.
        if (header->cascadeCount == 2)
            header->height = size / 2;
        header->format = caps.supportsNativeShadowMap ? kShadowMapFormatShadowMap : kShadowMapFormatDepth;
        header->isCube = false;
    }

    // 30 percent of the memory still free, in KB. With 1024 MB in total and 24 MB in use that is
    // (1048576 - 24576) * 0.3, about 307200. With more in use than the total it turns negative,
    // and the map shrinks until it is refused.
    const int budgetKB = int(float(int(caps.graphicsMemorySize * 1024.0f) - DeviceMemoryInUseKB(GetGfxDevice())) * 0.3f);
    FitShadowMapInMemoryBudget(header->width, header->height, budgetKB, header->format, header->isCube);
    if (header->width < 5 || header->height < 5)
    {
        header->Release();
        return nullptr;
    }
    // Comes last because the job may start at once and reads the fields set above.
    ScheduleJobInternal(header->jobFence, PrepareShadowMapsJobFunc, header);
    return header;
}

// Without light data it returns early and the header keeps its starting values. The light type is
// stored before ExtractCasters runs, because that decides whether caster boxes are tested against
// the camera.
void PrepareShadowMapsJob(ShadowMapJobHeader* header)
{
    PROFILER_AUTO(gPrepareJob);
    const SharedLightData* light = header->light != nullptr ? header->light->lightData : nullptr;
    if (light == nullptr)
        return;
    header->lightPos = light->m_LocalToWorld.GetPosition();
    header->lightDir = light->m_LocalToWorld.GetAxisZ();
    header->range = light->m_Range;
    header->shadowType = light->m_Shadows.m_Type;
    header->bias = light->m_Shadows.m_Bias;
    header->normalBias = light->m_Shadows.m_NormalBias;
    header->lightType = light->m_Type;

    ExtractCasters(*header);
    if (header->casters.empty())
        return;

    switch (header->lightType)
    {
        case kLightDirectional:
            // Culling works on the cascades that fitting has just filled, so it has to follow it;
            // the atlas step then places the enabled ones in the map.
            PrepareDirectionalCascades(*header);
            CullDirectionalCascades(header->casters, header->cascades, header->cascadeIndex, light->m_LocalToWorld,
                                    header->lightDir, header->cullData);
            ApplyShadowCascadeAtlas(*header);
            break;
        case kLightPoint:
            PreparePointLightFaces(*header, light->m_Shadows.m_NearPlane);
            break;
        case kLightSpot:
            PrepareSpotLight(*header, *light);
            break;
        default:
            break;
    }
}
