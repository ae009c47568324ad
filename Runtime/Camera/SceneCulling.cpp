/*
 * Turns the scene's renderer lists into visible index lists, per-renderer records, callback lists
 * and light lists, mostly in jobs chained by the fences in CullResults. CullScene schedules list
 * culling behind the static portal query, then the record jobs behind the list culling, and culls
 * lights on its own thread meanwhile. It waits for those jobs before callbacks run, because
 * callbacks can change the scene, and then strips the renderers they removed. Transforms are
 * copied and per-object light culling starts last, from the records that remain. An occluded cull
 * needs CullStaticSceneWithUmbra started first, with its fence in staticFence.
 */
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/ActiveLightCulling.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/LightShadowCasterCulling.h"
#include "Runtime/Camera/Lighting/LightManager.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowSupport.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Camera/Culling/CullingLoops.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobSet.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cstring>

namespace
{
    ProfilerInformation gSceneCulling("SceneCulling", kGroupRender);
    ProfilerInformation gCullSendEvents("CullSendEvents", kGroupRender);
    ProfilerInformation gCacheTransformInfo("CacheTransformInfo.", kGroupRender);
    ProfilerInformation gCullQueryPortalVisibility("CullQueryPortalVisibilityUmbra", kGroupRender);
    ProfilerInformation gCullQueryPortalCombine("CullQueryPortalVisibilityCombineJob", kGroupRender);
    ProfilerInformation gCullSceneDynamicObjects("CullSceneDynamicObjects", kGroupRender);
    ProfilerInformation gCullSceneDynamicObjectsCombine("CullSceneDynamicObjectsCombineJob", kGroupRender);
    ProfilerInformation gPrepareSceneNodes("PrepareSceneNodes", kGroupRender);
    ProfilerInformation gSceneNodesInitJob("SceneNodesInitJob", kGroupRender);
    ProfilerInformation gPrepareSceneNodesSetUp("PrepareSceneNodesSetUp", kGroupRender);
    ProfilerInformation gPrepareSceneNodesJob("PrepareSceneNodesJob", kGroupRender);
    ProfilerInformation gPrepareSceneNodesCombine("PrepareSceneNodesCombineJob", kGroupRender);
    ProfilerInformation gCullAllVisibleLights("CullAllVisibleLights", kGroupRender);
    ProfilerInformation gFindDirectionalShadowCastingLights("FindDirectionalShadowCastingLights", kGroupRender);
    ProfilerInformation gFindShadowCastingLights("FindShadowCastingLights", kGroupRender);
    ProfilerInformation gFindLocalShadowCastingLights("FindLocalShadowCastingLights", kGroupRender);

    // Also the renderer total below which CullsFasterInline picks the calling thread.
    const int kMinIndicesPerCullingJob = 256;
    const int kMinIndicesPerPrepareJob = 500;
    const int kMaxBlocks = 16;
    const int kPortalQueryJobs = 6;

    void SendWillRenderObjectToComponent(BaseRenderer& renderer)
    {
        // BaseRenderer is not itself a Component, so a renderer that is not one gets no message.
        if (Norvo::Component* component = dynamic_cast<Norvo::Component*>(&renderer))
        {
            MessageData data;
            component->SendMessageAny(kOnWillRenderObject, data);
        }
    }
}

constinit HookSlot<WillRenderObjectSender> gWillRenderObjectSenderHook(&SendWillRenderObjectToComponent);

namespace
{
    void CopyTransformInfo(BaseRenderer& renderer, VisibleNode& record)
    {
        const TransformInfo& info = renderer.GetTransformInfo();
        record.worldMatrix = info.worldMatrix;
        record.worldAABB = info.worldAABB;
        record.localAABB = info.localAABB;
        record.transformType = int32_t(info.transformType);
    }

    // --- Portal query of the static list ---

    struct PortalQueryJobData
    {
        // The parameters and the output are borrowed, so both must outlive the fence of the query.
        const SceneCullingParameters* parameters;
        CullingOutput* output;
        IUmbra* umbra;
        int jobCount;
        // Entry 0 is the output's own visibility; the entries after it are allocated for this
        // query and freed by the combine job.
        Umbra::Visibility* visibilities[kPortalQueryJobs];
        // One flag per job lets the jobs report without locking.
        bool failed[kPortalQueryJobs];
    };

    void PortalQueryJob(void* userData, unsigned job)
    {
        PROFILER_AUTO(gCullQueryPortalVisibility);
        PortalQueryJobData& data = *static_cast<PortalQueryJobData*>(userData);
        // A true result means that this job's share of the query failed.
        data.failed[job] = data.umbra->QueryPortalVisibility(data.visibilities[job], *data.parameters,
                                                             data.parameters->umbraQueryFlags, int(job), data.jobCount);
    }

