/*
 * Finds the lights that reach each visible node, orders them by importance and packs them into one
 * array with an offset per node. CullAllPerObjectLights splits the nodes into ranges, marks which
 * need lights at all and schedules the jobs. Each job fills its own light list with offsets
 * relative to that list, and the combine step joins the lists in node order and frees the shared
 * job data. The nodes, the active lights and both output arrays are used by pointer, so they must
 * stay alive and unchanged by others until the fence completes. Light probe state and shadow range
 * tests are provided alongside.
 */
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightAttenuation.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include <algorithm>

namespace
{
    ProfilerInformation gCullPerObjectLights("CullPerObjectLights", kGroupRender);
    ProfilerInformation gComputeNeedsPerObjectLights("ComputeNeedsPerObjectLights", kGroupRender);
    ProfilerInformation gCullPerObjectLightsCombine("CullPerObjectLightsCombine", kGroupRender);

    const uint64_t kNodeLightPairsPerJob = 500;
    const size_t kReservedLightsPerNode = 5;
    const int kPerObjectTransparentQueueStart = 2500;

    // Rejects by world boxes first, which is cheap, then tests the node's local box against the
    // spot's frustum for a tighter answer on rotated nodes.
    bool ReachesSpot(const VisibleNode& node, const ActiveLight& light)
    {
        if (!IntersectAABBAABB(node.worldAABB, light.bounds))
            return false;
        const SharedLightData& data = *light.lightData;
        // Scales with the range but never drops below 0.0001, since a perspective projection needs
        // a positive near plane. A range of 50 gives 0.0005, a range of 5 gives 0.0001.
        const float nearPlane = std::max(data.m_Range * 0.00001f, 0.0001f);
        Matrix4x4f projection, flip, lightClip, objectClip;
        projection.SetPerspectiveCotan(data.m_SpotCotangent, nearPlane, data.m_Range);
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        // Read right to left: world to light space, then z negated, then projected.
        lightClip = projection * flip * data.m_WorldToLocal;
        objectClip = lightClip * node.worldMatrix;
        Plane planes[6];
        // The matrix starts from the node's local space, so the planes come out in that space too
        // and the local box can be tested without transforming it.
        ExtractProjectionPlanes(objectClip, planes);
        return IntersectAABBFrustumFull(node.localAABB, planes);
    }

    bool ReachesPoint(const VisibleNode& node, const ActiveLight& light)
    {
        const Sphere sphere(light.position, light.range);
        // The world box test comes first so that the costlier test of the transformed local box
        // runs only for nodes near the light.
        return IntersectAABBSphere(node.worldAABB, sphere) &&
               IntersectTransformedAABBSphere(node.localAABB, node.worldMatrix, TransformType(node.transformType), sphere);
    }

    // Directional lights have no falloff, and one with shadows counts 16 times, so luminance 0.5
    // gives 8. Other lights are weighted by their approximate attenuation at the given position,
    // for which the caller passes the centre of the node's world box. The render mode's bias is
    // added last and is not scaled by either.
    float ImportanceOf(const ActiveLight& light, bool directional, const Vector3f& position)
    {
        float importance;
        if (directional)
            importance = light.lightData->m_Shadows.m_Type != 0 ? light.luminance * 16.0f : light.luminance;
        else
            importance = light.luminance * LightAttenuateApprox(SqrMagnitude(position - light.position), light.range);
        return importance + GetRenderModeSortBias(light.renderMode);
    }

