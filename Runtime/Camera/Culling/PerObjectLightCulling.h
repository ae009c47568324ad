#pragma once
// Gives every visible object the active lights that reach it, sorted by
// importance, in one array with one offset per object plus one, built on
// jobs. Objects a deferred path draws completely get an empty list.
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/dynamic_bitset.h"
#include <cstdint>

class AABB;
class BaseRenderer;
struct ShadowCullData;

enum { kMaxPerObjectLightJobs = 16 };

// What the lightmap settings know of the light probes; without settings both
// are false. Tests may install a query of their own (null: the settings'
// answer).
struct LightProbeBakeState
{
    bool hasTetrahedra = false;
    bool probesBaked = false;
};
typedef LightProbeBakeState (*LightProbeBakeStateQuery)();
extern HookSlot<LightProbeBakeStateQuery> gLightProbeBakeStateHook;
LightProbeBakeState GetLightProbeBakeState();

struct CullAllPerObjectLightsJobData
{
    dynamic_bitset needsLights{kMemTempJobAlloc};
    const VisibleNode* nodes = nullptr;
    // Written back: each job owns its nodes' off-screen flags.
    VisibleNode* writableNodes = nullptr;
    int nodeCount = 0;
    const ActiveLights* activeLights = nullptr;
    int renderingPath = 0;
    bool hasTetrahedra = false;
    bool probesBaked = false;
    dynamic_array<CulledLight>* outLights = nullptr;
    dynamic_array<uint32_t>* outOffsets = nullptr;
    dynamic_array<CulledLight>* jobLights[kMaxPerObjectLightJobs] = {};
    // Into one buffer of an offset per node, at each job's first node.
    uint32_t* jobOffsets[kMaxPerObjectLightJobs] = {};
    uint32_t* offsetBuffer = nullptr;
    BlockRange ranges[kMaxPerObjectLightJobs];
    int rangeCount = 0;
};

// About 500 node-light pairs per job; computed in 64 bits, at least one node
// per job.
struct PerObjectLightJobSplit
{
    uint64_t jobsWanted;
    int nodesPerJob;
};
PerObjectLightJobSplit CalculatePerObjectLightJobSplit(size_t nodeCount, size_t lightCount);

// False when every material of the renderer is drawn by that deferred path;
// paths below 2 always need lights.
bool RendererNeedsPerObjectLights(const BaseRenderer& renderer, int renderingPath);

// Nothing is scheduled, and the outputs stay as they are, without nodes or
// without active lights. The nodes' off-screen flags are written by the jobs.
void CullAllPerObjectLights(JobFence& fence, int renderingPath, dynamic_array<VisibleNode>& nodes,
                            const ActiveLights& activeLights, dynamic_array<CulledLight>& outLights,
                            dynamic_array<uint32_t>& outOffsets);
void CullAllPerObjectLightsJob(CullAllPerObjectLightsJobData* data, unsigned jobIndex);
void CullAllPerObjectLightsCombineJob(CullAllPerObjectLightsJobData* data);

// Whether the box lies within the camera's shadow distance (or its shadow
// culling sphere).
bool IsObjectWithinShadowRange(const ShadowCullData& cullData, const AABB& bounds);