    void PortalQueryCombineJob(void* userData)
    {
        PROFILER_AUTO(gCullQueryPortalCombine);
        PortalQueryJobData* data = static_cast<PortalQueryJobData*>(userData);
        CullingOutput& output = *data->output;
        // One failed share turns occlusion off for the whole cull, since a list merged from the
        // other shares could miss visible objects.
        for (int i = 0; i < data->jobCount; ++i)
            if (data->failed[i])
                output.useOcclusion = false;
        if (output.useOcclusion)
            data->umbra->RemoveDuplicatesFromMultipleIndexLists(output, data->parameters->umbraTome, data->visibilities,
                                                                data->jobCount);
        // Starts at 1 because visibility 0 belongs to the output and still supplies the occlusion
        // buffer for the dynamic lists.
        for (int i = 1; i < data->jobCount; ++i)
            data->umbra->FreeVisibility(data->visibilities[i], true, kMemTempJobAlloc);
        NORVO_DELETE(data, kMemTempJobAlloc);
    }

    // --- List culling ---

    struct ListCullingJobData
    {
        const SceneCullingParameters* parameters;
        CullingOutput* output;
        const Umbra::OcclusionBuffer* occlusionBuffer;
        int list;
        int blockCount;
        BlockRange blocks[kMaxBlocks];
        // How many indices each block kept, packed from that block's start; the combine job closes
        // the gaps.
        int survivors[kMaxBlocks];
    };

    // Depends on useOcclusion, so it may be asked only once the portal query is done. The block
    // jobs and the combine job then get the same answer.
    bool StaticListFromOcclusion(const ListCullingJobData& data)
    {
        return data.list == kStaticRenderers && data.output->useOcclusion;
    }

    void CullListBlockJob(void* userData, unsigned block)
    {
        ListCullingJobData& data = *static_cast<ListCullingJobData*>(userData);
        // The combine step filters the occlusion module's own list.
        if (StaticListFromOcclusion(data))
            return;
        PROFILER_AUTO(gCullSceneDynamicObjects);
        const SceneCullingParameters& parameters = *data.parameters;
        const RendererCullData& lists = parameters.renderers[data.list];
        const BlockRange& range = data.blocks[block];

        // The slice is this block's own part of the shared index array, so blocks can write at the
        // same time. A block that starts at 256 and keeps 100 indices leaves them at 256 to 355.
        IndexList slice;
        slice.indices = data.output->visible[data.list].indices + range.startIndex;
        slice.reservedSize = int(range.rangeSize);
        const int begin = int(range.startIndex), end = int(range.startIndex + range.rangeSize);
        // Read at run time: a failed portal query clears it before these jobs start.
        if (data.output->useOcclusion && data.occlusionBuffer != nullptr)
        {
            // The node range goes in only here; the calls after it work on the slice.
            ProcessIndexListIsNodeVisibleStep1(parameters, lists.nodes, begin, end, slice);
            // The occlusion kit keeps no depth and passes every box, the
            // ones out of view too: the view's planes still cull, first, so
            // the kit tests only the boxes in view.
            CullObjectsWithoutUmbra(parameters, lists.bounds, slice);
            CullDynamicObjectsUmbra(lists.bounds, data.occlusionBuffer, slice);
            ProcessIndexListIsNodeVisibleStep2(parameters, lists.nodes, lists.bounds, slice);
        }
        else
            ProcessNodeRangeIsNodeVisibleWithoutUmbra(parameters, lists.nodes, lists.bounds, begin, end, slice);
        // Runs after the built-in tests, so it sees only nodes that passed them. Blocks run in
        // parallel, so the function can be entered from several threads at once with the same user
        // data.
        if (parameters.filterNode != nullptr)
            parameters.filterNode(lists.nodes, lists.bounds, slice, parameters.filterNodeUserData);
        // Taken last, when no further step can shrink the slice.
        data.survivors[block] = slice.size;
    }