    void AddLightsOfNode(const CullAllPerObjectLightsJobData& data, VisibleNode& node,
                         dynamic_array<CulledLight>& lights)
    {
        const BaseRenderer& renderer = *node.renderer;
        // The unsigned remainder keeps the shift below 32, as a larger or negative shift count
        // would be undefined.
        const uint32_t layerMask = 1u << (unsigned(renderer.GetLayer()) % 32u);
        const bool lightmapped = renderer.GetLightmapIndices().staticIndex < LightmapIndices::kLightmappedWithoutMap;
        // Lights with bakedState 1 are left out for nodes that already get baked light from a
        // lightmap or, on rendering paths other than 0, from light probes.
        const bool skipBaked = lightmapped || (data.renderingPath != 0 &&
                                               IsUsingLightProbesForRendering(renderer, data.hasTetrahedra, data.probesBaked));
        const Vector3f position = node.worldAABB.GetCenter();
        const ActiveLights& active = *data.activeLights;

        // Directional, on-screen spot, on-screen point, off-screen spot, off-screen point.
        const int groupSizes[5] = {active.dirLightCount, active.onScreenSpotCount, active.onScreenPointCount,
                                   active.offScreenSpotCount, active.offScreenPointCount};
        // The list already holds the lights of the job's earlier nodes. Everything below works
        // only on the part from here on.
        const size_t first = lights.size();
        size_t afterOnScreen = first;
        int index = 0;
        for (int group = 0; group < 5; ++group)
        {
            if (group == 3)
                afterOnScreen = lights.size();
            for (int end = index + groupSizes[group]; index < end; ++index)
            {
                const ActiveLight& light = active.lights[size_t(index)];
                if ((skipBaked && light.bakedState == 1) || (light.cullingMask & layerMask) == 0)
                    continue;
                const bool spot = group == 1 || group == 3;
                const bool point = group == 2 || group == 4;
                if ((spot && !ReachesSpot(node, light)) || (point && !ReachesPoint(node, light)))
                    continue;
                // The index stored is the light's position in the whole active array, not within
                // its group.
                lights.push_back(CulledLight{index, ImportanceOf(light, group == 0, position)});
            }
        }
        // Must be read before the sort, which mixes on-screen and off-screen lights and makes
        // afterOnScreen meaningless.
        node.hasOffScreenLights = lights.size() > afterOnScreen;
        // Most important first. Lights of equal importance may end up in either order, since
        // std::sort is not stable.
        std::sort(lights.begin() + first, lights.end(),
                  [](const CulledLight& a, const CulledLight& b) { return a.importance > b.importance; });
    }

    // Shaders number their paths vertex, vertex lightmapped, forward, light
    // pre-pass, deferred shading; cameras leave out the second.
    int ShaderPathOf(int renderingPath)
    {
        // Camera path 1 becomes shader path 2, and 2 becomes 3. Negative paths map to 0 and large
        // ones to the last shader path.
        return renderingPath <= 0 ? 0 : std::min(renderingPath + 1, Prismal::IntShader::kRenderPathCount - 1);
    }

    // False means the material has to be drawn with per-object lights: it lies past the opaque
    // queues, its shader has no subshader for the path, or neither it nor a default material
    // exists. Queue 2500 itself still counts as opaque.
    bool MaterialDrawnByPath(const Norvo::Material* material, int renderingPath)
    {
        if (material == nullptr)
            material = Norvo::Material::GetDefault();
        if (material == nullptr || material->GetActualRenderQueue() > kPerObjectTransparentQueueStart)
            return false;
        const Shader* shader = material->GetShader();
        const Prismal::IntShader* runtime = shader != nullptr ? shader->GetShader() : nullptr;
        return runtime != nullptr && runtime->GetSubShaderIndexForPath(ShaderPathOf(renderingPath)) != -1;
    }
}

constinit HookSlot<LightProbeBakeStateQuery> gLightProbeBakeStateHook;

LightProbeBakeState GetLightProbeBakeState()
{
    // An installed hook answers in place of the lightmap settings, which are then not consulted.
    if (const LightProbeBakeStateQuery query = gLightProbeBakeStateHook.Get())
        return query();
    LightProbeBakeState state;
    if (const LightmapSettings* settings = GetLightmapSettingsPtr())
    {
        state.probesBaked = settings->AreLightProbesBaked();
        // Tetrahedra are reported only together with baked probes. If there are no settings, the
        // state keeps its defaults.
        state.hasTetrahedra = state.probesBaked && settings->HasLightProbeTetrahedra();
    }
    return state;
}

