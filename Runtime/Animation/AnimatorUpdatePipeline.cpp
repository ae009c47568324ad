/*
 * Runs a batch of animator jobs in two passes: the first evaluates the animation and fires
 * callbacks, the second turns the result into poses and writes them to the scene. The first pass
 * picks the animators to play, sets their time step, evaluates them in parallel jobs, then fires
 * events, state behaviours and the move callback on the main thread. The second pass retargets
 * human poses, solves IK once and again for each layer that asks for it, writes transforms in
 * jobs, and finishes properties and recording on the main thread. The steps share the animator's
 * avatar data set, and two workspace flags tell the IK and write jobs whether they have work.
 * Callbacks can clear or destroy animators, so lists hold pointer and id together and are checked
 * again after such calls.
 */
#include "Runtime/Animation/AnimatorUpdatePipeline.h"

#include "Runtime/Animation/AnimatedValueWriting.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorVisibilityCulling.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/ExposedSkeletonTransforms.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/AvatarEvaluation.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/human/HumanPose.h"

#include <cmath>
#include <cstring>

namespace
{
// Markers named "Animators." span a whole step of the batch. Those named "Animator." time one
// animator inside such a step, on whichever thread runs it.
ProfilerInformation gUpdateMarker("Animators.Update", kGroupAnimation, false);
ProfilerInformation gPrepareFirstPassMarker("Animators.PrepareFirstPass", kGroupAnimation, false);
ProfilerInformation gProcessAnimationsJobMarker("Animators.ProcessAnimationsJob", kGroupAnimation, false);
ProfilerInformation gFireEventsAndBehavioursMarker("Animators.FireAnimationEventsAndBehaviours", kGroupAnimation, false);
ProfilerInformation gBatchedApplyOnAnimatorMoveMarker("Animators.ApplyOnAnimatorMove", kGroupAnimation, false);
ProfilerInformation gPrepareSecondPassMarker("Animators.PrepareSecondPass", kGroupAnimation, false);
ProfilerInformation gRetargeterJobMarker("Animators.RetargeterJob", kGroupAnimation, false);
ProfilerInformation gIKJobMarker("Animators.IKJob", kGroupAnimation, false);
ProfilerInformation gWriteJobMarker("Animators.WriteJob", kGroupAnimation, false);
ProfilerInformation gDirtySceneObjectsMarker("Animators.DirtySceneObjects", kGroupAnimation, false);
ProfilerInformation gProcessAnimationsMarker("Animator.ProcessAnimations", kGroupAnimation, false);
ProfilerInformation gEvaluateRetargeterMarker("Animator.EvaluateRetargeter", kGroupAnimation, false);
ProfilerInformation gEvaluateIKMarker("Animator.EvaluateIK", kGroupAnimation, false);
ProfilerInformation gWriteAnimatedValuesMarker("Animator.WriteAnimatedValues", kGroupAnimation, false);
ProfilerInformation gFireAnimationEventsMarker("Animator.FireAnimationEvents", kGroupAnimation, false);

// Batches up to this size keep their job records on the stack.
const int kStackJobCount = 248;

// A listed animator with its id: a callback may destroy it outright, so
// every step looks it up again before touching it.
struct AnimatorRef
{
    // Not to be dereferenced after a callback until Live or Ready has confirmed it.
    Animator* animator;
    // Taken while the animator is known to exist, because it cannot be read from a destroyed
    // object.
    int instanceID;
};
typedef dynamic_array<AnimatorRef> AnimatorList;

// Looks the id up and compares addresses without dereferencing the stored pointer, so a dangling
// one does no harm here. The result is null once the id no longer leads to the same object.
Animator* Live(const AnimatorRef& ref)
{
    return Object::IDToPointer(ref.instanceID) == ref.animator ? ref.animator : nullptr;
}

// Still there and initialised.
Animator* Ready(const AnimatorRef& ref)
{
    Animator* animator = Live(ref);
    return animator != nullptr && animator->IsInitialized() ? animator : nullptr;
}

// The animator must be alive here, since its id is read from it.
AnimatorRef RefTo(Animator& animator)
{
    return AnimatorRef{&animator, animator.GetInstanceID()};
}

// Switches immediate object destruction off for a scope: callbacks may
// destroy objects the pass still walks.
struct DeferredDestructionScope
{
    // The earlier setting is kept and put back instead of being forced to false, so a scope nested
    // in another leaves destruction deferred until the outer one ends.
    DeferredDestructionScope() : previous(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    ~DeferredDestructionScope() { SetDisableImmediateDestruction(previous); }
    bool previous;
};

// Evaluates one animator, then collects the clip events of its bound playable at full weight 1.
// The list is only filled here; FireAnimationEvents empties it later on the main thread, where
// receivers may run.
void ProcessAnimationsJob(void* userData)
{
    Animator& animator = *static_cast<Animator*>(userData);
    AnimatorUpdatePipeline::ProcessAnimationsStep(animator);
    if (AnimationPlayable* bound = animator.GetBoundPlayable())
        bound->PrepareAnimationEvents(1.0f, animator.GetAnimationEvents());
}

void RetargeterJob(void* userData)
{
    AnimatorUpdatePipeline::RetargetStep(*static_cast<Animator*>(userData));
}

void IKJob(void* userData)
{
    AnimatorUpdatePipeline::IKStep(*static_cast<Animator*>(userData));
}

// The optimised form: the skeleton's global pose for skinning and the
// exposed transforms; the main thread sends their change notifications.
void WriteFlattenedSkeleton(Animator& animator)
{
    // Runs inside WriteStep on a job thread. If any needed part is missing it returns early, and
    // m_SkeletonPoseOutputReady stays false as PrepareFirstPass left it.
    Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
    const kinetra::animation::AvatarConstant* avatar = set.m_AvatarConstant;
    kinetra::animation::AvatarOutput& output = *set.m_AvatarOutput;
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = animator.GetBindingsDataSet().m_GenericBindingConstant;
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull() || avatar->m_AvatarSkeleton->m_Count == 0 ||
        output.m_SkeletonPoseAffine == nullptr || generic == nullptr)
        return;
    // The pose has to be computed first, because the exposed transforms below are filled from it.
    NorvoEngine::Animation::ComputeFlattenedSkeletonPose(*avatar, generic->controllerBinding, output.m_DynamicValues, *set.m_AvatarMemory,
                                                         *output.m_SkeletonPoseAffine);
    if (set.m_AvatarBindingConstant != nullptr)
        NorvoEngine::Animation::SetExposedSkeletonTransforms(*generic, *output.m_SkeletonPoseAffine, *set.m_AvatarBindingConstant);
    // Set last, so the flag is raised only once the pose is complete. PrepareFirstPass lowers it
    // again before the next evaluation.
    set.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
}

void WriteJob(void* userData)
{
    AnimatorUpdatePipeline::WriteStep(*static_cast<Animator*>(userData));
}

// One group of jobs over the still-initialised animators, waited for at once
// so no job outlives a main-thread step that may free an animator.
void RunJobGroup(const AnimatorList& animators, JobFunc function)
{
    // The list size picks the storage: 248 animators still fit the stack array, 249 move to the
    // temporary heap array. The size of the list is an upper bound, as animators that are no
    // longer ready get no job.
    Job stackJobs[kStackJobCount];
    dynamic_array<Job> heapJobs(kMemTempAlloc);
    Job* jobs = stackJobs;
    if (animators.size() > size_t(kStackJobCount))
    {
        heapJobs.resize_uninitialized(animators.size());
        jobs = heapJobs.data();
    }
    // Jobs are packed without gaps, so count can end up below the list size. With five listed and
    // two cleared by callbacks, three jobs are run.
    int count = 0;
    for (const AnimatorRef& ref : animators)
    {
        if (Animator* animator = Ready(ref))
            jobs[count++] = Job{function, animator};
    }
    if (count == 0)
        return;
    // An installed runner takes the place of the job system for the group. The records live in
    // this function's frame, so a runner must not use them after it returns.
    if (const AnimatorUpdatePipeline::JobGroupRunner runner = gJobGroupRunnerHook.Get())
    {
        runner(jobs, count);
        return;
    }
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs, count, kHighJobPriority);
    // The wait also keeps the job records valid, since they go away when this function returns.
    SyncFence(fence);
}

