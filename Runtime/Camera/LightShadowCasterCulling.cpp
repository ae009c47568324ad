/*
 * Finds, for each shadowed light, the renderers whose shadows can matter to the camera, by
 * scheduling jobs without waiting for them. Both entry points copy the camera's parameters into
 * the light, swap in planes of the light's caster volume and start one parallel job per non-empty
 * renderer list. Its blocks compact their survivors inside a shared index array, and a combine
 * step closes the gaps. Directional lights can first get an occlusion culler built from the
 * camera's visible dynamic renderers. The jobs point into CullResults, so the results must stay in
 * place until the fences are done.
 */
#include "Runtime/Camera/LightShadowCasterCulling.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/ShadowCasterCulling.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSet.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Umbra/UmbraCullingRecords.h"
#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gCullShadowCastersDirectional("Shadows.CullShadowCastersDirectional", kGroupRender);
    ProfilerInformation gCullShadowCastersDirectionalDetail("Shadows.CullShadowCastersDirectionalDetail", kGroupRender);
    ProfilerInformation gCullShadowCastersLocal("Shadows.CullShadowCastersLocal", kGroupRender);
    ProfilerInformation gCullShadowCastersLocalDetail("Shadows.CullShadowCastersLocalDetail", kGroupRender);
    ProfilerInformation gCullLocalLightShadowCasters("Shadows.CullLocalLightShadowCasters", kGroupRender);
    ProfilerInformation gPrepareUmbraShadowCullerBuffers("Shadows.PrepareUmbraShadowCullerBuffers", kGroupRender);
    // The tests search for this marker by its exact text, so a new name here has to be changed
    // there too.
    ProfilerInformation gGenerateCombinedDynamicVisibleList("Shadows.GenerateCombinedDynamicVisibleList", kGroupRender);
    ProfilerInformation gCreateUmbraShadowCuller("Shadows.CreateUmbraShadowCuller", kGroupRender);
    ProfilerInformation gCullDirectionalShadowCasters("Shadows.CullDirectionalShadowCasters", kGroupRender);
    ProfilerInformation gCullShadowCastersDirectionalUmbra("Shadows.CullShadowCastersDirectionalUmbra", kGroupRender);
    ProfilerInformation gCullShadowCastersWithoutUmbra("Shadows.CullShadowCastersWithoutUmbra", kGroupRender);
    ProfilerInformation gCombineDirectional("Shadows.CombineDirectionalShadowCasterCullignIndexListsAndDestroy", kGroupRender);
    ProfilerInformation gCombineLocal("Shadows.CombineLocalShadowCasterCullignIndexListsAndDestroy", kGroupRender);

    // Lower bound for a block, so that a short list is not cut into many jobs that cost more to
    // schedule than to run.
    const int kMinCastersPerJob = 4096;

    // Input of one CreateShadowCullerJob, which deletes it. light points into shadowedLights, so
    // that array must not grow while the job is pending.
    struct ShadowCullerJobData
    {
        CullResults* results;
        ShadowedLight* light;
        Vector3f lightForward;
    };

    bool HasOcclusionData(const CullResults& results)
    {
        // CullDirectionalShadowCasters calls the module without a null check of its own and relies
        // on the last test here.
        return results.output.useOcclusion && results.output.umbraVisibility != nullptr && GetIUmbra() != nullptr;
    }

    // A view of the block's own part of the shared output array, which lets blocks write at the
    // same time without a lock. A block with start 4096 and size 4096 writes entries 4096 to 8191
    // and no others.
    IndexList BlockSlice(const ShadowCullingJobData& data, const BlockRange& range)
    {
        IndexList slice;
        slice.indices = data.outputIndices->indices + range.startIndex;
        slice.reservedSize = int(range.rangeSize);
        return slice;
    }

    void CullCastersWithoutOcclusion(IndexList& slice, const ShadowCullingJobData& data, const BlockRange& range)
    {
        PROFILER_AUTO(gCullShadowCastersWithoutUmbra);
        const SceneCullingParameters& parameters = *data.cullingParameters;
        // The same range selects both the renderers to test and the output entries, so one index
        // per renderer fits the slice.
        const int begin = int(range.startIndex);
        CullShadowCastersWithoutUmbra(slice, parameters, parameters.renderers[data.rendererListIndex].bounds, begin,
                                      begin + int(range.rangeSize));
    }

    // Narrows one block step by step: occlusion or bounds test, node visibility, the directional
    // shadow test, then the optional filter. Each step works on the slice the one before it left,
    // so the cheaper tests spare the later ones work.
    void CullDirectionalShadowCastersJob(void* userData, unsigned block)
    {
        PROFILER_AUTO(gCullShadowCastersDirectional);
        ShadowCullingJobData& data = *static_cast<ShadowCullingJobData*>(userData);
        BlockRange& range = data.ranges[block];
        const SceneCullingParameters& parameters = *data.cullingParameters;
        const RendererCullData& list = parameters.renderers[data.rendererListIndex];
        IndexList slice = BlockSlice(data, range);
        const CullingOutput* output = parameters.cullingOutput;
        IUmbra* umbra = GetIUmbra();
        // If the module or the culler is missing, the block falls back to the bounds test, which
        // may keep more casters but still gives a usable list.
        if (output != nullptr && output->useOcclusion && umbra != nullptr && data.shadowCuller != nullptr)
        {
            PROFILER_AUTO(gCullShadowCastersDirectionalUmbra);
            slice.size = umbra->CullShadowCastersWithUmbraThreaded(data, range, int(block));
            // Indices from the module are checked before any node is read.
            int kept = 0;
            // kept never passes i, so the slice can be compacted while it is read: in a list of 6
            // renderers, {3, -1, 5} becomes {3, 5}.
            for (int i = 0; i < slice.size; ++i)
                if (slice.indices[i] >= 0 && slice.indices[i] < list.count)
                    slice.indices[kept++] = slice.indices[i];
            slice.size = kept;
        }
        else
            CullCastersWithoutOcclusion(slice, data, range);
        ProcessIndexListIsNodeVisibleInOut(parameters, list.nodes, list.bounds, slice);
        {
            PROFILER_AUTO(gCullShadowCastersDirectionalDetail);
            DirectionalCullContext context;
            context.shadowCullData = data.shadowCullData;
            context.cullingMask = data.cullingMask;
            context.excludeLightmapped = ShouldExcludeLightmappedCasters(*data.lightData, data.excludeLightmapped);
            CullDirectionalShadows(slice, list.nodes, list.bounds, context);
        }
        // The callback sees only casters that passed the other tests. It has to run before the
        // size is stored below, or its removals would be lost.
        if (parameters.filterNode != nullptr)
            parameters.filterNode(list.nodes, list.bounds, slice, parameters.filterNodeUserData);
        // From here the range counts the indices kept, not the renderers to test. startIndex stays
        // unchanged, because CombineBlocks needs it to find the block's output.
        range.rangeSize = unsigned(slice.size);
    }

    // Uses the same block scheme for spot and point lights, but starts with the bounds test in
    // every case. The light's type then picks a frustum or a sphere for the shadow test.
    void CullLocalShadowCastersJob(void* userData, unsigned block)
    {
        PROFILER_AUTO(gCullShadowCastersLocal);
        ShadowCullingJobData& data = *static_cast<ShadowCullingJobData*>(userData);
        BlockRange& range = data.ranges[block];
        const SceneCullingParameters& parameters = *data.cullingParameters;
        const RendererCullData& list = parameters.renderers[data.rendererListIndex];
        IndexList slice = BlockSlice(data, range);
        CullCastersWithoutOcclusion(slice, data, range);
        ProcessIndexListIsNodeVisibleInOut(parameters, list.nodes, list.bounds, slice);

        PROFILER_AUTO(gCullShadowCastersLocalDetail);
        const SharedLightData& light = *data.lightData;
        ShadowCullContext common;
        common.shadowCullData = data.shadowCullData;
        common.cullingMask = data.cullingMask;
        common.excludeLightmapped = ShouldExcludeLightmappedCasters(light, data.excludeLightmapped);
        if (light.m_Type == kLightTypeSpot)
        {
            SpotCullContext context;
            // Assigns the shared base part only; the spot fields are filled below.
            static_cast<ShadowCullContext&>(context) = common;
            Matrix4x4f projection, flip;
            // The near plane sits almost at the light, so casters close in front of it still
            // count, and the far plane sits at the light's range.
            projection.SetPerspectiveCotan(light.m_SpotCotangent, 0.0001f, light.m_Range);
            // Negates z before the projection, because the light shines along its +z axis while
            // the projection looks down -z.
            flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            context.lightProjection = projection * flip;
            context.lightWorldToLocal = light.m_WorldToLocal;
            // Taken from the full world-to-clip product, the planes are in world space and can be
            // tested against world bounds without moving each box into light space.
            ExtractProjectionPlanes(context.lightProjection * context.lightWorldToLocal, context.lightFrustumPlanes);
            CullSpotShadows(slice, list.nodes, list.bounds, context);
        }
        else if (light.m_Type == kLightTypePoint)
        {
            PointCullContext context;
            static_cast<ShadowCullContext&>(context) = common;
            // The centre is packed in x, y and z, the radius in w.
            const Vector4f& s = data.lightSphere;
            context.lightSphere = Sphere(Vector3f(s.x, s.y, s.z), s.w);
            CullPointShadows(slice, list.nodes, list.bounds, context);
        }
        range.rangeSize = unsigned(slice.size);
    }

    // Each block compacted its casters to its own start: close the gaps.
    void CombineBlocks(ShadowCullingJobData* data)
    {
        IndexList& output = *data->outputIndices;
        int total = 0;
        for (int b = 0; b < data->rangeCount; ++b)
        {
            const BlockRange& range = data->ranges[b];
            // If blocks start at 0 and 4096 and keep 10 and 7 indices, the second moves to entry
            // 10 and the total is 17. Source and target can overlap, hence memmove. Going through
            // the blocks in ascending order means no block is overwritten before it has been
            // moved.
            if (int(range.startIndex) != total && range.rangeSize > 0)
                std::memmove(output.indices + total, output.indices + range.startIndex, sizeof(int) * range.rangeSize);
            total += int(range.rangeSize);
        }
        // The list's size is valid only from here on, so readers have to wait for the light's
        // cullingFence first.
        output.size = total;
        // The blocks share this data and the combine step runs after all of them, so it is the
        // last user and frees it.
        NORVO_DELETE(data, kMemTempJobAlloc);
    }

    void CombineDirectionalShadowCasterCullignIndexListsAndDestroyJob(void* userData)
    {
        PROFILER_AUTO(gCombineDirectional);
        CombineBlocks(static_cast<ShadowCullingJobData*>(userData));
    }

    void CombineLocalShadowCasterCullignIndexListsAndDestroyJob(void* userData)
    {
        PROFILER_AUTO(gCombineLocal);
        CombineBlocks(static_cast<ShadowCullingJobData*>(userData));
    }

    // The camera's visible indices of lists 1 to 4 as one list over all
    // their renderers, with every renderer's box as a corner pair.
    void GenerateCombinedDynamicVisibleListJob(void* userData)
    {
        PROFILER_AUTO(gPrepareUmbraShadowCullerBuffers);
        CullResults& results = *static_cast<CullResults*>(userData);
        const SceneCullingParameters& parameters = results.sceneCullParameters;
        results.combinedDynamicVisibleList.clear();
        results.combinedDynamicVisibleCorners.clear();
        int offset = 0;
        for (int list = kDynamicRenderers; list < kVisibleListCount; ++list)
        {
            const IndexList& visible = results.output.visible[list];
            // Adding the renderer counts of the earlier lists makes indices unique across lists:
            // if the first list has 5 renderers, index 2 of the second becomes 7.
            for (int i = 0; i < visible.size; ++i)
                results.combinedDynamicVisibleList.push_back(visible.indices[i] + offset);
            const RendererCullData& renderers = parameters.renderers[list];
            // Hidden renderers add their corners too, so that combined index n finds its box at
            // entries 2n and 2n + 1. Leaving them out would shift every later box.
            for (int i = 0; i < renderers.count; ++i)
            {
                results.combinedDynamicVisibleCorners.push_back(renderers.bounds[i].GetMin());
                results.combinedDynamicVisibleCorners.push_back(renderers.bounds[i].GetMax());
            }
            offset += renderers.count;
        }
    }

    // Builds one light's occlusion culler from the boxes of the visible dynamic renderers. It only
    // reads the combined lists, so the jobs of several lights can share them, but it must run
    // after the job that fills them.
    void CreateShadowCullerJob(void* userData)
    {
        PROFILER_AUTO(gCreateUmbraShadowCuller);
        ShadowCullerJobData* data = static_cast<ShadowCullerJobData*>(userData);
        CullResults& results = *data->results;
        const dynamic_array<int>& indices = results.combinedDynamicVisibleList;
        const dynamic_array<Vector3f>& corners = results.combinedDynamicVisibleCorners;
        dynamic_array<Vector3f> pairs(kMemTempJobAlloc);
        // The bound covers both corners of a pair: with 6 corners, index 2 reads entries 4 and 5,
        // and index 3 is skipped.
        for (int index : indices)
            if (index >= 0 && size_t(index) * 2 + 1 < corners.size())
            {
                pairs.push_back(corners[size_t(index) * 2]);
                pairs.push_back(corners[size_t(index) * 2 + 1]);
            }
        if (IUmbra* umbra = GetIUmbra())
            umbra->BuildMaskShadowCuller(data->light->umbraShadowCuller, results.output.umbraVisibility,
                                         data->light->cullingParameters, &data->lightForward, pairs.data(),
                                         int(pairs.size() / 2));
        // The build call receives the address of data->lightForward, so data may only be deleted
        // after it.
        NORVO_DELETE(data, kMemTempJobAlloc);
    }

    // One job set on the light's fence with a member per non-empty list.
    void ScheduleCasterJobs(ShadowedLight& light, const ActiveLight& activeLight, const ShadowCullData& cullData,
                            uint32_t cullingMask, bool excludeLightmapped, Umbra::ShadowCullerExt* culler,
                            const JobFence& dependsOn, JobForEachFunc job, JobFunc combine, const Vector4f& sphere)
    {
        const SceneCullingParameters& parameters = light.cullingParameters;
        // The set is told its number of members up front, so the loop below has to schedule as
        // many jobs as this count says.
        BeginJobSet(light.cullingFence, CountListsWithValidRendererCount(parameters.renderers));
        for (int list = 0; list < kVisibleListCount; ++list)
        {
            // Taking the smaller count keeps the blocks inside the index array that was allocated
            // for the list.
            const int count = std::min(parameters.renderers[list].count, light.visibleShadowCasters[list].reservedSize);
            if (count <= 0)
                continue;
            // One object per list, shared by all its blocks and owned by the jobs once scheduled;
            // the combine job deletes it.
            ShadowCullingJobData* data = NORVO_NEW(ShadowCullingJobData, kMemTempJobAlloc)();
            data->cullingParameters = &parameters;
            data->shadowCuller = culler;
            data->rendererListIndex = list;
            data->outputIndices = &light.visibleShadowCasters[list];
            data->shadowCullData = &cullData;
            data->lightData = activeLight.lightData;
            data->cullingMask = cullingMask;
            data->excludeLightmapped = excludeLightmapped;
            data->lightSphere = sphere;
            data->rangeCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, count, kMinCastersPerJob);
            // The blocks wait for dependsOn, and combine runs once when all rangeCount blocks have
            // finished.
            ScheduleJobForEachJobSetInternal(light.cullingFence, job, data, data->rangeCount, dependsOn, combine);
        }
        EndJobSet(light.cullingFence);
    }

    // The light's parameters from the camera's; false when no list holds renderers.
    bool PrepareLight(ShadowedLight& light, const SceneCullingParameters& sceneParameters, CullResults& results)
    {
        // Each light needs its own copy, because the next step replaces the culling planes while
        // other lights still start from the camera's.
        light.cullingParameters = sceneParameters;
        const ActiveLight& active = results.activeLights.lights[size_t(light.activeLightIndex)];
        PrepareParametersCullShadowCasters(active, *results.shadowCullData, light.cullingParameters, light);
        // Checked after the caster lists have been set up, so a light that is skipped here still
        // has empty lists that can be read.
        return CountListsWithValidRendererCount(light.cullingParameters.renderers) != 0;
    }
}