    void CullListCombineJob(void* userData)
    {
        PROFILER_AUTO(gCullSceneDynamicObjectsCombine);
        ListCullingJobData* data = static_cast<ListCullingJobData*>(userData);
        const SceneCullingParameters& parameters = *data->parameters;
        const RendererCullData& lists = parameters.renderers[data->list];
        IndexList& visible = data->output->visible[data->list];
        if (StaticListFromOcclusion(*data))
        {
            // Indices from outside data are checked before any node is read.
            int kept = 0;
            // Packs in place: kept never passes i, so no index is overwritten before it is read.
            for (int i = 0; i < visible.size; ++i)
                if (visible.indices[i] >= 0 && visible.indices[i] < lists.count)
                    visible.indices[kept++] = visible.indices[i];
            visible.size = kept;
            ProcessIndexListIsNodeVisibleInOut(parameters, lists.nodes, lists.bounds, visible);
            // The kit's list holds every object of the tome, in view or not.
            CullObjectsWithoutUmbra(parameters, lists.bounds, visible);
        }
        else
        {
            // Closes the gaps between the blocks in order. If blocks at 0 and 256 kept 100 and 50
            // indices, the second run moves from 256 to 100 and the list ends with 150.
            int total = 0;
            for (int b = 0; b < data->blockCount; ++b)
            {
                const int* first = visible.indices + data->blocks[b].startIndex;
                // The ranges may overlap, hence memmove: 200 survivors that move from 256 to 250
                // overlap themselves. A run that is already in place, such as the first, is left
                // alone.
                if (first != visible.indices + total)
                    std::memmove(visible.indices + total, first, sizeof(int) * size_t(data->survivors[b]));
                total += data->survivors[b];
            }
            visible.size = total;
        }
        // The combine job is the last user of the data, so it frees it.
        NORVO_DELETE(data, kMemTempJobAlloc);
    }

    // --- Visible records ---

    struct PrepareData;

    struct PrepareListData
    {
        PrepareData* owner;
        int list;
        // Where this list's records begin in visibleRecords, which holds the lists one after
        // another.
        int offset;
        int blockCount;
        BlockRange blocks[kMaxBlocks];
        int positionCounts[kMaxBlocks];
        // Visible positions whose renderer wants a callback, per block from
        // the block's first position on.
        int* positions;
        JobFence fence;
    };

    struct PrepareData
    {
        CullResults* results;
        PrepareListData lists[kVisibleListCount];
        // Taken once per cull, so the block jobs and the combine job agree on which types have
        // listeners.
        bool typeHasCallbacks[GlobalCallbacks::kRendererTypeCallbackCount];
    };

    void SceneNodesInitJob(void* userData)
    {
        PROFILER_AUTO(gSceneNodesInitJob);
        PrepareData& data = *static_cast<PrepareData*>(userData);
        CullResults& results = *data.results;
        // The list sizes are final only after sceneFence, so the offsets are worked out here and
        // not when the jobs are scheduled. If the first list holds 3 indices and the second 5,
        // their offsets are 0 and 3.
        int total = 0;
        for (int list = 0; list < kVisibleListCount; ++list)
        {
            data.lists[list].offset = total;
            total += results.output.visible[list].size;
        }
        // Sized once before the block jobs start, so that they can write records by index without
        // the array moving.
        results.visibleRecords.resize_initialized(size_t(total));
        for (int type = 0; type < GlobalCallbacks::kRendererTypeCallbackCount; ++type)
            data.typeHasCallbacks[type] = GlobalCallbacks::Get().rendererCullingOutputReady[type].GetNumRegistered() != 0;
    }

    void PrepareSceneNodesJob(void* userData, unsigned block)
    {
        PROFILER_AUTO(gPrepareSceneNodesJob);
        PrepareListData& listData = *static_cast<PrepareListData*>(userData);
        PrepareData& data = *listData.owner;
        CullResults& results = *data.results;
        const SceneCullingParameters& parameters = results.sceneCullParameters;
        const SceneNode* nodes = parameters.renderers[listData.list].nodes;
        const IndexList& visible = results.output.visible[listData.list];
        const BlockRange& range = listData.blocks[block];
        // A block records at most one position per index, so it stays within its own part of the
        // array.
        int* positions = listData.positions + range.startIndex;
        int recorded = 0;
        for (unsigned p = range.startIndex; p < range.startIndex + range.rangeSize; ++p)
        {
            const SceneNode& node = nodes[visible.indices[p]];
            BaseRenderer* renderer = node.renderer;
            const int type = renderer->GetRendererType();
            // The type is compared with the count before it is used as an index, as larger types
            // have no callback list.
            if (node.needsCullCallback || (type < GlobalCallbacks::kRendererTypeCallbackCount && data.typeHasCallbacks[type]))
                positions[recorded++] = int(p);
            // With offset 3, position 2 of the list fills record 5. No other job writes that
            // record.
            VisibleNode& record = results.visibleRecords[size_t(listData.offset) + p];
            record.renderer = renderer;
            record.lodFade = CalculateSceneNodeLODFade(node, parameters);
        }
        listData.positionCounts[block] = recorded;
    }

