// 256 generic animators (30 bones each, the two-layer test controller over two
// 30-bone clips) updated for 200 frames through the animator pipeline's two
// passes on our job system, against the very same passes with each job group
// fanned out by tbb::parallel_for instead (both sides run the same serial
// steps between the groups, so only the scheduler differs).
// Prints:
//   bench animator-passes: <tbb / ours> (ours <ms> ms, tbb <ms> ms)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/BestTimeComparison.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/DenseClipBuilder.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"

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
const int kPositionChannel = 1;

void TbbJobGroup(const Job* jobs, int count)
{
    tbb::parallel_for(0, count, [jobs](int i) { jobs[i].function(jobs[i].userData); });
}

struct AnimatorCrowd : animatortest::AnimatorFixture
{
    AnimatorCrowd()
    {
        std::vector<GenericBinding> bindings;
        for (int bone = 0; bone < kBones; ++bone)
            bindings.push_back(animatortest::TransformKey(BoneName(bone).c_str(), kPositionChannel));
        // The controller's leaves play the first two clips of the list.
        walk = MovingClip("walk30", bindings, 1.0f);
        run = MovingClip("run30", bindings, 2.0f);
        AnimatorController& controller = TestController();
        for (int i = 0; i < kAnimators; ++i)
        {
            Transform& character = Add("Character");
            for (int bone = 0; bone < kBones; ++bone)
                bones.push_back(&Add(BoneName(bone).c_str(), &character));
            Animator* crowdAnimator = static_cast<Animator*>(AddComponent(GameObjectOf(character), "Animator", nullptr));
            crowdAnimator->SetRuntimeAnimatorController(&controller);
            animators.push_back(crowdAnimator);
        }
    }

    static std::string BoneName(int bone) { return "Bone" + std::to_string(bone); }

    // Each bone's position sweeps along x at its own pace over one second.
    AnimationClip* MovingClip(const char* name, const std::vector<GenericBinding>& bindings, float reach)
    {
        AnimationClip* clip = Clip(name, bindings, 0);
        kinetra::animation::ClipMuscleConstant& muscle = *clip->GetMuscleClip();
        kinetra::animation::DenseClip& dense = muscle.m_Clip->m_DenseClip;
        const std::uint32_t curves = std::uint32_t(bindings.size()) * 3;
        CreateDenseClip(dense, curves, 0.0f, 1.0f, 30.0f, allocator);
        for (int frame = 0; frame < dense.m_FrameCount; ++frame)
            for (std::uint32_t curve = 0; curve < curves; curve += 3)
                dense.m_SampleArray[frame * curves + curve] = reach * float(frame) * float(1 + curve % 7) / 30.0f;
        muscle.m_StartTime = 0.0f;
        muscle.m_StopTime = 1.0f;
        muscle.m_LoopTime = true;
        return clip;
    }

    // The director's work for one frame: each graph clocked and prepared,
    // then both passes over all the animators.
    void Frames(int frames)
    {
        DirectorJobArray jobs(kMemTempAlloc);
        jobs.reserve(animators.size());
        for (int frame = 0; frame < frames; ++frame)
        {
            jobs.clear();
            for (Animator* crowdAnimator : animators)
            {
                PlayableController* controller = crowdAnimator->GetPlayableController();
                if (controller == nullptr)
                    continue;
                controller->Tick(kFrameDelta);
                std::uint64_t topologyHash = 0;
                controller->PrepareFrame(crowdAnimator->GetBoundPlayable(), topologyHash);
                DirectorJob job;
                job.controller = controller;
                job.player = crowdAnimator;
                job.playable = crowdAnimator->GetBoundPlayable();
                jobs.push_back(job);
            }
            Animator::BatchedFKPass(jobs);
            Animator::BatchedIKPass(jobs);
        }
    }

    int Playing() const
    {
        int playing = 0;
        for (Animator* crowdAnimator : animators)
            playing += crowdAnimator->IsInitialized() && crowdAnimator->GetPlayableController() != nullptr ? 1 : 0;
        return playing;
    }

    float Checksum() const
    {
        float sum = 0.0f;
        for (Transform* bone : bones)
            sum += std::fabs(bone->GetLocalPosition().x);
        return sum;
    }

    std::vector<Animator*> animators;
    std::vector<Transform*> bones;
};

bool BenchPasses()
{
    AnimatorCrowd crowd;
    if (crowd.Playing() != kAnimators)
    {
        PrintBenchFailure("animator-passes", "%d of %d animators play", crowd.Playing(), kAnimators);
        return false;
    }
    crowd.Frames(10);
    if (!(crowd.Checksum() > 0.0f))
    {
        PrintBenchFailure("animator-passes", "the passes moved no bone");
        return false;
    }
    // Each scheduler on its own must pose the crowd.
    for (Transform* bone : crowd.bones)
        bone->SetLocalPosition(Vector3f::zero);
    crowd.Frames(1);
    const float ours = crowd.Checksum();
    for (Transform* bone : crowd.bones)
        bone->SetLocalPosition(Vector3f::zero);
    AnimatorUpdatePipeline::SetJobGroupRunner(&TbbJobGroup);
    crowd.Frames(1);
    AnimatorUpdatePipeline::SetJobGroupRunner(nullptr);
    const float peer = crowd.Checksum();
    if (!(peer > 0.0f) || !(ours > 0.0f))
    {
        PrintBenchFailure("animator-passes", "one side posed nothing (ours %g, tbb %g)", ours, peer);
        return false;
    }
    BenchCandidate ourRun{[&crowd] { crowd.Frames(kFrames); }};
    BenchCandidate tbbRun{[&crowd] {
        AnimatorUpdatePipeline::SetJobGroupRunner(&TbbJobGroup);
        crowd.Frames(kFrames);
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