// Aims at about 500 node-light pairs per job, rounding the job count up. For 100 nodes and 12
// lights, 1200 pairs want 3 jobs of 33 nodes. For 10 nodes and 1000 lights, 20 jobs are wanted and
// 10 / 20 is 0, so the clamp makes it 1 node per job. With no lights no job is wanted, and all
// nodes fall to one.
PerObjectLightJobSplit CalculatePerObjectLightJobSplit(size_t nodeCount, size_t lightCount)
{
    PerObjectLightJobSplit split;
    split.jobsWanted = (uint64_t(nodeCount) * uint64_t(lightCount) + kNodeLightPairsPerJob - 1) / kNodeLightPairsPerJob;
    const uint64_t perJob = split.jobsWanted != 0 ? uint64_t(nodeCount) / split.jobsWanted : uint64_t(nodeCount);
    split.nodesPerJob = int(std::clamp<uint64_t>(perJob, 1, uint64_t(INT32_MAX)));
    return split;
}

bool RendererNeedsPerObjectLights(const BaseRenderer& renderer, int renderingPath)
{
    // Below path 2 each renderer needs the lights. From there on, one material that the path
    // cannot draw is enough, and a renderer without materials needs none.
    if (renderingPath < 2)
        return true;
    const int count = renderer.GetMaterialCount();
    for (int i = 0; i < count; ++i)
        if (!MaterialDrawnByPath(renderer.GetMaterial(i), renderingPath))
            return true;
    return false;
}

void CullAllPerObjectLights(JobFence& fence, int renderingPath, dynamic_array<VisibleNode>& nodes,
                            const ActiveLights& activeLights, dynamic_array<CulledLight>& outLights,
                            dynamic_array<uint32_t>& outOffsets)
{
    PROFILER_AUTO(gCullPerObjectLights);
    const size_t n = nodes.size();
    // Leaves the fence and both output arrays as they were, so the caller cannot count on offsets
    // being written in this case.
    if (n == 0 || activeLights.lights.empty())
        return;
    const PerObjectLightJobSplit split = CalculatePerObjectLightJobSplit(n, activeLights.lights.size());
    CullAllPerObjectLightsJobData* data = NORVO_NEW_ALIGNED(CullAllPerObjectLightsJobData, kMemTempJobAlloc, 16)();
    data->nodes = nodes.data();
    data->writableNodes = nodes.data();
    data->nodeCount = int(n);
    data->activeLights = &activeLights;
    data->renderingPath = renderingPath;
    const LightProbeBakeState probes = GetLightProbeBakeState();
    data->hasTetrahedra = probes.hasTetrahedra;
    data->probesBaked = probes.probesBaked;
    data->outLights = &outLights;
    data->outOffsets = &outOffsets;
    data->rangeCount = ConfigureBlockRangesWithMinIndicesPerJob(data->ranges, int(n), split.nodesPerJob);
    // One offset per node in a single block. Each job writes only the slice that starts at its
    // range's first node, so no locking is needed.
    data->offsetBuffer = static_cast<uint32_t*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(uint32_t) * n, 16));
    for (int r = 0; r < data->rangeCount; ++r)
    {
        data->jobLights[r] = NORVO_NEW(dynamic_array<CulledLight>, kMemTempJobAlloc)(kMemTempJobAlloc);
        // Only a first guess to avoid regrowth: a range of 33 nodes reserves room for 165 lights,
        // and the list can still grow past that.
        data->jobLights[r]->reserve(size_t(data->ranges[r].rangeSize) * kReservedLightsPerNode);
        data->jobOffsets[r] = data->offsetBuffer + data->ranges[r].startIndex;
    }
    {
        PROFILER_AUTO(gComputeNeedsPerObjectLights);
        data->needsLights.resize(n);
        // Nodes without a renderer stay unmarked, which is what lets AddLightsOfNode use the
        // renderer without a null check. The marks are complete before scheduling, so jobs only
        // read them.
        for (size_t i = 0; i < n; ++i)
            if (nodes[i].renderer != nullptr && RendererNeedsPerObjectLights(*nodes[i].renderer, renderingPath))
                data->needsLights.set(i);
    }
    // The combine callback runs after all jobs and deletes data, so data must not be touched here
    // after this call.
    ScheduleJobForEachInternal(
        fence, [](void* d, unsigned job) { CullAllPerObjectLightsJob(static_cast<CullAllPerObjectLightsJobData*>(d), job); },
        data, data->rangeCount,
        [](void* d) { CullAllPerObjectLightsCombineJob(static_cast<CullAllPerObjectLightsJobData*>(d)); });
}