    // Runs once per list after the visible counts are known, and schedules that list's block jobs
    // from within this job.
    void PrepareSceneNodesSetUpJob(void* userData, unsigned list)
    {
        PROFILER_AUTO(gPrepareSceneNodesSetUp);
        PrepareData& data = *static_cast<PrepareData*>(userData);
        PrepareListData& listData = data.lists[list];
        const int visibleCount = data.results->output.visible[list].size;
        // An empty list keeps the values PrepareSceneNodes gave it: no blocks and no positions, so
        // the combine job's loop over the blocks is skipped.
        if (visibleCount <= 0)
            return;
        listData.blockCount = ConfigureBlockRangesWithMinIndicesPerJob(listData.blocks, visibleCount, kMinIndicesPerPrepareJob);
        listData.positions = static_cast<int*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(int) * size_t(visibleCount), 16));
        ScheduleJobForEachInternal(listData.fence, PrepareSceneNodesJob, &listData, listData.blockCount, nullptr);
    }

    void PrepareSceneNodesCombineJob(void* userData)
    {
        PROFILER_AUTO(gPrepareSceneNodesCombine);
        PrepareData* data = static_cast<PrepareData*>(userData);
        CullResults& results = *data->results;
        for (PrepareListData& listData : data->lists)
        {
            // This job depends only on the set-up jobs. The block jobs they scheduled have a fence
            // of their own and may still be running.
            SyncFence(listData.fence);
            const SceneNode* nodes = results.sceneCullParameters.renderers[listData.list].nodes;
            const IndexList& visible = results.output.visible[listData.list];
            // Going through blocks and positions in order keeps the callback lists in the order of
            // the visible list. Appending happens here because the block jobs could not share a
            // growing array.
            for (int b = 0; b < listData.blockCount; ++b)
            {
                const int* positions = listData.positions + listData.blocks[b].startIndex;
                for (int k = 0; k < listData.positionCounts[b]; ++k)
                {
                    const SceneNode& node = nodes[visible.indices[positions[k]]];
                    // A renderer can enter both this list and the one for its type.
                    if (node.needsCullCallback)
                        results.willRenderRenderers.push_back(node.renderer);
                    const int type = node.renderer->GetRendererType();
                    if (type < GlobalCallbacks::kRendererTypeCallbackCount && data->typeHasCallbacks[type])
                        results.visibleRenderersByType[type].push_back(node.renderer);
                }
            }
            NORVO_FREE(kMemTempJobAlloc, listData.positions);
        }
        NORVO_DELETE(data, kMemTempJobAlloc);
    }

    void PrepareSceneNodes(CullResults& results)
    {
        PROFILER_AUTO(gPrepareSceneNodes);
        // Handed from job to job and freed by the combine job, so nothing here may touch it once
        // that job is scheduled.
        PrepareData* data = NORVO_NEW(PrepareData, kMemTempJobAlloc)();
        data->results = &results;
        for (int list = 0; list < kVisibleListCount; ++list)
        {
            PrepareListData& listData = data->lists[list];
            listData.owner = data;
            listData.list = list;
            listData.offset = 0;
            listData.blockCount = 0;
            listData.positions = nullptr;
        }
        JobFence sized;
        ScheduleJobDependsInternal(sized, SceneNodesInitJob, data, results.sceneFence);
        JobFence setUp;
        ScheduleJobForEachDependsInternal(setUp, PrepareSceneNodesSetUpJob, data, kVisibleListCount, sized, nullptr);
        ScheduleJobDependsInternal(results.prepareFence, PrepareSceneNodesCombineJob, data, setUp);
        // Dropped without waiting: prepareFence depends on setUp, which depends on sized, so a
        // wait on prepareFence covers the whole chain.
        ClearFenceWithoutSync(sized);
        ClearFenceWithoutSync(setUp);
    }

    // A light has to be on screen, within shadow range, set to cast shadows and of a kind whose
    // shadows the build allows.
    bool CastsShadowsInView(const ActiveLight& light)
    {
        return light.onScreen && light.insideShadowRange && light.lightData->m_Shadows.m_Type != 0 &&
               BuildAllowsLightShadows(light.lightType == kLightDirectional);
    }

    // Links a shadowed-light record to each entry of [begin, end) that casts
    // shadows here; the array was reserved so the links stay valid.
    int AddShadowedLights(CullResults& results, int begin, int end)
    {
        int added = 0;
        for (int i = begin; i < end; ++i)
        {
            ActiveLight& light = results.activeLights.lights[size_t(i)];
            // Cleared first, so a light that is skipped below does not keep an old link.
            light.shadowedLight = nullptr;
            // When the array is full, further lights go without a record: growing it would move
            // the records that earlier lights point to.
            if (!CastsShadowsInView(light) || results.shadowedLights.size() == results.shadowedLights.capacity())
                continue;
            results.shadowedLights.push_back(ShadowedLight());
            ShadowedLight& shadowed = results.shadowedLights.back();
            shadowed.activeLightIndex = i;
            light.shadowedLight = &shadowed;
            ++added;
        }
        return added;
    }

    // Missing quality settings count as shadows being off.
    bool QualityAllowsShadows()
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        return quality != nullptr && quality->GetCurrent().shadows != QualitySettings::kShadowsDisable;
    }

    void CullLights(const SceneCullingParameters& parameters, CullResults& results)
    {
        ActiveLights& active = results.activeLights;
        // Comes before the early return, so that a cull without lights or shadow data leaves an
        // empty list and not the previous one.
        active.Reset();
        const LightManager::Lights& all = GetLightManager().GetAllLights();
        if (all.empty() || results.shadowCullData == nullptr)
            return;
        const ShadowCullData& cullData = *results.shadowCullData;
        const size_t lightCount = all.size_slow();

        dynamic_array<const Light*> dirLights(kMemTempAlloc), localLights(kMemTempAlloc);
        dynamic_array<uint32_t> shadowFlags(kMemTempAlloc);
        dirLights.reserve(lightCount);
        localLights.reserve(lightCount);
        shadowFlags.reserve(lightCount);
        {
            PROFILER_AUTO(gCullAllVisibleLights);
            active.localLightSpheres.reserve(lightCount);
            FindActiveLights(dirLights, localLights, active.localLightSpheres, shadowFlags, cullData);
            active.lights.reserve(dirLights.size() + localLights.size());
            // Directional lights go in first and fill indices 0 to dirLightCount - 1; the local
            // lights follow them.
            AddDirectionalLights(dirLights.data(), dirLights.size(), active);
        }

        // Reserves for directional and local lights together, because the local pass below appends
        // to the same array while links into it already exist.
        results.shadowedLights.reserve(dirLights.size() + localLights.size());
        int directionalShadowed;
        {
            PROFILER_AUTO(gFindDirectionalShadowCastingLights);
            PROFILER_AUTO(gFindShadowCastingLights);
            directionalShadowed = AddShadowedLights(results, 0, active.dirLightCount);
        }

        const int localCount = int(localLights.size());
        IndexList visible, offScreen;
        InitIndexList(visible, localCount);
        InitIndexList(offScreen, localCount);
        // The culling jobs write to these local arrays, so the fence has to be waited for before
        // they are read or go out of scope.
        dynamic_array<float> fades(kMemTempAlloc);
        fades.resize_uninitialized(size_t(localCount));
        dynamic_array<LightScreenInfo> screenInfos(kMemTempAlloc);
        screenInfos.resize_initialized(size_t(localCount));
        JobFence localLightsCulled;
        CullLocalLights(localLightsCulled, results.staticFence, parameters, active.localLightSpheres, shadowFlags,
                        visible, offScreen, fades, screenInfos, localLights.data(), cullData);
        // Done between scheduling the local light cull and waiting for it, so this thread has work
        // in the meantime.
        CullDirectionalShadowCasters(directionalShadowed, parameters, results);
        SyncFence(localLightsCulled);
        if (localCount > 0)
            AddActiveLocalLights(cullData, localLights.data(), active.localLightSpheres.data(), visible, fades.data(),
                                 offScreen, active, screenInfos.data());
        DestroyIndexList(visible);
        DestroyIndexList(offScreen);

        // Only local shadow casters are held back here. Render path 0 matches
        // kRenderPathVertexLit.
        if (QualityAllowsShadows() && parameters.renderPath != 0)
        {
            PROFILER_AUTO(gFindLocalShadowCastingLights);
            // The records so far belong to directional lights. Starting from here hands only the
            // new ones to the local caster culling.
            const int first = int(results.shadowedLights.size());
            // The on-screen local lights come straight after the directional ones: with 2
            // directional and 5 on-screen local lights the range is 2 to 6.
            const int begin = active.dirLightCount;
            if (AddShadowedLights(results, begin, begin + active.GetOnScreenLocalCount()) > 0)
                CullLocalLightShadowCasters(first, int(results.shadowedLights.size()), parameters.isForwardPath, results);
        }
    }

    // Lists this short are culled by one job each: the whole cull takes less
    // time on this thread than the wake-ups of workers for its jobs.
    bool CullsFasterInline(const SceneCullingParameters& parameters)
    {
        // Negative counts are taken as 0, so they cannot hide the renderers of another list. Lists
        // of 200 and 55 make 255 and run inline; one renderer more does not.
        int renderers = 0;
        for (int list = 0; list < kVisibleListCount; ++list)
            renderers += std::max(parameters.renderers[list].count, 0);
        return renderers < kMinIndicesPerCullingJob;
    }

    // The records and active lights must be final by now. DropRenderersRemovedByScripts waits for
    // this fence before it edits the records.
    void StartPerObjectLightCulling(const SceneCullingParameters& parameters, CullResults& results)
    {
        CullAllPerObjectLights(results.perObjectLightFence, parameters.renderPath, results.visibleRecords,
                               results.activeLights, results.perObjectLights, results.perObjectLightOffsets);
    }
}