// Outside a playing world an animator in unscaled mode falls back to the frame's delta.
bool IsUnscaled(const Animator& animator)
{
    return animator.GetUpdateMode() == Animator::kAnimatorUpdateModeUnscaled && IsWorldPlaying();
}

// Refreshes the speed in the controller's input, and does nothing for an animator that has no
// controller input.
void CopySpeed(Animator& animator)
{
    if (kinetra::animation::ControllerInput* input = animator.GetControllerInput())
        input->m_Speed = animator.GetSpeed();
}

// Creates the animator's data when missing; false when it still cannot play.
bool EnsureInitialized(Animator& animator)
{
    if (!animator.IsInitialized())
        animator.CreateObject();
    // Runs on each call, not only after creation, so a speed changed between updates reaches the
    // controller input before evaluation.
    CopySpeed(animator);
    return animator.IsInitialized();
}

// Sets the three switches that IKStep and WriteStep read. They are set on the main thread between
// job groups, so no job of the batch is reading them at that moment.
void SetPassFlags(kinetra::animation::AvatarWorkspace& workspace, bool hints, bool ik, bool write)
{
    workspace.m_ComputeHints = hints;
    workspace.m_IKPassPending = ik;
    workspace.m_WritePending = write;
}

// The two time steps of one update. With frame 0 and unscaled 0.016, as when game time is stopped,
// a normal animator stands still while an unscaled one in a playing world advances by 0.016.
struct FrameDeltas
{
    float frame;
    float unscaled;
    float For(const Animator& animator) const { return IsUnscaled(animator) ? unscaled : frame; }
};

