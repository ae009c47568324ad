#pragma once
// The process-wide list of enabled culling groups and the step every camera
// cull runs: classify every group's spheres in jobs, wait, then report the
// changes of the groups that target the culled camera.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Camera;
class CullingGroup;

// What the groups' jobs read of one camera's culling.
struct CullingGroupCullParameters
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    // The culling output's flag, read again by each job: the occlusion
    // query's combine step may clear it. While it is set and the camera has a
    // visibility buffer, the occlusion module's sphere test decides.
    const bool* useOcclusion = nullptr;
    const void* occlusionBuffer = nullptr;
};

class CullingGroupManager
{
public:
    static void InitializeClass(void* userData = nullptr);
    static void CleanupClass(void* userData = nullptr);
    static CullingGroupManager* s_CullingGroupManager;

    void AddCullingGroup(CullingGroup* group);
    // The last group moves into the gap.
    void RemoveCullingGroup(CullingGroup* group);
    size_t GetGroupCount() const { return m_Groups.size(); }
    CullingGroup* GetGroup(size_t index) const { return m_Groups[index]; }

    void CullAndSendEvents(const CullingGroupCullParameters& parameters, PPtr<Camera> camera, const JobFence& dependency);

private:
    bool IsRegistered(const CullingGroup* group) const;

    dynamic_array<CullingGroup*, 4> m_Groups;
};

CullingGroupManager& GetCullingGroupManager();

// The groups' culling jobs; CullingGroupJobs.cpp.
void ScheduleCullingAllGroups(JobFence& fence, const CullingGroupCullParameters& parameters, PPtr<Camera> camera,
                              CullingGroup* const* groups, size_t groupCount, const JobFence& dependency);
// Integer ceiling: a single-precision quotient is too small above 2^24
// spheres and would need a job past the last slot.
unsigned CullingGroupSpheresPerJob(unsigned totalSpheres, unsigned jobCount);
// Bands of count spheres against squared thresholds: the number strictly below
// each sphere's squared distance minus its squared radius.
void CalculateDistanceIndices(const Vector4f* spheres, int count, const Vector3f& referencePoint,
                              const Vector4f* squaredDistances, int distanceCount, uint8_t* states);