// Gives kLODFadeDisabled when the node has no LOD mask, when its array index is out of range, or
// when the array lacks masks or fades, so callers need no checks of their own.
float CalculateSceneNodeLODFade(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (node.lodMask == 0 || parameters.lodDataArrays == nullptr ||
        int(node.lodArrayIndex) >= parameters.lodDataArrayCount)
        return kLODFadeDisabled;
    const LODDataArray& data = parameters.lodDataArrays[node.lodArrayIndex];
    if (data.lodMasks == nullptr || data.lodFades == nullptr)
        return kLODFadeDisabled;
    return LODGroupManager::CalculateLODFade(node.lodGroupIndex, node.lodMask, data);
}

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers)
{
    Norvo::RendererScene& scene = Norvo::GetRendererScene();
    // While this is set, removals only mark nodes, so indices stay put and destroyed renderers can
    // be found in the pending list.
    scene.SetPreventAddRemoveRenderer(true);
    const WillRenderObjectSender send = gWillRenderObjectSenderHook.Get();
    // A script may destroy a renderer the loop has yet to reach.
    RemovedRenderers removed;
    // The test compares addresses only, so it may be given a renderer that is already destroyed;
    // the send may not.
    for (BaseRenderer* renderer : renderers)
        if (!removed.Contains(renderer))
            send(*renderer);
    // Lifting the flag does not carry out the waiting removals. They stay queued until
    // EndCameraRender, which lets DropRenderersRemovedByScripts still find them.
    scene.SetPreventAddRemoveRenderer(false);
}