// Works in two loops: the first chooses the animators and appends them to listed, the second sets
// up the time step and, where needed, advances the controller. Nothing is evaluated here;
// RunFirstPass does that with the same list.
void PrepareFirstPass(const DirectorJobArray& jobs, bool manual, const FrameDeltas& deltas, AnimatorList& listed)
{
    PROFILER_AUTO(gPrepareFirstPassMarker);
    for (const DirectorJob& job : jobs)
    {
        // Unlike the second pass, this one also needs a playable. An animator without one is not
        // evaluated but can still be written by RunSecondPass.
        if (job.playable == nullptr || job.player == nullptr)
            continue;
        Animator& animator = *static_cast<Animator*>(job.player);
        AnimationPlayable* root = static_cast<AnimationPlayable*>(job.playable);
        // A script-played graph replaces the controller.
        if (root != animator.GetBoundPlayable())
            animator.SetPlayable(root);
        // The playable is bound before this test, so a disabled animator still takes over its new
        // graph. A manual update plays disabled animators too.
        if (!manual && !animator.GetEnabled())
            continue;
        if (!EnsureInitialized(animator))
            continue;
        const kinetra::animation::AvatarMemory* memory = animator.GetAvatarDataSet().m_AvatarMemory;
        // An unseen animator in this mode is still listed while its first evaluation is pending,
        // so it gets a pose once. The second pass clears that flag after a frame with a non-zero
        // delta, and from then on the animator is skipped until it becomes visible.
        if (animator.GetCullingMode() == Animator::kAnimatorCullSkipUpdate && !memory->m_FirstEval && !animator.IsVisible())
            continue;
        listed.push_back(RefTo(animator));
    }

    for (const AnimatorRef& ref : listed)
    {
        Animator* animator = ref.animator;
        Animator::AvatarDataSet& set = animator->GetAvatarDataSet();
        const float delta = deltas.For(*animator);
        // Automatic playback moves the recording's cursor forward by the delta instead of feeding
        // it to the avatar. With the cursor at 1.50 and a delta of 0.02, playback is set to 1.52.
        if (animator->IsAutoPlayingBack())
            animator->SetPlaybackTimeInternal(delta + animator->GetAvatarPlayback().CursorTime());
        else
            set.m_AvatarInput->m_DeltaTime = delta;
        // Recording may rebuild the data sets.
        if (!animator->IsInitialized())
            continue;
        // While playing back, the recorded state supplies the time, so the avatar input gets only
        // what the playback step left over. The data set is fetched again because the one read
        // above may have been replaced.
        if (animator->IsPlayingBack())
            animator->GetAvatarDataSet().m_AvatarInput->m_DeltaTime = animator->TakePlaybackTimeRemainder();
        kinetra::animation::AvatarInput& input = *animator->GetAvatarDataSet().m_AvatarInput;
        input.m_LinearVelocityBlending = animator->GetLinearVelocityBlending();
        JobFence& poseFence = animator->GetSkeletonPoseFence();
        // Work behind this fence has to finish before the ready flag is lowered and the pose is
        // computed anew.
        SyncFence(poseFence);
        animator->GetAvatarDataSet().m_AvatarMemory->m_SkeletonPoseOutputReady = false;

        // The director's prepare pass advanced the state machines, except
        // in a manual update and while playing back.
        AnimatorControllerPlayable* controller = animator->GetControllerPlayable();
        // Only these two cases step the controller here. Doing it in a normal update as well would
        // advance the state machines twice in one frame.
        if ((manual || animator->IsPlayingBack()) && controller != nullptr)
        {
            kinetra::animation::ControllerMemory* controllerMemory = controller->GetMemory().m_ControllerMemory;
            // A controller that has already been evaluated is marked as on its first evaluation
            // again when time moves or the animator is disabled. A zero delta on an enabled
            // animator leaves the flag as it is.
            if (controllerMemory != nullptr && controllerMemory->m_FirstEval == 0 &&
                (input.m_DeltaTime != 0.0f || std::isnan(input.m_DeltaTime) || !animator->GetEnabled()))
                controllerMemory->m_FirstEval = 1;
            controller->UpdateGraph(input.m_DeltaTime);
            // Comes after the graph update, so the allocation sees the playables as that update
            // left them.
            controller->AnimationPlayableAllocateRecursive(animator->GetEvaluationConstant());
        }
    }
}

