/*
 * Builds a scene whose root carries an Animator, supplies controllers for it that have gone
 * through their stored form, and makes the jobs that step it by hand. The constructor makes the
 * hip, two clips and the animator. Load writes a controller constant to bytes and reads it back as
 * an asset; TestController and TriggerController both go through it with their own constants. The
 * animator and the assets are remembered by instance ID, which the destructor uses to take down
 * what is still alive.
 */
#include "Runtime/Animation/Tests/AnimatorFixture.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

namespace animatortest
{
// The animator must already have a playable controller, since the pointer is dereferenced here;
// the bound playable is passed on as it is.
DirectorJob ClockedJob(Animator& animator, float delta)
{
    return ClockedJob(animator, *animator.GetPlayableController(), animator.GetBoundPlayable(), delta);
}

DirectorJob ClockedJob(Animator& animator, PlayableController& controller, Playable* root, float delta)
{
    // The clock is ticked before the prepare, so the state machines advance by this delta rather
    // than by that of an earlier call.
    controller.Tick(delta);
    // The director's prepare walk advances the state machines first.
    std::uint64_t topologyHash = 0;
    controller.PrepareFrame(root, topologyHash);
    DirectorJob job;
    job.controller = &controller;
    job.player = &animator;
    job.playable = root;
    return job;
}

kinetra::animation::ControllerConstant* OneLayerControllerConstant(kinetra::statemachine::StateConstant** states, std::uint32_t stateCount,
                                                                   kinetra::ValueArrayConstant* values, kinetra::ValueArray* defaults,
                                                                   std::uint32_t layerBinding, kinetra::memory::Allocator& alloc)
{
    using namespace kinetra;
    // Machine, layer and controller are all made with alloc, so the returned constant must not be
    // used after alloc is gone.
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(states, stateCount, 0, nullptr, 0, nullptr, 0, 1, alloc);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, alloc);
    layer->m_Binding = layerBinding;
    return animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, alloc);
}

// Holds the allocator that its constant is built in, so the whole two-state graph goes away when
// this object is deleted.
struct AnimatorFixture::TriggerConstant
{
    TriggerConstant() : allocator(4096)
    {
        using namespace kinetra;
        const std::uint32_t types[1] = {kValueTrigger};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
        // The condition below refers to the value by this ID, so both have to use kRunTrigger or
        // the trigger would not start the transition.
        values->m_ValueArray[0].m_ID = kRunTrigger;
        ValueArray* defaults = CreateValueArray(values, allocator);
        statemachine::ConditionConstant* go = statemachine::CreateConditionConstant(statemachine::kConditionIf, kRunTrigger, 0.0f, allocator);
        statemachine::TransitionConstant* toRun = statemachine::CreateTransitionConstant(
            &go, 1, 1, 0.5f, 0.0f, 0.0f, false, true, statemachine::kInterruptionNone, true, false, 0x7301u, 0x7301u, 0, allocator);
        // The leaves hold clip indices: 0 and 1 pick walk and run from Load's default list, so
        // these numbers and the order of that list must agree.
        animation::BlendTreeConstant* walkTree = animation::CreateBlendTreeConstant(0u, allocator);
        animation::BlendTreeConstant* runTree = animation::CreateBlendTreeConstant(1u, allocator);
        // State 0 is the one entered, so Walk comes first. It alone has a transition, to Run at
        // index 1; Run has none, so no transition leads back.
        statemachine::StateConstant* states[2] = {
            statemachine::CreateStateConstant(&toRun, 1, 1.0f, 0, true, true, false, 0, 0.0f, 0, &walkTree, 1, kWalkState, kWalkState,
                                              kWalkState, 0, true, allocator),
            statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &runTree, 1, kRunState, kRunState,
                                              kRunState, 0, false, allocator)};
        constant = OneLayerControllerConstant(states, 2, values, defaults, kMoveLayer, allocator);
    }

    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