// Keeps a copy of the pending list and fetches it again when the pending count changes, so a loop
// that asks for many renderers pays for a binary search each time and not for a new list. The
// renderer is never dereferenced.
bool RemovedRenderers::Contains(const BaseRenderer* renderer)
{
    const Norvo::RendererScene* scene = Norvo::GetRendererScenePtr();
    if (scene == nullptr || !scene->HasPendingRemovals())
        return false;
    if (scene->GetPendingRemovalCount() != m_PendingCount)
    {
        scene->GetRenderersPendingRemoval(m_Sorted);
        m_PendingCount = scene->GetPendingRemovalCount();
    }
    // The search relies on the list arriving in address order.
    return std::binary_search(m_Sorted.begin(), m_Sorted.end(), renderer);
}

void DropRenderersRemovedByScripts(CullResults& results)
{
    Norvo::RendererScene* scene = Norvo::GetRendererScenePtr();
    if (scene == nullptr)
        return;
    if (results.holdsSceneNodes)
    {
        // A script's nested render may have added nodes, and moved the arrays.
        RendererCullData* lists = results.sceneCullParameters.renderers;
        lists[kStaticRenderers].nodes = scene->GetStaticSceneNodes();
        lists[kStaticRenderers].bounds = scene->GetStaticBoundingBoxes();
        lists[kDynamicRenderers].nodes = scene->GetDynamicSceneNodes();
        lists[kDynamicRenderers].bounds = scene->GetDynamicBoundingBoxes();
    }
    if (!scene->HasPendingRemovals())
        return;
    // The light jobs may still be using the records and offsets that are packed below.
    SyncFence(results.perObjectLightFence);
    RemovedRenderers removed;
    const auto gone = [&removed](const BaseRenderer* renderer) { return removed.Contains(renderer); };
    dynamic_array<VisibleNode>& records = results.visibleRecords;
    dynamic_array<uint32_t>& offsets = results.perObjectLightOffsets;
    dynamic_array<CulledLight>& lights = results.perObjectLights;
    // Record i owns the lights from offsets[i] up to offsets[i + 1], hence one offset more than
    // records. Before per-object culling has run the sizes do not match, and only the records are
    // packed.
    const bool hasLights = !records.empty() && offsets.size() == records.size() + 1;
    dynamic_array<CulledLight> keptLights(kMemTempJobAlloc);
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (gone(records[i].renderer))
            continue;
        if (hasLights)
        {
            // Both ends are read before offsets[kept] is written, since kept may equal i. With
            // offsets 0, 2, 5, 6 and record 1 gone, three lights remain and the offsets become 0,
            // 2, 3.
            const uint32_t first = offsets[i], end = offsets[i + 1];
            offsets[kept] = uint32_t(keptLights.size());
            keptLights.insert(keptLights.end(), lights.begin() + first, lights.begin() + end);
        }
        records[kept++] = records[i];
    }
    // The callback lists were built from the same visible nodes as the records, so if no record
    // went they need no pass either.
    if (kept == records.size())
        return;
    records.resize_uninitialized(kept);
    if (hasLights)
    {
        // The closing offset, which marks the end of the last kept record's lights.
        offsets[kept] = uint32_t(keptLights.size());
        offsets.resize_uninitialized(kept + 1);
        lights.swap(keptLights);
    }
    const auto dropGone = [&gone](dynamic_array<BaseRenderer*>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
    };
    // These lists are still walked after this call, so a destroyed renderer left in them would be
    // dereferenced.
    dropGone(results.willRenderRenderers);
    for (dynamic_array<BaseRenderer*>& list : results.visibleRenderersByType)
        dropGone(list);
}