// Runs in three rounds over the whole list: evaluation jobs, then events and behaviours, then the
// move callback. No callback starts before the jobs of the batch are finished, and no move
// callback before the events and behaviours of the batch have fired.
void RunFirstPass(const AnimatorList& listed)
{
    {
        PROFILER_AUTO(gProcessAnimationsJobMarker);
        RunJobGroup(listed, &ProcessAnimationsJob);
    }
    {
        PROFILER_AUTO(gFireEventsAndBehavioursMarker);
        DeferredDestructionScope deferred;
        for (const AnimatorRef& ref : listed)
        {
            if (Animator* animator = Ready(ref))
                AnimatorUpdatePipeline::FireAnimationEvents(*animator);
            // Looked up again because an event receiver just above may have cleared or destroyed
            // this animator.
            if (Animator* animator = Ready(ref))
                animator->FireBehaviours(kinetra::statemachine::kStateEnter | kinetra::statemachine::kStateExit |
                                         kinetra::statemachine::kStateUpdate);
        }
    }
    {
        PROFILER_AUTO(gBatchedApplyOnAnimatorMoveMarker);
        for (const AnimatorRef& ref : listed)
        {
            Animator* animator = Ready(ref);
            if (animator == nullptr)
                continue;
            // Follows the behaviours, and unlike them runs without the deferred destruction scope.
            // The animator can therefore be gone on return, which the next test catches.
            animator->ApplyOnAnimatorMove();
            if (Live(ref) == nullptr)
                continue;
            // The move callback may have rebuilt the cache: walk a copy.
            const std::vector<AnimatorControllerPlayable*> cache = animator->GetControllerPlayableCache();
            for (AnimatorControllerPlayable* playable : cache)
                playable->ClearFirstEvaluationFlag();
        }
    }
}

// The players of the jobs, one for each, to see later which are still there.
AnimatorList PlayersOf(const DirectorJobArray& jobs)
{
    AnimatorList players(kMemTempAlloc);
    players.reserve(jobs.size());
    // A job without a player still gets an entry, with a null pointer, so that index i means the
    // same job in both arrays.
    for (const DirectorJob& job : jobs)
        players.push_back(job.player != nullptr ? RefTo(*static_cast<Animator*>(job.player)) : AnimatorRef{nullptr, 0});
    return players;
}

// Expects players to come from PlayersOf on the same, unchanged jobs, as the two are matched by
// index. Jobs without a player are dropped, and the order of the rest is kept.
DirectorJobArray JobsOfLivePlayers(const DirectorJobArray& jobs, const AnimatorList& players)
{
    DirectorJobArray live(kMemTempAlloc);
    for (size_t i = 0; i < jobs.size(); ++i)
        if (players[i].animator != nullptr && Live(players[i]) != nullptr)
            live.push_back(jobs[i]);
    return live;
}

