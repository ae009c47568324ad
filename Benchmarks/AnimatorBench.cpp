// 256 generic animators (30 bones each, a two-layer controller whose layers
// each blend two of four 30-bone clips) updated for 200 frames through the
// animator pipeline's two passes on our job system, against the very same
// passes with each job group fanned out by tbb::parallel_for instead (both
// sides run the same serial steps between the groups, so only the scheduler
// differs). And the same crowd at 10, 100 and 1,000 animators on our job
// system, its cost per animator and frame at each size.
// Prints:
//   bench animator-passes: <tbb / ours> (ours <ms> ms, tbb <ms> ms)
//   figure animator-update-<n>: <us per animator> us
//   bench animator-update-growth: <cost at 10 / cost at 1,000>
//       (ours <us at 1,000> us/animator, linear <us at 10> us/animator)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/BestTimeComparison.h"
#include "Benchmarks/SceneBenchStartup.h"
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
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <tbb/parallel_for.h>

#include <algorithm>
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
// Animator frames per timed round at every size, so that a round of the
// smallest crowd is not lost in the clock's noise.
const int kGrowthAnimatorFrames = 20000;
const int kGrowthRounds = 5;
const int kGrowthPasses = 3;

void TbbJobGroup(const Job* jobs, int count)
{
    tbb::parallel_for(0, count, [jobs](int i) { jobs[i].function(jobs[i].userData); });
}

// Two layers, each over its own one-state machine whose 1D blend tree mixes
// two clips by "Mix": clips 0 and 1 on the base layer, 2 and 3 on the
// second, which lies over the base at half weight.
enum : std::uint32_t
{
    kMixParam = 0x8001u,
    kBaseState = 0x8101u,
    kUpperState = 0x8102u,
    kBaseLayer = 0x8201u,
    kUpperLayer = 0x8202u
};

struct FourClipConstant
{
    FourClipConstant() : allocator(8192)
    {
        using namespace kinetra;
        const std::uint32_t types[1] = {kValueFloat};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
        values->m_ValueArray[0].m_ID = kMixParam;
        ValueArray* defaults = CreateValueArray(values, allocator);
        statemachine::StateMachineConstant* machines[2];
        animation::LayerConstant* layers[2];
        const std::uint32_t states[2] = {kBaseState, kUpperState};
        const std::uint32_t bindings[2] = {kBaseLayer, kUpperLayer};
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            const std::uint32_t children[2] = {1, 2};
            const float thresholds[2] = {0.0f, 1.0f};
            animation::BlendTreeNodeConstant* nodes[3] = {animation::CreateBlendTreeNodeConstant(kMixParam, 2, children, thresholds, allocator),
                                                          animation::CreateBlendTreeNodeConstant(2 * i, 1.0f, false, 0.0f, allocator),
                                                          animation::CreateBlendTreeNodeConstant(2 * i + 1, 1.0f, false, 0.0f, allocator)};
            animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(nodes, 3, allocator);
            statemachine::StateConstant* state = statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1,
                                                                                   states[i], states[i], states[i], 0, true, allocator);
            machines[i] = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, allocator);
            layers[i] = animation::CreateLayerConstant(i, 0, allocator);
            layers[i]->m_Binding = bindings[i];
        }
        layers[1]->m_DefaultWeight = 0.5f;
        constant = animation::CreateControllerConstant(2, layers, 2, machines, values, defaults, allocator);
    }

    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct AnimatorCrowd : animatortest::AnimatorFixture
{
    explicit AnimatorCrowd(int count)
    {
        std::vector<GenericBinding> bindings;
        for (int bone = 0; bone < kBones; ++bone)
            bindings.push_back(animatortest::TransformKey(BoneName(bone).c_str(), kPositionChannel));
        std::vector<AnimationClip*> clips;
        const float reaches[4] = {1.0f, 2.0f, 0.5f, 1.5f};
        for (int clip = 0; clip < 4; ++clip)
            clips.push_back(MovingClip(("moves" + std::to_string(clip)).c_str(), bindings, reaches[clip]));
        AnimatorController& controller =
            Load(fourClips.constant, {{kMixParam, "Mix"}, {kBaseState, "Base"}, {kUpperState, "Upper"}, {kBaseLayer, "Base"}, {kUpperLayer, "Upper"}},
                 clips);
        for (int i = 0; i < count; ++i)
        {
            Transform& character = Add("Character");
            for (int bone = 0; bone < kBones; ++bone)
                bones.push_back(&Add(BoneName(bone).c_str(), &character));
            Animator* crowdAnimator = static_cast<Animator*>(AddComponent(GameObjectOf(character), "Animator", nullptr));
            crowdAnimator->SetRuntimeAnimatorController(&controller);
            // Half way between the two clips of each layer: all four weigh in.
            crowdAnimator->SetFloat(int(kMixParam), 0.5f);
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
                if (crowdAnimator->GetPlayableController() != nullptr)
                    jobs.push_back(animatortest::ClockedJob(*crowdAnimator, kFrameDelta));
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

    FourClipConstant fourClips;
    std::vector<Animator*> animators;
    std::vector<Transform*> bones;
};

bool BenchPasses()
{
    AnimatorCrowd crowd(kAnimators);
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
// Best time per animator and frame of a crowd, in microseconds; 0 when the
// crowd did not play or moved no bone.
double MeasureCrowd(int count)
{
    AnimatorCrowd crowd(count);
    crowd.Frames(10);
    if (crowd.Playing() != count || !(crowd.Checksum() > 0.0f))
        return 0.0;
    const int frames = std::max(1, kGrowthAnimatorFrames / count);
    BenchCandidate ours{[&crowd, frames] { crowd.Frames(frames); }};
    MeasureBestOf(kGrowthRounds, {&ours});
    return ours.bestMs * 1000.0 / frames / count;
}

bool BenchUpdateGrowth()
{
    const std::vector<int> sizes = {10, 100, 1000};
    const std::vector<double> best = MeasureBestPerItemBySize(sizes, kGrowthPasses, MeasureCrowd);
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