void CullAllPerObjectLightsJob(CullAllPerObjectLightsJobData* data, unsigned jobIndex)
{
    PROFILER_AUTO(gCullPerObjectLights);
    const BlockRange& range = data->ranges[jobIndex];
    dynamic_array<CulledLight>& lights = *data->jobLights[jobIndex];
    uint32_t* offsets = data->jobOffsets[jobIndex];
    for (unsigned p = 0; p < range.rangeSize; ++p)
    {
        const size_t nodeIndex = range.startIndex + p;
        VisibleNode& node = data->writableNodes[nodeIndex];
        // Written even for nodes that get no lights. Such a node has the same offset as the one
        // after it, which reads as an empty span.
        offsets[p] = uint32_t(lights.size());
        if (!data->needsLights.test(nodeIndex))
        {
            // Reset explicitly, since AddLightsOfNode, which otherwise sets the flag, is skipped.
            node.hasOffScreenLights = false;
            continue;
        }
        AddLightsOfNode(*data, node, lights);
    }
}

void CullAllPerObjectLightsCombineJob(CullAllPerObjectLightsJobData* data)
{
    PROFILER_AUTO(gCullPerObjectLightsCombine);
    dynamic_array<CulledLight>& outLights = *data->outLights;
    dynamic_array<uint32_t>& outOffsets = *data->outOffsets;
    size_t total = 0;
    for (int r = 0; r < data->rangeCount; ++r)
        total += data->jobLights[r]->size();
    // Adds up all lists first so that the inserts below do not reallocate. Lights already in
    // outLights stay, and the new ones go behind them.
    outLights.reserve(outLights.size() + total);
    // One entry more than there are nodes, so that the lights of node i are always those from
    // outOffsets[i] up to outOffsets[i + 1], the last node included.
    outOffsets.resize_uninitialized(size_t(data->nodeCount) + 1);
    for (int r = 0; r < data->rangeCount; ++r)
    {
        const BlockRange& range = data->ranges[r];
        // Taken before this job's lights are appended. If outLights starts empty and job 0 found 7
        // lights, job 1's offsets 0 and 3 become 7 and 10.
        const uint32_t base = uint32_t(outLights.size());
        for (unsigned p = 0; p < range.rangeSize; ++p)
            outOffsets[range.startIndex + p] = data->jobOffsets[r][p] + base;
        const dynamic_array<CulledLight>& lights = *data->jobLights[r];
        outLights.insert(outLights.end(), lights.begin(), lights.end());
        NORVO_DELETE(data->jobLights[r], kMemTempJobAlloc);
    }
    outOffsets[size_t(data->nodeCount)] = uint32_t(outLights.size());
    NORVO_FREE(kMemTempJobAlloc, data->offsetBuffer);
    // Has to come last, as the ranges, lists and offset buffer used above are all reached through
    // data.
    NORVO_DELETE(data, kMemTempJobAlloc);
}

bool IsObjectWithinShadowRange(const ShadowCullData& cullData, const AABB& bounds)
{
    // Without sphere culling only plane 5 limits the range. The other shadow planes are not tested
    // here.
    if (!cullData.useSphereCulling)
        return IntersectAABBPlaneBounds(bounds, &cullData.shadowCullPlanes[5], 1);
    // A quick accept when the box's centre is inside the sphere. It relies on
    // shadowCullSquareRadius being the square of shadowCullRadius, which the test below uses.
    if (SqrMagnitude(bounds.GetCenter() - cullData.shadowCullCenter) < cullData.shadowCullSquareRadius)
        return true;
    // Catches boxes that reach in from outside: with radius 10, a centre 10.5 away along x and
    // half-size 1, the near face is at 9.5 and the object counts as within range.
    return IntersectAABBSphere(bounds, Sphere(cullData.shadowCullCenter, cullData.shadowCullRadius));
}