bool ShouldExcludeLightmappedCasters(const SharedLightData& light, bool forwardPath)
{
    // All four conditions must hold, so off the forward path even a fully baked light keeps its
    // lightmapped casters.
    return forwardPath && light.m_Type != kLightTypeArea && light.m_ActuallyLightmapped && light.m_Lightmapping == 1;
}

void PrepareParametersCullShadowCasters(const ActiveLight& light, const ShadowCullData& cullData,
                                        SceneCullingParameters& lightParameters, ShadowedLight& shadowedLight)
{
    // Sized for the worst case, in which every renderer of the list casts a shadow, so the jobs
    // never have to grow an array.
    for (int list = 0; list < kVisibleListCount; ++list)
        InitIndexList(shadowedLight.visibleShadowCasters[list], lightParameters.renderers[list].count);

    const SharedLightData& data = *light.lightData;
    const bool directional = data.m_Type == kLightTypeDirectional;
    // A directional light has no meaningful position, so its direction shapes the caster volume;
    // other lights use their position.
    const Vector3f lightVector = directional ? data.m_LocalToWorld.GetAxisZ() : data.m_LocalToWorld.GetPosition();
    const Camera& camera = *cullData.camera;
    ShadowCasterCull casters;
    // The volume is built from the shadow cull planes and not from the full view, so a renderer
    // the camera sees beyond the shadow distance can still be left out.
    CalculateShadowCasterCull(camera.GetOrthographic(), cullData.shadowCullPlanes, cullData.cameraClipToWorld,
                              cullData.eyePos, 1.0f, cullData.farPlaneScale, data.m_Type, lightVector, casters, nullptr);
    // Matrix and position stay the camera's, even though the planes set below belong to the
    // light's caster volume.
    lightParameters.worldToClipMatrix = camera.GetWorldToClipMatrix();
    lightParameters.position = camera.GetPosition();
    camera.CalculateCustomCullingParameters(lightParameters, casters.planes, casters.count);
    // Negated to point towards the light: a sun shining along (0, -1, 0) stores (0, 1, 0). Other
    // light types leave the field alone.
    if (directional)
        shadowedLight.lightDirection = -data.m_LocalToWorld.GetAxisZ();
}

