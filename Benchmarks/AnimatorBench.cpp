// 256 generic animators (30 bones each, a two-layer controller whose layers
// each blend two of four 30-bone clips) updated for 200 frames through the
// animator pipeline's two passes on our job system, against the very same
// passes with each job group fanned out by tbb::parallel_for instead (both
// sides run the same serial steps between the groups, so only the scheduler
// differs). And the same crowd at 10, 100 and 1,000 animators on our job
// system, its cost per animator and frame at each size.
// Prints:
//   bench animator-passes: <tbb / ours> (±<spread>; ours <ms> ms, tbb <ms> ms)
//   figure animator-update-<n>: <us per animator> us
//   bench animator-update-growth: <cost at 10 / cost at 1,000>
//       (±<spread>; ours <us at 1,000> us/animator, linear <us at 10> us/animator)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/SceneBenchStartup.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/Tests/AnimatorCrowdScene.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobTypes.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <vector>

namespace
{
const int kAnimators = 256;
const int kBones = 30;
const int kFrames = 200;
const float kFrameDelta = 1.0f / 60.0f;
// Animator frames per timed round at every size, so that a round of the
// smallest crowd is not lost in the clock's noise.
const int kGrowthAnimatorFrames = 20000;
const int kGrowthRounds = 2;
const int kGrowthPasses = kMinBenchRounds;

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
    {
        ScopedHook tbb(gJobGroupRunnerHook, &TbbJobGroup);
        crowd.Frames(1, kFrameDelta);
    }
    const float peer = crowd.Checksum();
    if (!(peer > 0.0f) || !(ours > 0.0f))
    {
        PrintBenchFailure("animator-passes", "one side posed nothing (ours %g, tbb %g)", ours, peer);
        return false;
    }
    BenchCandidate ourRun{[&crowd] { crowd.Frames(kFrames, kFrameDelta); }};
    BenchCandidate tbbRun{[&crowd] {
        ScopedHook tbb(gJobGroupRunnerHook, &TbbJobGroup);
        crowd.Frames(kFrames, kFrameDelta);
    }};
    MeasureRounds(5, ourRun, tbbRun);
    ReportRounds("animator-passes", ourRun, "tbb", tbbRun);
    return true;
}
// Best time per animator and frame of a crowd, in microseconds; 0 when the
// crowd did not play or moved no bone.
double MeasureCrowd(int count)
{
    animatortest::AnimatorCrowdScene crowd(count, kBones);
    crowd.Frames(10, kFrameDelta);
    if (crowd.Playing() != count || !(crowd.Checksum() > 0.0f))
        return 0.0;
    const int frames = std::max(1, kGrowthAnimatorFrames / count);
    BenchCandidate ours{[&crowd, frames] { crowd.Frames(frames, kFrameDelta); }};
    MeasureRounds(kGrowthRounds, {&ours});
    return ours.bestMs * 1000.0 / frames / count;
}

bool BenchUpdateGrowth()
{
    const std::vector<int> sizes = {10, 100, 1000};
    const BenchPerItem best = MeasurePerItemBySize(sizes, kGrowthPasses, MeasureCrowd);
    if (!EveryBenchGrowthSizeMeasured("animator-update", sizes, best, "the crowd posed nothing"))
        return false;
    PrintBenchGrowth("animator-update", sizes, best, "us", "animator");
    return true;
}
} // namespace

int main()
{
    StartScenesForBench();
    CreateGameManagerInContext(ManagerContext::kTimeManager);
    bool ok = BenchPasses();
    ok = BenchUpdateGrowth() && ok;
    return ok ? 0 : 1;
}