// For human animators the order is retarget, IK and write, then callback, IK and write again for
// each layer. Other animators skip all that and are written once, in the last job group.
// Properties, the own transform and recording follow on the main thread.
void RunSecondPass(const DirectorJobArray& jobs, bool manual, const FrameDeltas& deltas)
{
    AnimatorList written(kMemTempAlloc);
    AnimatorList humans(kMemTempAlloc);
    written.reserve(jobs.size());
    humans.reserve(jobs.size());
    // The highest layer count among the animators to be written. With controllers of one and three
    // layers the loop below runs for layers 0, 1 and 2, and the smaller one has no work in the
    // last two.
    int layerCount = 0;
    {
        PROFILER_AUTO(gPrepareSecondPassMarker);
        for (const DirectorJob& job : jobs)
        {
            if (job.player == nullptr)
                continue;
            Animator& animator = *static_cast<Animator*>(job.player);
            if (!manual && !animator.GetEnabled())
                continue;
            if (!EnsureInitialized(animator))
                continue;
            if (!animator.IsVisible())
            {
                // The first evaluation is spent even unseen, so a culled
                // animator that skips updates freezes after it.
                if (deltas.frame != 0.0f)
                    animator.GetAvatarDataSet().m_AvatarMemory->m_FirstEval = false;
                continue;
            }
            // Order matters little here, but an unseen animator never gets this far: it is neither
            // written nor recorded this frame.
            written.push_back(RefTo(animator));
            for (AnimatorControllerPlayable* playable : animator.GetControllerPlayableCache())
                layerCount = std::max(layerCount, playable->GetLayerCount());
            kinetra::animation::AvatarWorkspace& workspace = *animator.GetAvatarDataSet().m_AvatarWorkspace;
            if (animator.IsHuman())
            {
                humans.push_back(RefTo(animator));
                // Only this first solve asks for hints. The layer loop passes false for them.
                SetPassFlags(workspace, true, true, true);
            }
            else
                SetPassFlags(workspace, false, false, true);
        }
    }

    if (!humans.empty())
    {
        {
            PROFILER_AUTO(gRetargeterJobMarker);
            RunJobGroup(humans, &RetargeterJob);
        }
        {
            PROFILER_AUTO(gIKJobMarker);
            RunJobGroup(humans, &IKJob);
        }
        {
            PROFILER_AUTO(gWriteJobMarker);
            // Writes the retargeted pose before the layer loop, so the first IK callbacks run with
            // transforms that already hold this frame's pose.
            RunJobGroup(humans, &WriteJob);
        }
    }

    for (int layer = 0; layer < layerCount; ++layer)
    {
        for (const AnimatorRef& ref : humans)
        {
            Animator* animator = Ready(ref);
            if (animator == nullptr)
                continue;
            // Asked afresh for each layer, since a callback on an earlier layer may have changed
            // the animator's controllers.
            const bool needsIK = AnimatorUpdatePipeline::NeedsIKOnLayer(*animator, layer);
            if (needsIK)
                AnimatorUpdatePipeline::ApplyOnAnimatorIK(*animator, layer);
            // The callback may have cleared or destroyed the animator.
            if (Ready(ref) == nullptr)
                continue;
            // Set after the callback, as that may have rebuilt the workspace. With both flags
            // false the two job groups below return at once for this animator, and its earlier
            // pose stands.
            SetPassFlags(*animator->GetAvatarDataSet().m_AvatarWorkspace, false, needsIK, needsIK);
        }
        if (humans.empty())
            continue;
        {
            PROFILER_AUTO(gIKJobMarker);
            // One group per layer for the whole batch: the callbacks of a layer run first, then
            // their goals are solved together. The next layer's callbacks start from the written
            // result.
            RunJobGroup(humans, &IKJob);
        }
        {
            PROFILER_AUTO(gWriteJobMarker);
            RunJobGroup(humans, &WriteJob);
        }
    }

    if (!written.empty())
    {
        PROFILER_AUTO(gWriteJobMarker);
        // Writes the non-human animators. The human ones are in this list too, but their own write
        // groups have cleared the pending flag, so their jobs return without writing again.
        RunJobGroup(written, &WriteJob);
    }

    PROFILER_AUTO(gDirtySceneObjectsMarker);
    // Stays in force to the end of the function, across the property writes, the transform
    // notifications and the recording.
    DeferredDestructionScope deferred;
    for (const AnimatorRef& ref : written)
    {
        Animator* animator = Ready(ref);
        Norvo::GameObject* gameObject = animator != nullptr ? animator->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->IsActive())
            continue;
        {
            // These references live in their own block because the float write can make them
            // stale. The code after it checks the animator and fetches them again.
            const Animator::AvatarDataSet& set = animator->GetAvatarDataSet();
            const NorvoEngine::Animation::AnimatorGenericBindingConstant& generic = *animator->GetBindingsDataSet().m_GenericBindingConstant;
            NorvoEngine::Animation::SetGenericFloatPropertyValues(generic, *set.m_AvatarOutput->m_DynamicValues);
        }
        // A property write may have cleared or destroyed the animator.
        if (Ready(ref) == nullptr)
            continue;
        const Animator::AvatarDataSet& set = animator->GetAvatarDataSet();
        const NorvoEngine::Animation::AnimatorGenericBindingConstant& generic = *animator->GetBindingsDataSet().m_GenericBindingConstant;
        NorvoEngine::Animation::SetGenericPPtrPropertyValues(generic, *set.m_AvatarOutput->m_DynamicValues);
        if (Ready(ref) == nullptr || animator->GetGameObjectPtr() == nullptr)
            continue;
        // The own transform is handled on the main thread in both forms. The transform job was
        // told to leave it out, and the flattened skeleton still owes its change notifications.
        Transform* own = animator->GetGameObjectPtr()->GetTransformPtr();
        if (own != nullptr)
        {
            const Animator::AvatarDataSet& current = animator->GetAvatarDataSet();
            if (animator->GetHasTransformHierarchy())
                NorvoEngine::Animation::SetTransformPropertyApplyMainThread(*own, animator->GetBindingsDataSet().m_GenericBindingConstant,
                                                                            current.m_AvatarBindingConstant);
            else if (current.m_AvatarConstant != nullptr)
                NorvoEngine::Animation::SetFlattenedSkeletonTransformsMainThread(*own, current.m_AvatarBindingConstant);
        }
        // Checked again because the transform step may have reached other code, and recording
        // reads the animator's data.
        if (Ready(ref) == nullptr)
            continue;
        // Record takes the frame's delta and applies the speed itself.
        animator->Record(deltas.For(*animator));
        // A frame that did not advance keeps the first evaluation pending.
        if (deltas.frame != 0.0f)
            animator->GetAvatarDataSet().m_AvatarMemory->m_FirstEval = false;
    }
}
} // namespace

