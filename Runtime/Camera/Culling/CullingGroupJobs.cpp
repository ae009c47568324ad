// The culling groups' jobs: the spheres of all groups are cut into blocks
// that spread evenly over the jobs, each job classifies its blocks, and the
// completion step frees what the cull allocated.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Jobs/BlockRangeJob.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Simd/SimdMath.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <new>

namespace
{
    const int kMinSpheresPerJob = 256;
    // Length of the record's range array, so job indices have to stay below it.
    const int kMaxCullingGroupJobs = 16;
    // Ten culling planes, prepared four at a time.
    const int kMaxPreparedPlanes = 12;

    ProfilerInformation gScheduleCullingGroups("ScheduleCullingGroups", kGroupRender);
    ProfilerInformation gCullGroupSphereRange("CullGroupSphereRange", kGroupRender);
    ProfilerInformation gCullGroupCombineResults("CullGroupCombineResults", kGroupRender);

    // What the jobs need of one group. The sphere, threshold and state pointers are borrowed from
    // the group, which has to keep those arrays in place until the jobs are done; the reference
    // point is copied, so no job reads the transform.
    struct CullingGroupData
    {
        const Vector4f* spheres;
        unsigned firstBlock;
        unsigned blockCount;
        Vector3f referencePoint;
        const Vector4f* squaredDistances;
        int updateType;
        int distanceCount;
        bool clampBeyondLast;
        uint8_t* states;
    };

    struct CullingGroupsJobData
    {
        CullingGroupCullParameters parameters;
        math::float4 preparedPlanes[kMaxPreparedPlanes];
        int preparedPlaneCount;
        CullingGroupData* groups;
        // Entry b names the group that block b belongs to, and the block's start counts from that
        // group's first sphere. With 400 spheres per job, groups of 500 and 300 give blocks (0,
        // 400), (400, 100) and (0, 300) as start and size, block groups 0, 0, 1, and jobs covering
        // block 0 and blocks 1 to 2.
        dynamic_array<unsigned int, 4> blockGroups;
        dynamic_array<BlockRange, 4> blocks;
        BlockRange jobs[kMaxCullingGroupJobs];

        CullingGroupsJobData() : blockGroups(kMemTempJobAlloc), blocks(kMemTempJobAlloc) {}
    };

    // Touches only the visible bit, so the distance band already in the byte survives.
    void CullSpheresAgainstPlanes(const CullingGroupsJobData& record, const Vector4f* spheres, int count, uint8_t* states)
    {
        for (int i = 0; i < count; ++i)
        {
            const math::float4 sphere(spheres[i].x, spheres[i].y, spheres[i].z, spheres[i].w);
            if (IntersectSpherePlaneBoundsOptimized(sphere, record.preparedPlanes, record.preparedPlaneCount))
                states[i] |= CullingGroup::kVisibleBit;
            else
                states[i] &= uint8_t(~CullingGroup::kVisibleBit);
        }
    }

    // The planes decide what the view holds; occlusion can only hide some of
    // it, so it is asked about each run of spheres inside the planes.
    void TestVisibility(const CullingGroupsJobData& record, const Vector4f* spheres, int count, uint8_t* states)
    {
        CullSpheresAgainstPlanes(record, spheres, count, states);
        // The flag is read through its pointer when the job runs, so it can still turn occlusion
        // off after scheduling and has to outlive the jobs. Turning it on late has no effect,
        // because scheduling has already dropped the buffer.
        const bool useOcclusion = record.parameters.useOcclusion != nullptr && *record.parameters.useOcclusion;
        IUmbra* umbra = useOcclusion && record.parameters.occlusionBuffer != nullptr ? GetIUmbra() : nullptr;
        if (umbra == nullptr)
            return;
        const auto* buffer = static_cast<const Umbra::OcclusionBuffer*>(record.parameters.occlusionBuffer);
        for (int begin = 0; begin < count;)
        {
            if ((states[begin] & CullingGroup::kVisibleBit) == 0)
            {
                ++begin;
                continue;
            }
            // The run is [begin, end): with spheres 0, 1 and 4 inside the planes, the calls cover
            // 0 to 2 and 4 to 5. Spheres outside the planes are never handed over, so occlusion
            // cannot make them visible.
            int end = begin + 1;
            while (end < count && (states[end] & CullingGroup::kVisibleBit) != 0)
                ++end;
            umbra->CullBoundingSpheresUmbra(spheres, buffer, static_cast<unsigned long>(begin),
                                            static_cast<unsigned long>(end), states, CullingGroup::kVisibleBit, true);
            begin = end;
        }
    }