void CullDirectionalShadowCasters(int directionalCount, const SceneCullingParameters& sceneParameters,
                                  CullResults& results)
{
    PROFILER_AUTO(gCullDirectionalShadowCasters);
    // Leaves before anything is scheduled, so the lights' fences and caster lists are not touched.
    if (directionalCount <= 0 || sceneParameters.renderPath == 0 || results.shadowCullData == nullptr ||
        results.shadowCullData->camera == nullptr)
        return;
    const bool occlusion = HasOcclusionData(results);
    if (occlusion)
    {
        PROFILER_AUTO(gGenerateCombinedDynamicVisibleList);
        // One combined list serves all directional lights, so it is scheduled once, ahead of the
        // loop. It waits for sceneFence because it reads the visible lists that scene culling
        // fills, and the culler jobs in turn wait for furtherFence.
        ScheduleJobDependsInternal(results.furtherFence, GenerateCombinedDynamicVisibleListJob, &results,
                                   results.sceneFence);
    }
    IUmbra* umbra = GetIUmbra();
    // The count runs from the front of shadowedLights, so directional lights have to come first in
    // that array.
    for (int i = 0; i < directionalCount && size_t(i) < results.shadowedLights.size(); ++i)
    {
        ShadowedLight& light = results.shadowedLights[size_t(i)];
        if (!PrepareLight(light, sceneParameters, results))
            continue;
        const ActiveLight& active = results.activeLights.lights[size_t(light.activeLightIndex)];
        JobFence cullerReady;
        if (occlusion)
        {
            // Created here so that the caster jobs can be given the pointer now; the job below
            // fills the culler before they run.
            light.umbraShadowCuller = umbra->CreateShadowCuller();
            ShadowCullerJobData* data = NORVO_NEW(ShadowCullerJobData, kMemTempJobAlloc)();
            data->results = &results;
            data->light = &light;
            data->lightForward = active.lightData->m_LocalToWorld.GetAxisZ();
            ScheduleJobDependsInternal(cullerReady, CreateShadowCullerJob, data, results.furtherFence);
        }
        // A caster must be on a layer that both camera and light accept: masks 0110 and 0011 leave
        // 0010.
        const uint32_t mask = sceneParameters.cullingMask & active.lightData->m_CullingMask;
        // The directional job does not read the sphere, so an empty one is passed.
        ScheduleCasterJobs(light, active, *results.shadowCullData, mask, sceneParameters.isForwardPath,
                           light.umbraShadowCuller, cullerReady, CullDirectionalShadowCastersJob,
                           CombineDirectionalShadowCasterCullignIndexListsAndDestroyJob, Vector4f());
        // The caster jobs were scheduled with this dependency already, so the local fence can be
        // dropped without blocking. Doing so before the call above would let them start too early.
        ClearFenceWithoutSync(cullerReady);
    }
}