// The constant initialiser makes the slot usable before any dynamic initialisation runs. While it
// yields null, RunJobGroup uses the job system.
constinit HookSlot<AnimatorUpdatePipeline::JobGroupRunner> gJobGroupRunnerHook;

// Evaluates and fires callbacks without writing the scene, leaving the results in the animators
// for SecondPass.
void AnimatorUpdatePipeline::FirstPass(const DirectorJobArray& jobs)
{
    UpdateAvatars(jobs, true, false, false);
}

// Works on what FirstPass left in each animator's data. It takes the jobs as given, so their
// players must still exist.
void AnimatorUpdatePipeline::SecondPass(const DirectorJobArray& jobs)
{
    UpdateAvatars(jobs, false, true, false);
}

// Common entry for the separate passes and for a manual update. The manual flag includes disabled
// animators and makes the first pass step the controllers itself.
void AnimatorUpdatePipeline::UpdateAvatars(const DirectorJobArray& jobs, bool firstPass, bool secondPass, bool manual)
{
    PROFILER_AUTO(gUpdateMarker);
    // Both deltas are fixed once, so the animators of the batch share them even if callbacks take
    // long. Without a time manager the unscaled one stays 0.
    FrameDeltas deltas{FrameDelta(jobs), 0.0f};
    if (TimeManager* time = GetTimeManagerPtr())
        deltas.unscaled = float(time->GetRealtimeDelta());
    if (!firstPass)
    {
        if (secondPass)
            RunSecondPass(jobs, manual, deltas);
        return;
    }
    // The first pass's callbacks may destroy players outright: the second
    // pass then walks only the jobs whose players are still there.
    const AnimatorList players = secondPass ? PlayersOf(jobs) : AnimatorList(kMemTempAlloc);
    // Private to the first pass. The second pass chooses again from the jobs, because visibility
    // and not the culling mode decides there.
    AnimatorList listed(kMemTempAlloc);
    listed.reserve(jobs.size());
    PrepareFirstPass(jobs, manual, deltas, listed);
    RunFirstPass(listed);
    if (secondPass)
        RunSecondPass(JobsOfLivePlayers(jobs, players), manual, deltas);
}

// Reads only the first job's controller, so the jobs of one batch are expected to share their
// frame. With times 10.50 and 10.52 the result is 0.02; an empty batch or a null controller gives
// 0. The difference is taken before the cast to float.
float AnimatorUpdatePipeline::FrameDelta(const DirectorJobArray& jobs)
{
    if (jobs.empty() || jobs[0].controller == nullptr)
        return 0.0f;
    const FrameData& frame = jobs[0].controller->GetFrameData();
    return float(frame.m_Time - frame.m_LastTime);
}

// Advances one animator outside the director by building a batch of a single job around a local
// controller. Both passes run before it returns, so the pose is written and the callbacks have
// fired by then.
void AnimatorUpdatePipeline::UpdateWithDelta(Animator& animator, float delta)
{
    EnsureInitialized(animator);
    PlayableController controller;
    // Ticking gives the local controller the time step that FrameDelta later reads back from its
    // frame data.
    controller.Tick(delta);
    DirectorJobArray jobs(kMemTempAlloc);
    DirectorJob job;
    job.controller = &controller;
    job.player = &animator;
    job.port = 0;
    // Read after the initialisation above, which may have created the playable. If there is none,
    // the first pass skips the job.
    job.playable = animator.GetBoundPlayable();
    jobs.push_back(job);
    UpdateAvatars(jobs, true, true, true);
}