// A binding cache that already exists is left alone, both here and in the destructor; only one
// made here is cleaned up there. The playing flag is saved so that a test may change it.
AnimatorFixture::AnimatorFixture()
    : m_OwnsBindingCache(NorvoEngine::Animation::GetGenericAnimationBindingCache() == nullptr), m_WasWorldPlaying(IsWorldPlaying())
{
    if (m_OwnsBindingCache)
        NorvoEngine::Animation::InitializeGenericAnimationBindingCache(nullptr);
    hip = &Add("Hip");
    walk = Clip("walk", {TransformKey("Hip", 1)}, 3);
    // The last argument counts float curves, not bindings: walk has one binding of three
    // components, which makes 3, and run has two, which makes 6.
    run = Clip("run", {TransformKey("Hip", 1), TransformKey("Hip", 3)}, 6);
    animator = static_cast<Animator*>(AddComponent(GameObjectOf(*root), "Animator", nullptr));
    m_AnimatorID = animator->GetInstanceID();
}

// The animator goes before the controllers it may be playing. The base destructor runs after this
// body, so the clips and game objects are still there while the assets are destroyed.
AnimatorFixture::~AnimatorFixture()
{
    SetIsWorldPlaying(m_WasWorldPlaying);
    if (Object* object = Object::IDToPointer(m_AnimatorID))
        DestroyObjectHighLevel(object, true);
    // Newest first, so an override controller goes before the controller it was made from. IDs
    // that no longer resolve, because a test destroyed the asset itself, are skipped.
    for (std::size_t i = m_Assets.size(); i-- > 0;)
        if (Object* object = Object::IDToPointer(m_Assets[i]))
            DestroyObjectHighLevel(object, true);
    delete m_TriggerConstant;
    if (m_OwnsBindingCache)
        NorvoEngine::Animation::CleanupGenericAnimationBindingCache(nullptr);
}

AnimatorController& AnimatorFixture::Load(kinetra::animation::ControllerConstant* constant, const controllertest::TOSEntries& names,
                                          const std::vector<AnimationClip*>& clips)
{
    controllertest::ControllerAssetLists lists;
    lists.tos = names;
    // The position in this list is the clip index used by the blend tree leaves. An empty clips
    // argument gives walk as 0 and run as 1.
    for (AnimationClip* clip : clips.empty() ? std::vector<AnimationClip*>{walk, run} : clips)
        lists.clips.push_back(clip->GetInstanceID());
    AnimatorController* controller = NewTestObject<AnimatorController>(false);
    // Recorded before the read, so the destructor finds the asset however far the loading gets.
    m_Assets.push_back(controller->GetInstanceID());
    controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "Moves", 4096, constant, lists), false);
    controller->AwakeFromLoad(kAwakeLoadedFromFile);
    return *controller;
}

AnimatorController& AnimatorFixture::TestController()
{
    return Load(m_TestConstant.constant, controllertest::TestControllerNames());
}

AnimatorController& AnimatorFixture::TriggerController()
{
    // The constant is built on the first call and kept, while each call still loads a new
    // controller from it.
    if (m_TriggerConstant == nullptr)
        m_TriggerConstant = new TriggerConstant();
    // The trigger and the state are both named "Run" but have different IDs, 0x7001 and 0x7102, so
    // the table needs an entry for each.
    return Load(m_TriggerConstant->constant, {{kRunTrigger, "Run"}, {kWalkState, "Walk"}, {kRunState, "Run"}, {kMoveLayer, "Move"}});
}

AnimatorOverrideController& AnimatorFixture::Override(AnimatorController& controller)
{
    AnimatorOverrideController* over = NewTestObject<AnimatorOverrideController>(false);
    m_Assets.push_back(over->GetInstanceID());
    over->SetAnimatorController(PPtr<RuntimeAnimatorController>(&controller));
    over->AwakeFromLoad(kAwakeLoadedFromFile);
    return *over;
}

std::set<DirectorStage> AnimatorFixture::StagesOf(const Animator& animator)
{
    // Stopped graphs leave the stages at the next stage run.
    GetDirectorManager().StopPlayableControllersScheduledForRemoval();
    // An animator with several jobs in one stage counts once, and one registered nowhere gives an
    // empty set.
    std::set<DirectorStage> stages;
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        for (const ProcessFrameJobGroup& group : GetDirectorManager().GetProcessFrameJobGroups(DirectorStage(stage)))
            for (const DirectorJob& job : group.jobs)
                if (job.player == &animator)
                    stages.insert(DirectorStage(stage));
    return stages;
}
} // namespace animatortest