// Follows the directional path without the culler stage: the jobs get a null culler and wait for
// sceneFence directly.
void CullLocalLightShadowCasters(int first, int end, bool excludeLightmapped, CullResults& results)
{
    PROFILER_AUTO(gCullLocalLightShadowCasters);
    if (results.shadowCullData == nullptr || results.shadowCullData->camera == nullptr)
        return;
    const SceneCullingParameters& sceneParameters = results.sceneCullParameters;
    for (int i = first; i < end && size_t(i) < results.shadowedLights.size(); ++i)
    {
        ShadowedLight& light = results.shadowedLights[size_t(i)];
        if (!PrepareLight(light, sceneParameters, results))
            continue;
        const ActiveLight& active = results.activeLights.lights[size_t(light.activeLightIndex)];
        const int sphereIndex = active.localLightIndex;
        const dynamic_array<Vector4f>& spheres = results.activeLights.localLightSpheres;
        // Prefers the sphere stored for the light; a negative or too large index falls back to its
        // position and range. Only point lights use the sphere in the job.
        const Vector4f sphere = sphereIndex >= 0 && size_t(sphereIndex) < spheres.size()
                                    ? spheres[size_t(sphereIndex)]
                                    : Vector4f(active.position, active.range);
        const uint32_t cameraMask = results.shadowCullData->camera != nullptr
                                        ? results.shadowCullData->camera->GetCullingMask()
                                        : sceneParameters.cullingMask;
        ScheduleCasterJobs(light, active, *results.shadowCullData, cameraMask & active.lightData->m_CullingMask,
                           excludeLightmapped, nullptr, results.sceneFence, CullLocalShadowCastersJob,
                           CombineLocalShadowCasterCullignIndexListsAndDestroyJob, sphere);
    }
}