// Runs on a job thread and fills the animator's output: first the playable graph, then the root
// motion and avatar steps that build on its values.
void AnimatorUpdatePipeline::ProcessAnimationsStep(Animator& animator)
{
    PROFILER_AUTO(gProcessAnimationsMarker);
    // Comes first because the early return below skips the root motion step, and last frame's
    // motion must not remain.
    animator.ResetRootMotionValues();
    Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
    const Animator::BindingsDataSet& bindings = animator.GetBindingsDataSet();
    kinetra::animation::AvatarInput& input = *set.m_AvatarInput;
    const kinetra::animation::ControllerWorkspace* controllerWorkspace = animator.GetControllerWorkspace();
    input.m_IKOnFeet = controllerWorkspace != nullptr && controllerWorkspace->m_IKOnFeet;

    // The controller's playable is evaluated if there is one, otherwise whatever graph is bound.
    // With neither, the graph part is skipped and the output buffers are used as they are.
    AnimationPlayable* root = animator.GetControllerPlayable();
    if (root == nullptr)
        root = animator.GetBoundPlayable();
    kinetra::animation::AvatarOutput& output = *set.m_AvatarOutput;
    if (root != nullptr)
    {
        // Built once and only read afterwards, so parallel jobs can share it. The language makes
        // the first initialisation thread-safe.
        static const kinetra::human::HumanPoseMask kFullBody = kinetra::human::FullBodyMask();
        AnimationPlayableEvaluationInput evaluationInput;
        evaluationInput.avatarInput = &input;
        evaluationInput.additive = false;
        evaluationInput.humanPoseMask = &kFullBody;
        evaluationInput.currentValues = nullptr;
        // The state holds pointers into the animator's own output, so the graph writes its results
        // in place and nothing is copied back.
        kinetra::animation::AnimationNodeState state;
        state.m_NodeValues = output.m_DynamicValues;
        state.m_NodeValuesMask = output.m_DynamicValuesMask;
        state.m_MotionOutput = output.m_MotionOutput;
        state.m_HumanPose = output.m_HumanPose;
        // The separate base layer pose is collected only when layers do not affect the mass
        // centre. RetargetStep tests the same input.
        state.m_BaseLayerHumanPose = input.m_LayersAffectMassCenter ? nullptr : output.m_BaseLayerHumanPose;
        AnimationPlayableEvaluationOutput evaluationOutput;
        evaluationOutput.nodeState = &state;
        const AnimationPlayableEvaluationConstant& constant = animator.GetEvaluationConstant();
        root->PreProcessAnimation(constant, nullptr);
        // Begin and End have to bracket ProcessAnimation with the same input and output.
        // PreProcessAnimation comes before the pair.
        AnimationPlayableEvaluateBegin(constant, evaluationInput, evaluationOutput);
        root->ProcessAnimation(constant, evaluationInput, evaluationOutput);
        AnimationPlayableEvaluateEnd(constant, evaluationInput, evaluationOutput);
    }

    kinetra::animation::EvaluateAvatarDX(bindings.m_GenericBindingConstant->controllerBinding, &input, set.m_AvatarMemory, set.m_AvatarWorkspace,
                                         &output);
    const bool human = kinetra::animation::AvatarIsHuman(set.m_AvatarConstant);
    // Without a human avatar or root motion there is no body movement to work out, so the root
    // motion values stay as reset above.
    if (!human && !animator.GetEvaluationConstant().hasRootMotion)
        return;
    animator.ComputeRootMotionValues();
    kinetra::animation::EvaluateAvatarX(set.m_AvatarConstant, &input, &output, set.m_AvatarMemory, set.m_AvatarWorkspace);
    if (human)
        animator.ComputeTargetAndPivot();
}

void AnimatorUpdatePipeline::RetargetStep(Animator& animator)
{
    PROFILER_AUTO(gEvaluateRetargeterMarker);
    Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
    // Full body is the default. It is dropped only when layers do not affect the mass centre and
    // the controller does not have exactly one layer: one layer gives true, three give false.
    bool fullBody = true;
    const kinetra::animation::ControllerConstant* controller = animator.GetControllerConstant();
    if (!set.m_AvatarInput->m_LayersAffectMassCenter && animator.HasAnimatorController() && controller != nullptr)
        fullBody = controller->m_LayerCount == 1;
    kinetra::animation::EvaluateAvatarRetarget(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory, set.m_AvatarWorkspace,
                                               fullBody);
}

void AnimatorUpdatePipeline::IKStep(Animator& animator)
{
    Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
    // The flag is read but not cleared here. SetPassFlags replaces it before the next group, so
    // without that call a second run would solve again.
    if (!set.m_AvatarWorkspace->m_IKPassPending)
        return;
    PROFILER_AUTO(gEvaluateIKMarker);
    kinetra::animation::EvaluateAvatarIK(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory, set.m_AvatarWorkspace,
                                         set.m_AvatarWorkspace->m_ComputeHints);
    // Closes the evaluation after each solve, so a write job that follows finds a finished pose.
    kinetra::animation::EvaluateAvatarEnd(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory, set.m_AvatarWorkspace);
}