    void CullGroupJob(void* userData, unsigned jobIndex)
    {
        PROFILER_AUTO(gCullGroupSphereRange);
        const CullingGroupsJobData& record = *static_cast<const CullingGroupsJobData*>(userData);
        const BlockRange& job = record.jobs[jobIndex];
        for (unsigned b = job.startIndex; b < job.startIndex + job.rangeSize; ++b)
        {
            const CullingGroupData& group = record.groups[record.blockGroups[b]];
            const BlockRange& block = record.blocks[b];
            const Vector4f* spheres = group.spheres + block.startIndex;
            uint8_t* states = group.states + block.startIndex;
            const int count = int(block.rangeSize);

            // Distances come first because they overwrite the whole byte, including the visible
            // bit that the next step sets.
            if ((group.updateType & CullingGroup::kUpdateDistance) != 0)
                CalculateDistanceIndices(spheres, count, group.referencePoint, group.squaredDistances, group.distanceCount, states);
            // Without the visibility update the bit has to end up clear. The distance step has
            // already done that; a group with neither update still carries its old byte and is
            // cleared here.
            if ((group.updateType & CullingGroup::kUpdateVisibility) != 0)
                TestVisibility(record, spheres, count, states);
            else if (group.updateType == 0)
                for (int i = 0; i < count; ++i)
                    states[i] &= uint8_t(~CullingGroup::kVisibleBit);

            // Band distanceCount means beyond the last threshold. With two finite thresholds a
            // state of 0x82 becomes 0x02: hidden, but with its band kept, so the script still
            // learns the distance.
            if (group.clampBeyondLast)
            {
                for (int i = 0; i < count; ++i)
                    if ((states[i] & CullingGroup::kDistanceMask) >= group.distanceCount)
                        states[i] &= uint8_t(~CullingGroup::kVisibleBit);
            }
        }
    }

    // Runs once after the jobs, or directly when there is nothing to schedule. The record was
    // built with placement new, so its destructor is called by hand to release the block arrays
    // before its own memory goes.
    void CleanUpJob(void* userData)
    {
        PROFILER_AUTO(gCullGroupCombineResults);
        CullingGroupsJobData* record = static_cast<CullingGroupsJobData*>(userData);
        NORVO_FREE(kMemTempJobAlloc, record->groups);
        record->~CullingGroupsJobData();
        NORVO_FREE(kMemTempJobAlloc, record);
    }

    // Four spheres at a time: the squared thresholds are broadcast so one
    // comparison serves four spheres.
    void DistanceIndicesOfFour(const Vector4f* spheres, const Vector3f& p, const Vector4f* squaredDistances, int distanceCount,
                               uint8_t* states)
    {
        float values[4];
        for (int k = 0; k < 4; ++k)
        {
            const float dx = spheres[k].x - p.x, dy = spheres[k].y - p.y, dz = spheres[k].z - p.z;
            // Squared centre distance minus squared radius. A centre 13 away with radius 5 gives
            // 169 - 25 = 144, which passes the threshold 100 but not 400, so the band is 1. A
            // reference point inside the sphere gives a negative value and band 0.
            values[k] = dx * dx + dy * dy + dz * dz - spheres[k].w * spheres[k].w;
        }
        int bands[4] = {0, 0, 0, 0};
        for (int d = 0; d < distanceCount; ++d)
        {
            // The band is the number of thresholds strictly below the value, so a value equal to a
            // threshold stays in the nearer band.
            const Vector4f& threshold = squaredDistances[d];
            bands[0] += threshold.x < values[0];
            bands[1] += threshold.y < values[1];
            bands[2] += threshold.z < values[2];
            bands[3] += threshold.w < values[3];
        }
        for (int k = 0; k < 4; ++k)
            states[k] = uint8_t(bands[k]);
    }
}

// Rounds up so the jobs together cover every sphere: 1000 spheres in 3 jobs give 334 each, where
// 333 would leave one over.
unsigned CullingGroupSpheresPerJob(unsigned totalSpheres, unsigned jobCount)
{
    return jobCount == 0 ? totalSpheres : (totalSpheres + jobCount - 1) / jobCount;
}