void CullStaticSceneWithUmbra(JobFence& fence, const SceneCullingParameters& parameters, CullingOutput& output)
{
    IUmbra* umbra = GetIUmbra();
    // Without a kit, a tome or a visibility nothing is scheduled and the fence is left as it was;
    // clearing the switch sends the static list through the ordinary culling.
    if (umbra == nullptr || parameters.umbraTome == nullptr || output.umbraVisibility == nullptr)
    {
        output.useOcclusion = false;
        return;
    }
    PortalQueryJobData* data = NORVO_NEW(PortalQueryJobData, kMemTempJobAlloc)();
    data->parameters = &parameters;
    data->output = &output;
    data->umbra = umbra;
    // With fewer than three job threads, or with a debug renderer, a single job runs the whole
    // query.
    data->jobCount = GetJobQueueThreadCount() < 3 || parameters.umbraDebugRenderer != nullptr ? 1 : kPortalQueryJobs;
    // The first job writes into the output's own visibility, the one CullDynamicScene takes its
    // occlusion buffer from.
    data->visibilities[0] = output.umbraVisibility;
    for (int i = 1; i < data->jobCount; ++i)
        data->visibilities[i] = umbra->AllocateVisibility(parameters.umbraTome, nullptr, kMemTempJobAlloc);
    for (bool& failed : data->failed)
        failed = false;
    ScheduleJobForEachInternal(fence, PortalQueryJob, data, data->jobCount, PortalQueryCombineJob);
}

void CullDynamicScene(JobFence& jobSet, const JobFence& dependsOn, const SceneCullingParameters& parameters,
                      CullingOutput& output)
{
    IUmbra* umbra = GetIUmbra();
    // While the static cull runs, a failed portal query may yet clear
    // useOcclusion and the kit fills the static list: only the jobs, which
    // wait for it, read either. Here the cull is taken as occluded when it
    // has a visibility to be occluded by (without one the static cull
    // clears the switch before scheduling anything).
    const bool occluded = dependsOn.IsNull() ? output.useOcclusion : output.umbraVisibility != nullptr;
    // Only the pointer is fetched here; the block jobs use the buffer after the static cull's
    // fence.
    const Umbra::OcclusionBuffer* occlusionBuffer = nullptr;
    if (occluded && output.umbraVisibility != nullptr && umbra != nullptr)
        occlusionBuffer = umbra->GetUmbraVisibilityOutputBuffer(output.umbraVisibility);

    // The extra place is for an occluded static list, which gets its jobs below even when it has
    // no renderers to count.
    BeginJobSet(jobSet, CountListsWithValidRendererCount(parameters.renderers) + (occluded ? 1 : 0));
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        IndexList& visible = output.visible[list];
        // Limited to the reserved size, because the block jobs write their indices into that
        // array.
        const int count = std::min(parameters.renderers[list].count, visible.reservedSize);
        const bool staticOfOcclusion = list == kStaticRenderers && occluded;
        // The static list of an occlusion cull is the kit's to fill, and its
        // jobs filter it even with no renderer to keep.
        if (count <= 0 && !staticOfOcclusion)
        {
            visible.size = 0;
            continue;
        }
        ListCullingJobData* data = NORVO_NEW(ListCullingJobData, kMemTempJobAlloc)();
        data->parameters = &parameters;
        data->output = &output;
        data->occlusionBuffer = occlusionBuffer;
        data->list = list;
        if (staticOfOcclusion)
        {
            // One block over the whole list suits both outcomes: if the query succeeds the block
            // job returns and the combine job filters the kit's list, and if it fails the block
            // culls the full range itself.
            data->blocks[0] = BlockRange{0, unsigned(std::max(count, 0)), 1};
            data->blockCount = 1;
        }
        else
            data->blockCount = ConfigureBlockRangesWithMinIndicesPerJob(data->blocks, count, kMinIndicesPerCullingJob);
        for (int& survivors : data->survivors)
            survivors = 0;
        // The jobs keep pointers to parameters and output, so both must stay in place until the
        // job set's fence has been waited for. The combine job frees the data.
        ScheduleJobForEachJobSetInternal(jobSet, CullListBlockJob, data, data->blockCount, dependsOn, CullListCombineJob);
    }
    EndJobSet(jobSet);
}