void AnimatorUpdatePipeline::WriteStep(Animator& animator)
{
    Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
    if (!set.m_AvatarWorkspace->m_WritePending)
        return;
    PROFILER_AUTO(gWriteAnimatedValuesMarker);
    // Cleared before writing, so a later write group in the same pass skips this animator unless
    // SetPassFlags asks again.
    set.m_AvatarWorkspace->m_WritePending = false;
    if (!animator.GetHasTransformHierarchy())
    {
        WriteFlattenedSkeleton(animator);
        return;
    }
    // With a real transform hierarchy, the human bones are written first and the generic transform
    // values after them.
    const kinetra::animation::AvatarOutput& output = *set.m_AvatarOutput;
    if (animator.IsHuman() && set.m_AvatarBindingConstant != nullptr && output.m_SkeletonPoseTRS != nullptr)
        NorvoEngine::Animation::SetHumanTransformPropertyValues(*set.m_AvatarBindingConstant, *output.m_SkeletonPoseTRS, true);
    // The own transform's channels are left to the main thread, after root motion.
    Transform* own = animator.GetGameObjectPtr() != nullptr ? animator.GetGameObjectPtr()->GetTransformPtr() : nullptr;
    NorvoEngine::Animation::SetGenericTransformPropertyValues(*animator.GetBindingsDataSet().m_GenericBindingConstant, *output.m_DynamicValues, own);
}

void AnimatorUpdatePipeline::FireAnimationEvents(Animator& animator)
{
    PROFILER_AUTO(gFireAnimationEventsMarker);
    // A reference to the animator's own list, so it must not be touched once the animator is
    // destroyed. The early return in the loop keeps to that.
    std::vector<AnimationClipEventInfo>& events = animator.GetAnimationEvents();
    if (animator.GetFireEvents() && animator.GetBoundPlayable() != nullptr)
    {
        // A receiver may add events; walk what this step prepared.
        std::vector<AnimationClipEventInfo> pending;
        // Leaves the animator's list empty while receivers run. Whatever they add lands there and
        // not in the vector being walked.
        pending.swap(events);
        // Captured before the first receiver runs, while the id can still be read.
        const AnimatorRef self = RefTo(animator);
        for (AnimationClipEventInfo& info : pending)
        {
            // A receiver may have destroyed the animator: stop touching it.
            if (Live(self) == nullptr)
                return;
            if (!animator.IsInitialized() || info.clip == nullptr)
                continue;
            // Built in a local for each event, so the receiver gets the clip's id and weight
            // without access to the animator's list.
            AnimatorClipInfo clipInfo;
            clipInfo.m_ClipInstanceID = info.clipInstanceID;
            clipInfo.m_Weight = info.weight;
            info.clip->FireAnimationEvents(info.previousTime, info.time, animator, &info.stateInfo, &clipInfo, std::signbit(info.speed));
        }
    }
    // Drops the events also when firing is off or nothing is bound, so they cannot pile up into a
    // later frame. Swapping with an empty vector also gives the storage away, which clear would
    // not.
    std::vector<AnimationClipEventInfo>().swap(events);
}

// True as soon as one of the animator's controllers has the IK pass enabled on this layer. The
// layer may lie beyond a controller's count, because the caller loops to the highest count in the
// batch.
bool AnimatorUpdatePipeline::NeedsIKOnLayer(Animator& animator, int layer)
{
    for (AnimatorControllerPlayable* playable : animator.GetControllerPlayableCache())
    {
        if (!animator.IsInitialized())
            return false;
        if (!playable->IsInitialized())
            continue;
        const kinetra::animation::ControllerConstant* constant = playable->GetMemory().m_ControllerConstant;
        // The range test guards the array access that follows it: with two layers, index 2 fails
        // there and the array is not read.
        if (constant != nullptr && std::uint32_t(layer) < constant->m_LayerCount && constant->m_LayerArray[layer]->m_IKPass)
            return true;
    }
    return false;
}

// Calls the game object's IK receivers first and the state behaviours second, with the IK state
// flag raised around both. The goals they set are solved by the next IK job group.
void AnimatorUpdatePipeline::ApplyOnAnimatorIK(Animator& animator, int layer)
{
    const AnimatorRef self = RefTo(animator);
    animator.SetStateFlag(Animator::kInIKPass, true);
    Norvo::GameObject* gameObject = animator.GetGameObjectPtr();
    // Objects that do not declare support for the message are not sent it, but their state
    // behaviours still run.
    if (gameObject != nullptr && (gameObject->GetSupportedMessages() & Norvo::kSupportsAnimatorIK) != 0)
    {
        MessageData data;
        data.SetData(layer, kMessageParamInt);
        gameObject->SendMessageAny(kAnimatorIK, data);
        // The callback itself runs with immediate destruction allowed.
        if (Live(self) == nullptr)
            return;
    }
    {
        DeferredDestructionScope deferred;
        animator.FireBehaviours(kinetra::statemachine::kStateIK);
    }
    // Reached only while the animator still exists. The return above skips it because lowering the
    // flag would write into a destroyed object.
    animator.SetStateFlag(Animator::kInIKPass, false);
}
