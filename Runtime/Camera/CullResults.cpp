/*
 * Sets up and tears down the buffers that visibility culling fills. After construction, Init
 * prepares the static list and the Umbra visibility if there is a tome, and InitDynamic then sizes
 * the remaining lists from the renderer counts. The destructor waits for the culling jobs before
 * it frees anything they may write to.
 */
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>

namespace
{
    ProfilerInformation gDestroyCullResults("DestroyCullResults", kGroupRender);
}

// Frees the old buffer first, so the list must be empty or set up earlier, never uninitialised. A
// count of 0 or less still allocates room for one int, while reservedSize stays 0.
void InitIndexList(IndexList& list, int count)
{
    DestroyIndexList(list);
    const int reserved = std::max(count, 0);
    list.indices = static_cast<int*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(int) * size_t(std::max(reserved, 1)), 16));
    list.size = 0;
    list.reservedSize = reserved;
}

void DestroyIndexList(IndexList& list)
{
    NORVO_FREE(kMemTempAlloc, list.indices);
    list.indices = nullptr;
    list.size = 0;
    list.reservedSize = 0;
}

int CountListsWithValidRendererCount(const RendererCullData* lists)
{
    int count = 0;
    for (int i = 0; i < kVisibleListCount; ++i)
        if (lists[i].count > 0)
            ++count;
    return count;
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (IndexList& list : output.visible)
        DestroyIndexList(list);
}

void SetCullingPlanes(CullingParameters& parameters, const Plane* planes, int count)
{
    // The clamp keeps the copy within the fixed array; planes beyond kMaxCullingPlanes are dropped
    // from both sets.
    count = std::clamp(count, 0, int(kMaxCullingPlanes));
    parameters.cullingPlaneCount = count;
    std::copy(planes, planes + count, parameters.cullingPlanes);
    parameters.optimizedCullingPlaneCount = PrepareOptimizedPlanes(planes, count, parameters.optimizedCullingPlanes);
}

CullResults::CullResults()
    // Arrays that jobs fill take job memory: a worker's temporary memory
    // cannot be freed from the thread that destroys the results.
    : visibleRecords(kMemTempJobAlloc), willRenderRenderers(kMemTempJobAlloc), perObjectLights(kMemTempJobAlloc),
      perObjectLightOffsets(kMemTempJobAlloc), shadowedLights(kMemTempAlloc), lodData(kMemTempAlloc),
      treeSceneNodes(kMemTempAlloc), treeBoundingBoxes(kMemTempAlloc), combinedDynamicVisibleList(kMemTempAlloc),
      combinedDynamicVisibleCorners(kMemTempAlloc)
{
    for (dynamic_array<BaseRenderer*>& list : visibleRenderersByType)
        list.set_memory_label(kMemTempJobAlloc);
    // Points into this very object, so a memberwise copy would still aim at the output of the old
    // one.
    sceneCullParameters.cullingOutput = &output;
}

CullResults::~CullResults()
{
    PROFILER_AUTO(gDestroyCullResults);
    // Jobs may still write into the results.
    SyncFence(sceneFence);
    SyncFence(prepareFence);
    SyncFenceCullResults(*this);

    IUmbra* umbra = GetIUmbra();
    // The visibility was allocated over the static list's index buffer, so it is freed before
    // DestroyCullingOutput releases that buffer.
    if (output.umbraVisibility != nullptr && umbra != nullptr)
        umbra->FreeVisibility(output.umbraVisibility, false, kMemTempAlloc);
    output.umbraVisibility = nullptr;
    for (ShadowedLight& light : shadowedLights)
    {
        for (IndexList& list : light.visibleShadowCasters)
            DestroyIndexList(list);
        if (light.umbraShadowCuller != nullptr && umbra != nullptr)
            umbra->DeleteShadowCuller(light.umbraShadowCuller);
    }
    DestroyCullingOutput(output);
    if (shadowCullData != nullptr)
        NORVO_DELETE(shadowCullData, kMemTempAlloc);
    // Removals are let through again only here, once the jobs have been waited for.
    if (holdsSceneNodes)
        if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
            scene->DeferRemovals(false);
}

void CullResults::Init(const Umbra::Tome* tome)
{
    activeLights.Reset();
    IUmbra* umbra = GetIUmbra();
    if (tome == nullptr || umbra == nullptr)
        return;
    InitIndexList(output.visible[kStaticRenderers], umbra->GetUmbraObjectCount(tome));
    output.umbraVisibility = umbra->AllocateVisibility(tome, output.visible[kStaticRenderers].indices, kMemTempAlloc);
}

void CullResults::InitDynamic(const RendererCullData* lists)
{
    for (int i = kDynamicRenderers; i < kVisibleListCount; ++i)
        InitIndexList(output.visible[i], lists[i].count);
    // With Umbra visibility the static list was already sized by Init and the visibility was given
    // its buffer; initialising the list again would free that buffer.
    if (output.umbraVisibility == nullptr)
        InitIndexList(output.visible[kStaticRenderers], lists[kStaticRenderers].count);
}

void SyncFenceCullResults(CullResults& results)
{
    SyncFence(results.staticFence);
    SyncFence(results.perObjectLightFence);
    SyncFence(results.furtherFence);
    for (ShadowedLight& light : results.shadowedLights)
        SyncFence(light.cullingFence);
}