void CullScene(SceneCullingParameters& parameters, const Camera* camera, CullResults& results)
{
    PROFILER_AUTO(gSceneCulling);
    // Lasts for the whole function, so it also covers the light and record jobs scheduled below.
    InlineJobsScope inlineJobs(CullsFasterInline(parameters));
    CullingOutput& output = results.output;
    CullDynamicScene(results.sceneFence, results.staticFence, parameters, output);
    PrepareSceneNodes(results);
    // Runs on this thread while the list and record jobs are under way; it needs the static cull's
    // fence but not their results.
    if (parameters.needsLights)
        CullLights(parameters, results);

    PROFILER_AUTO(gCullSendEvents);
    SyncFence(results.sceneFence);
    // Scripts run from here on (OnBecameVisible, OnWillRenderObject): no job
    // may still read a renderer, a node layer or a LOD array they change.
    SyncFence(results.prepareFence);
    // Shadow caster jobs have one fence per light, which the two waits above do not cover.
    for (ShadowedLight& light : results.shadowedLights)
        SyncFence(light.cullingFence);
    GlobalCallbacks::Get().afterCullingOutputReady.Invoke(output.visible, parameters.renderers);
    // A callback may have removed renderers, so they go before the per-type lists are handed out.
    DropRenderersRemovedByScripts(results);
    for (int type = 0; type < GlobalCallbacks::kRendererTypeCallbackCount; ++type)
    {
        dynamic_array<BaseRenderer*>& renderers = results.visibleRenderersByType[type];
        if (!renderers.empty())
            GlobalCallbacks::Get().rendererCullingOutputReady[type].Invoke(renderers.data(), int(renderers.size()), camera);
    }
    if (!results.willRenderRenderers.empty())
    {
        InvokeOnWillRenderObject(results.willRenderRenderers);
        // Needed again after the scripts: the loop below dereferences the renderer of each record,
        // and a script may have destroyed one.
        DropRenderersRemovedByScripts(results);
    }
    {
        // Copied only after OnWillRenderObject, so that a transform changed by a script there is
        // what the record holds.
        PROFILER_AUTO(gCacheTransformInfo);
        for (VisibleNode& record : results.visibleRecords)
            CopyTransformInfo(*record.renderer, record);
    }
    // Comes last because it works on the final records; dropping one afterwards would mean waiting
    // for these jobs and packing their result.
    if (parameters.needsLights)
        StartPerObjectLightCulling(parameters, results);
}

// Builds records straight from the camera's intermediate list on the calling thread. There is no
// visibility test and no callback, so a node is left out only when its renderer is null.
void CullIntermediateRenderersOnly(const SceneCullingParameters& parameters, CullResults& results)
{
    const RendererCullData& lists = parameters.renderers[kCameraIntermediateRenderers];
    for (int i = 0; i < lists.count; ++i)
    {
        const SceneNode& node = lists.nodes[i];
        if (node.renderer == nullptr)
            continue;
        VisibleNode record;
        record.renderer = node.renderer;
        record.lodFade = CalculateSceneNodeLODFade(node, parameters);
        CopyTransformInfo(*node.renderer, record);
        // Appends to the records already in results and does not clear them.
        results.visibleRecords.push_back(record);
    }
    if (parameters.needsLights)
    {
        // Lights come after the loop, since per-object culling needs the complete records and the
        // active lights.
        CullLights(parameters, results);
        StartPerObjectLightCulling(parameters, results);
    }
}
