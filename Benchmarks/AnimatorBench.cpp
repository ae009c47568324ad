// 256 generic animators (30 bones each, a two-layer controller whose layers
// each blend two of four 30-bone clips) updated for 200 frames through the
// animator pipeline's two passes on our job system, against the very same
// passes with each job group fanned out by tbb::parallel_for instead (both
// sides run the same serial steps between the groups, so only the scheduler
// differs).
// Prints:
//   bench animator-passes: <tbb / ours> (ours <ms> ms, tbb <ms> ms)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/BestTimeComparison.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/Tests/AnimatorCrowdScene.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <tbb/parallel_for.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const int kAnimators = 256;
const int kBones = 30;
const int kFrames = 200;
const float kFrameDelta = 1.0f / 60.0f;

void TbbJobGroup(const Job* jobs, int count)
{
    tbb::parallel_for(0, count, [jobs](int i) { jobs[i].function(jobs[i].userData); });
}

bool BenchPasses()
{
    animatortest::AnimatorCrowdScene crowd(kAnimators, kBones);
    if (crowd.Playing() != kAnimators)
    {
        PrintBenchFailure("animator-passes", "%d of %d animators play", crowd.Playing(), kAnimators);
        return false;
    }
    crowd.Frames(10, kFrameDelta);
    if (!(crowd.Checksum() > 0.0f))
    {
        PrintBenchFailure("animator-passes", "the passes moved no bone");
        return false;
    }
    // Each scheduler on its own must pose the crowd.
    for (Transform* bone : crowd.bones)
        bone->SetLocalPosition(Vector3f::zero);
    crowd.Frames(1, kFrameDelta);
    const float ours = crowd.Checksum();
    for (Transform* bone : crowd.bones)
        bone->SetLocalPosition(Vector3f::zero);
    AnimatorUpdatePipeline::SetJobGroupRunner(&TbbJobGroup);
    crowd.Frames(1, kFrameDelta);
    AnimatorUpdatePipeline::SetJobGroupRunner(nullptr);
    const float peer = crowd.Checksum();
    if (!(peer > 0.0f) || !(ours > 0.0f))
    {
        PrintBenchFailure("animator-passes", "one side posed nothing (ours %g, tbb %g)", ours, peer);
        return false;
    }
    BenchCandidate ourRun{[&crowd] { crowd.Frames(kFrames, kFrameDelta); }};
    BenchCandidate tbbRun{[&crowd] {
        AnimatorUpdatePipeline::SetJobGroupRunner(&TbbJobGroup);
        crowd.Frames(kFrames, kFrameDelta);
        AnimatorUpdatePipeline::SetJobGroupRunner(nullptr);
    }};
    MeasureBestOf(5, ourRun, tbbRun);
    ReportBestTimes("animator-passes", ourRun, "tbb", tbbRun);
    return true;
}
} // namespace

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreateJobSystem();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    return BenchPasses() ? 0 : 1;
}