void CalculateDistanceIndices(const Vector4f* spheres, int count, const Vector3f& referencePoint,
                              const Vector4f* squaredDistances, int distanceCount, uint8_t* states)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        DistanceIndicesOfFour(spheres + i, referencePoint, squaredDistances, distanceCount, states + i);
    const int rest = count - i;
    if (rest == 0)
        return;
    // The last one to three spheres go through a padded copy, so nothing is read past the block
    // and no state is written beyond it, where another job's block may begin. For 6 spheres the
    // copy holds spheres 4, 5, 4, 4 and only two states are copied back.
    Vector4f local[4];
    uint8_t localStates[4];
    for (int k = 0; k < 4; ++k)
        local[k] = k < rest ? spheres[i + k] : spheres[i];
    DistanceIndicesOfFour(local, referencePoint, squaredDistances, distanceCount, localStates);
    std::copy(localStates, localStates + rest, states + i);
}

void ScheduleCullingAllGroups(JobFence& fence, const CullingGroupCullParameters& parameters, PPtr<Camera> camera,
                              CullingGroup* const* groups, size_t groupCount, const JobFence& dependency)
{
    // With no groups the fence is left untouched, as it is further down when the groups hold no
    // spheres.
    if (groupCount == 0)
        return;
    PROFILER_AUTO(gScheduleCullingGroups);

    void* storage = NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupsJobData), 16);
    CullingGroupsJobData* record = new (storage) CullingGroupsJobData();
    record->parameters = parameters;
    if (!parameters.useOcclusion || !*parameters.useOcclusion)
        record->parameters.occlusionBuffer = nullptr;
    // At most ten planes are taken, which fill up to twelve prepared entries in groups of four,
    // the size of the record's array.
    const int planeCount = std::min(std::max(parameters.planeCount, 0), 10);
    record->preparedPlaneCount = PrepareOptimizedPlanes(parameters.planes, planeCount, record->preparedPlanes);
    record->groups = static_cast<CullingGroupData*>(NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(CullingGroupData) * groupCount, 16));

    unsigned total = 0;
    for (size_t g = 0; g < groupCount; ++g)
    {
        CullingGroup& group = *groups[g];
        CullingGroupData& data = record->groups[g];
        // The memory comes uninitialised, and the zeros matter: without distances clampBeyondLast
        // has to be false, or band 0 >= count 0 would hide every sphere.
        data = CullingGroupData();
        data.spheres = group.GetBoundingSpheres();
        // Visibility is dropped below for other cameras. The test for instance ID 0 is needed as
        // well, since a null camera would otherwise equal the unset target of a group.
        data.updateType = group.GetUpdateType();
        // Only the target camera computes visibility.
        if (group.GetTargetCamera() != camera || group.GetTargetCamera().GetInstanceID() == 0)
            data.updateType &= ~CullingGroup::kUpdateVisibility;
        if ((data.updateType & CullingGroup::kUpdateDistance) != 0)
        {
            // Resolved here, once per group, so all its blocks measure from the same point.
            data.referencePoint = group.GetEffectiveDistanceReferencePoint();
            data.squaredDistances = group.GetSquaredBoundingDistances().data();
            data.distanceCount = int(group.GetSquaredBoundingDistances().size());
            data.clampBeyondLast = !group.IsLastDistanceInfinite();
        }
        else
            data.referencePoint = Vector3f(0, 0, 0);
        data.states = group.GetCurrentStates();
        total += group.GetBoundingSphereCount();
    }

    if (total == 0)
    {
        CleanUpJob(record);
        return;
    }

    const int jobCount = CalculateJobCountWithMinIndicesPerJob(int(total), kMinSpheresPerJob);
    BlockRangeBalancedWorkload workload = {-1, -1, 0, record->jobs, CullingGroupSpheresPerJob(total, unsigned(jobCount))};
    // A block ends where its group ends or where its job is full, so there are at most jobs plus
    // groups of them.
    record->blocks.reserve(size_t(jobCount) + groupCount);
    record->blockGroups.reserve(size_t(jobCount) + groupCount);
    for (size_t g = 0; g < groupCount; ++g)
    {
        const std::pair<size_t, size_t> span =
            AddGroupToWorkload(workload, groups[g]->GetBoundingSphereCount(), record->blocks, record->blockGroups);
        record->groups[g].firstBlock = unsigned(span.first);
        record->groups[g].blockCount = unsigned(span.second);
    }
    // taskIndex is the last job filled, hence the + 1. From here the record belongs to the jobs
    // and CleanUpJob frees it, so it must not be used after this call.
    ScheduleJobForEachDependsInternal(fence, CullGroupJob, record, workload.taskIndex + 1, dependency, CleanUpJob, kHighJobPriority);
}
