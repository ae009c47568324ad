/*
 * Connects an avatar, an animator controller or script-built playable graph, and the scene
 * transforms into one evaluable animation setup. CreateObject builds in a fixed order: avatar
 * data, then the bindings between clips and properties, then the playable memory. ClearObject
 * takes this down again, and asset changes or deactivation go through it. A rebuild then happens
 * on demand, from Prepare or the topology pass, when IsInitialized reports that a part is absent.
 * m_BoundPlayable is what gets evaluated: either the animator's own m_ControllerPlayable or the
 * root of a script's graph. Evaluation reads m_EvaluationConstant, which borrows pointers from the
 * avatar and binding data and so must be refreshed whenever those are replaced.
 */
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatedValueWriting.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AnimatorSampleHook.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/AnimatorVisibilityCulling.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/ClipMuscleAdditivePose.h"
#include "Runtime/Animation/Director/AnimationClipPlayable.h"
#include "Runtime/Animation/Director/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <algorithm>
#include <cstring>

namespace
{
ProfilerInformation gAnimatorInitializeMarker("Animator.Initialize", kGroupAnimation, false);
ProfilerInformation gSetupAvatarDataSetMarker("Animator.SetupAvatarDataSet", kGroupAnimation, false);
ProfilerInformation gSetupControllerDataSetMarker("Animator.SetupControllerDataSet", kGroupAnimation, false);

// Object event: listeners drop what they cached from the animator.
const int kAnimatorClearedEvent = 3;

// Packs a world transform into the layout that the avatar memory uses: w is 0 for the translation
// and 1 for the scale. TransformChanged and the SetAvatar setters write the same w values, so a
// change here has to be made there too.
math::trsX TransformToAvatarX(const Transform& transform)
{
    const Vector3f position = transform.GetPosition();
    const Quaternionf rotation = transform.GetRotation();
    const Vector3f scale = transform.GetWorldScaleLossy();
    return math::trsX(math::float4(position.x, position.y, position.z, 0.0f), math::float4(rotation.x, rotation.y, rotation.z, rotation.w),
                      math::float4(scale.x, scale.y, scale.z, 1.0f));
}
} // namespace

// ---- data sets

Animator::AvatarDataSet::AvatarDataSet()
    : m_AvatarConstant(nullptr), m_AvatarInput(nullptr), m_AvatarOutput(nullptr), m_AvatarMemory(nullptr), m_AvatarWorkspace(nullptr),
      m_AvatarBindingConstant(nullptr), m_AvatarMemorySize(0), m_OwnsAvatarConstant(false), m_IsInitialized(false),
      m_Allocator(kMemAnimation)
{
}

// Frees what the set owns and returns it to its constructed state, while m_Allocator stays usable
// for the next build. SetupAvatarDataSet also calls this after a failed allocation, so it has to
// cope with a half-filled set.
void Animator::AvatarDataSet::Reset()
{
    using namespace kinetra::animation;
    // A constant that came from an Avatar asset is only borrowed. Freeing it here would pull the
    // data from under the asset and the other animators using it.
    if (m_OwnsAvatarConstant)
        DestroyAvatarConstant(m_AvatarConstant, m_Allocator);
    DestroyAvatarInput(m_AvatarInput, m_Allocator);
    DestroyAvatarOutput(m_AvatarOutput, m_Allocator);
    // The size tells how the memory was obtained. Nonzero means one plain block that goes straight
    // back to the allocator; zero, as SetupAvatarDataSet leaves it, means memory from
    // CreateAvatarMemory, which needs its matching destroy call.
    if (m_AvatarMemorySize != 0)
        m_Allocator.Deallocate(m_AvatarMemory);
    else
        DestroyAvatarMemory(m_AvatarMemory, m_Allocator);
    DestroyAvatarWorkspace(m_AvatarWorkspace, m_Allocator);
    NorvoEngine::Animation::DestroyAvatarBindingConstant(m_AvatarBindingConstant, m_Allocator);
    // Clearing the pointers and flags keeps a second Reset from freeing the same memory twice, and
    // makes tests of m_IsInitialized fail until the next build.
    m_AvatarConstant = nullptr;
    m_AvatarInput = nullptr;
    m_AvatarOutput = nullptr;
    m_AvatarMemory = nullptr;
    m_AvatarWorkspace = nullptr;
    m_AvatarBindingConstant = nullptr;
    m_AvatarMemorySize = 0;
    m_OwnsAvatarConstant = false;
    m_IsInitialized = false;
}

Animator::BindingsDataSet::BindingsDataSet()
    : m_GenericBindingConstant(nullptr), m_AnimationSetBindings(nullptr), m_AnimationSetMemory(nullptr),
      m_Allocator(kMemAnimation), m_OwnsAnimationSetBindings(false)
{
}

// Releases the bindings but leaves the avatar data alone, so a graph change can rebind without
// building the avatar again. m_OwnsAnimationSetBindings also goes back to false, so a caller that
// hands over ownership must set the flag after this call.
void Animator::BindingsDataSet::Reset()
{
    kinetra::animation::DestroyAnimationSetMemory(m_AnimationSetMemory, m_Allocator);
    NorvoEngine::Animation::DestroyAnimatorGenericBindings(m_GenericBindingConstant, m_Allocator);
    // Set bindings that came from a controller belong to that controller. Those built for a
    // script's graph belong to this set.
    if (m_OwnsAnimationSetBindings)
        NorvoEngine::Animation::DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    m_GenericBindingConstant = nullptr;
    m_AnimationSetBindings = nullptr;
    m_AnimationSetMemory = nullptr;
    m_OwnsAnimationSetBindings = false;
}

Animator::AutoKinetraDataSet::AutoKinetraDataSet() : m_ControllerConstant(nullptr), m_ControllerMemory(nullptr), m_AnimationSetBindings(nullptr) {}

Animator::AutoKinetraDataSet::~AutoKinetraDataSet()
{
    Reset();
}

// Empties the two nested sets first, then the controller data. The destructor calls this as well,
// so the pointers are nulled at the end to make a repeated call free nothing twice.
void Animator::AutoKinetraDataSet::Reset()
{
    m_AvatarDataSet.Reset();
    m_BindingsDataSet.Reset();
    // The controller data is freed with the avatar set's allocator, so it must have been allocated
    // from that one. The reference stays good because resetting the avatar set does not touch its
    // allocator.
    kinetra::memory::Allocator& allocator = m_AvatarDataSet.m_Allocator;
    if (m_ControllerMemory != nullptr)
        kinetra::animation::DestroyControllerMemory(m_ControllerMemory, allocator);
    if (m_ControllerConstant != nullptr)
        RuntimeAnimatorController::DestroyCustomController(m_ControllerConstant, allocator);
    // Freed here without an ownership flag. The nested bindings set must therefore not be marked
    // as owner of the same object, or it would be freed twice.
    NorvoEngine::Animation::DestroyAnimationSetBindings(m_AnimationSetBindings, allocator);
    m_ControllerConstant = nullptr;
    m_ControllerMemory = nullptr;
    m_AnimationSetBindings = nullptr;
}

// ---- class

Animator::Animator(MemLabelId label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode), m_CullingMode(kAnimatorCullNone), m_UpdateMode(kAnimatorUpdateModeNormal), m_ApplyRootMotion(false),
      m_LinearVelocityBlending(false), m_HasTransformHierarchy(true), m_AllowConstantClipSamplingOptimization(true), m_Visible(false),
      m_StateFlags(0), m_Allocator(kMemAnimation), m_SkeletonPoseFence(), m_DeltaPosition(Vector3f::zero), m_DeltaRotation(Quaternionf::identity()),
      m_Velocity(Vector3f::zero), m_AngularVelocity(Vector3f::zero), m_PivotPosition(Vector3f::zero), m_TargetPosition(Vector3f::zero),
      m_TargetRotation(Quaternionf::identity()), m_MatchStartTime(-1.0f), m_MatchStateID(-1), m_MatchPosition(Vector3f::zero),
      m_MatchRotation(Quaternionf::identity()), m_MatchTargetWeightMask(), m_CompleteMatchTarget(false), m_Speed(1.0f), m_LogWarnings(true),
      m_FireEvents(true), m_ContainedRenderers(kMemDynamicArray), m_AnimatedRenderers(kMemDynamicArray), m_AvatarUserNode(this),
      m_AssetUserList(this), m_AvatarPlayback(kMemAnimation), m_RecorderMode(kRecorderOffline), m_PlaybackTimeRemainder(0.0f),
      m_PlaybackTime(0.0f), m_ClipCache(kMemDynamicArray), m_ControllerPlayable(nullptr), m_BoundPlayable(nullptr)
{
}

// Releases the remaining containers. The avatar data, bindings and controller playable are torn
// down earlier, in MainThreadCleanup.
Animator::~Animator()
{
    m_ClipCache.clear_and_free();
    // Swapping with an empty temporary gives the capacity back, which clear() alone need not do.
    std::vector<AnimatorControllerPlayable*>().swap(m_ControllerPlayableCache);
    std::vector<AnimationClipEventInfo>().swap(m_AnimationEvents);
    m_AvatarPlayback.Clear();
    m_AssetUserList.Clear();
    m_AnimatedRenderers.clear_and_free();
    m_ContainedRenderers.clear_and_free();
    m_SampleDataSet.Reset();
}

void Animator::RegisterClass()
{
    // The base class must be registered before this one. The test skips that step when something
    // else has already registered it.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        DirectorPlayer::RegisterClass();
    RegisterObjectClass<Animator>(kClassConcrete);
}

// Ties the class into the engine once: message handlers, the animation core's tables, and the
// hooks through which other code reaches the animator's sampling.
void Animator::InitializeClass()
{
    using Norvo::GameObject;
    GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    // Changes to a controller, a motion or an avatar share one handler, because each of them can
    // invalidate pointers held in the bindings. The handler drops everything rather than working
    // out which part is stale.
    GameObject::RegisterMessageHandler(kClassID, kDidModifyAnimatorController, &OnAssetChangedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyMotion, &OnAssetChangedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidDeleteMotion, &OnAssetChangedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidModifyAvatar, &OnAssetChangedMessage, 0);
    GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponentMessage, 0);

    // The animation core's one-time tables, before any clip or controller is read.
    kinetra::animation::ControllerConstant::InitializeClass();
    kinetra::animation::AvatarConstant::InitializeClass();
    kinetra::statemachine::StateConstant::InitializeClass();
    kinetra::animation::InitializeMuscleClipTables();
    HumanTrait::InitializeClass();
    gAnimatorSampleHook.Install(&SampleWithAnimator);
    gReferencePoseBuilderHook.Install(&BuildClipReferencePose);
}

void Animator::CleanupClass()
{
    HumanTrait::CleanupClass();
}

// Returns false both when the object has no Animator and when Sample itself reports failure, so a
// caller cannot tell the two cases apart.
bool Animator::SampleWithAnimator(Norvo::GameObject& gameObject, AnimationClip& clip, float time)
{
    Animator* animator = static_cast<Animator*>(gameObject.QueryComponentImplementation(kClassID));
    return animator != nullptr && animator->Sample(clip, time);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Animator)

template<class TransferFunction>
void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order of the transfers below is the stored data format. A new or moved field needs a
    // higher version and a branch that still reads the older layouts.
    transfer.SetVersion(3);
    TRANSFER(m_Avatar);
    TRANSFER(m_Controller);
    TRANSFER(m_CullingMode);
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        // Older data said only whether the animator follows the physics step.
        bool animatePhysics = false;
        TRANSFER(m_ApplyRootMotion);
        TRANSFER(m_LinearVelocityBlending);
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        // A stored true becomes the fixed mode and false the normal one. The unscaled mode cannot
        // come out of data at version 2 or below.
        m_UpdateMode = animatePhysics ? kAnimatorUpdateModeFixed : kAnimatorUpdateModeNormal;
    }
    else
    {
        TRANSFER(m_UpdateMode);
        TRANSFER(m_ApplyRootMotion);
        TRANSFER(m_LinearVelocityBlending);
    }
    // Pads the stream after the run of bools, so that the next field starts on an aligned offset.
    transfer.Align();
    TRANSFER(m_HasTransformHierarchy);
    TRANSFER(m_AllowConstantClipSamplingOptimization);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Animator)

// ---- messages

void Animator::OnTransformChangedMessage(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->TransformChanged(data.GetData<int>());
}

// Only tears down; nothing is rebuilt here. Several change messages in a row thus cost one
// rebuild, which Prepare or the topology pass does once it finds IsInitialized false.
void Animator::OnAssetChangedMessage(void* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ClearObject();
}

void Animator::OnDidAddComponentMessage(void* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnAddComponent(data.GetData<Object*>());
}

// Copies just the changed parts of the object's transform into the avatar's root. With only
// kRotationChanged set, q is rewritten while t and s keep what an earlier change or a SetAvatar
// call stored.
void Animator::TransformChanged(int changeMask)
{
    // A change that arrives before the avatar data exists can be dropped, because
    // SetupAvatarDataSet reads the current transform when it builds.
    if (!m_AvatarDataSet.m_IsInitialized || m_AvatarDataSet.m_AvatarMemory == nullptr)
        return;
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    math::trsX& avatarX = m_AvatarDataSet.m_AvatarMemory->m_AvatarX;
    const bool moved = (changeMask & kPositionChanged) != 0;
    const bool turned = (changeMask & kRotationChanged) != 0;
    if (moved || turned)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        if (moved)
            avatarX.t = math::float4(position.x, position.y, position.z, 0.0f);
        if (turned)
            avatarX.q = math::float4(rotation.x, rotation.y, rotation.z, rotation.w);
    }
    if ((changeMask & kScaleChanged) != 0)
    {
        const Vector3f scale = transform->GetWorldScaleLossy();
        avatarX.s = math::float4(scale.x, scale.y, scale.z, 1.0f);
    }
}

// A new renderer can alter what the animator's visibility depends on, so culling is set up again.
// Other component types have no bearing on it.
void Animator::OnAddComponent(Object* component)
{
    if (component == nullptr || !component->IsDerivedFrom(Renderer::kClassID))
        return;
    if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
        AnimatorVisibilityCulling::InitializeVisibilityCulling(*this);
}

// ---- update passes

void Animator::BatchedFKPass(const DirectorJobArray& jobs)
{
    AnimatorUpdatePipeline::FirstPass(jobs);
}

void Animator::BatchedIKPass(const DirectorJobArray& jobs)
{
    AnimatorUpdatePipeline::SecondPass(jobs);
}

void Animator::UpdateWithDelta(float delta)
{
    AnimatorUpdatePipeline::UpdateWithDelta(*this, delta);
}

// Registers the two evaluation passes with the stages they run in. Under the fixed mode the second
// pass runs after physics. The normal and unscaled modes share the same stages and differ only in
// the clock that GetTimeUpdateMode picks.
void Animator::GetStages(dynamic_array<StageDesc>& stages)
{
    const bool fixed = m_UpdateMode == kAnimatorUpdateModeFixed;
    stages.push_back(StageDesc{&Animator::BatchedFKPass, fixed ? kStageFixedUpdate : kStageUpdateAnimationBegin});
    stages.push_back(StageDesc{&Animator::BatchedIKPass, fixed ? kStageFixedUpdatePostPhysics : kStageUpdateAnimationEnd});
}

DirectorUpdateMode Animator::GetTimeUpdateMode() const
{
    return m_UpdateMode == kAnimatorUpdateModeUnscaled ? kUpdateModeUnscaledGameTime : kUpdateModeGameTime;
}

// Must name the same stage that GetStages gives the first pass, since preparation belongs to that
// stage. Change the two together.
void Animator::SetPrepareStage()
{
    if (m_PlayableController != nullptr)
        m_PlayableController->SetPrepareStage(m_UpdateMode == kAnimatorUpdateModeFixed ? kStageFixedUpdate : kStageUpdateAnimationBegin);
}

// ---- lifecycle

void Animator::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // The base runs first; Rebind then builds from the controller and avatar references that
    // loading has filled in.
    Super::AwakeFromLoad(mode);
    Rebind();
}

// Starts playback of what may already have been built while the animator was outside the manager,
// since CreatePlayableMemory calls Play only for an animator that is in it.
void Animator::AddToManager()
{
    Super::AddToManager();
    if (IsAddedToManager() && m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
    // This is not limited to the controller's playable: a bound script graph needs its memory as
    // well.
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
}

void Animator::RemoveFromManager()
{
    Super::RemoveFromManager();
    // Asked after the base call, because the base decides whether the animator really left the
    // manager.
    if (!IsAddedToManager())
        Stop();
}

// A deactivated animator gives up its built data. CreateObject refuses to build for an inactive
// object, so the data stays gone until the object is active again.
void Animator::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    AnimatorVisibilityCulling::ClearRelatedPropertyBlocks(*this);
    ClearObject();
    AnimatorVisibilityCulling::ClearContainedRenderers(*this);
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kAnimatorCullNone;
    m_ApplyRootMotion = false;
    m_UpdateMode = kAnimatorUpdateModeNormal;
    m_HasTransformHierarchy = true;
}

// Final teardown. ClearObject has to come before DestroyControllerPlayable, since it still calls
// into m_ControllerPlayable to release its resources. The base class goes last because both steps
// can still stop the player.
void Animator::MainThreadCleanup()
{
    m_AvatarUserNode.Clear();
    m_AssetUserList.Clear();
    ClearObject();
    DestroyControllerPlayable();
    Super::MainThreadCleanup();
}

// Destroys the animator's own playable after removing the references that could outlive it: the
// binding first, then the director's root list, then the object itself.
void Animator::DestroyControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    // Unbinding first also keeps the Stop below short: with nothing bound, Stop does not enter its
    // own ClearObject branch.
    if (m_BoundPlayable == m_ControllerPlayable)
        m_BoundPlayable = nullptr;
    m_ControllerPlayable->DeallocateResourcesRecursive();
    // The player's controller may still name the playable as its root; one
    // that plays a script's graph instead keeps playing it.
    if (m_PlayableController != nullptr)
    {
        const dynamic_array<Playable*>& roots = m_PlayableController->GetPlayables();
        if (std::find(roots.begin(), roots.end(), m_ControllerPlayable) != roots.end())
            Stop();
    }
    DestroyAnimationPlayableRecursive(m_ControllerPlayable, m_Allocator);
    m_ControllerPlayable = nullptr;
}

// Needs both halves. The avatar data can be complete while the bindings are absent, for example
// when there is neither a controller nor a graph, and such an animator has nothing to evaluate.
bool Animator::IsInitialized() const
{
    return m_AvatarDataSet.m_IsInitialized && m_BindingsDataSet.m_GenericBindingConstant != nullptr;
}

// Waits for work still running behind the fence. ClearObject calls this before it frees data which
// that work could be using.
void Animator::CompleteSkeletonPoseFence()
{
    if (!m_SkeletonPoseFence.IsNull())
        SyncFence(m_SkeletonPoseFence);
}

// Builds again from the serialized references. m_BoundPlayable is dropped first, so the result
// follows the controller alone; with no controller assigned, CreateBindings finds nothing to bind
// and returns.
void Animator::Rebind()
{
    m_BoundPlayable = nullptr;
    CreateObject();
    if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
        AnimatorVisibilityCulling::InitializeVisibilityCulling(*this);
}

// Builds everything from scratch. The order matters: bindings need initialized avatar data, and
// the playable memory step reads layer masks and value layouts out of the bindings.
void Animator::CreateObject()
{
    PROFILER_AUTO(gAnimatorInitializeMarker);
    // An absent or inactive object is left untouched, existing data included. Callers have to
    // check IsInitialized afterwards instead of assuming success.
    if (GetGameObjectPtr() == nullptr || !GetGameObjectPtr()->IsActive())
        return;
    ClearObject();
    const kinetra::animation::AvatarConstant* avatarConstant = nullptr;
    if (Avatar* avatar = GetAvatar())
    {
        avatarConstant = avatar->GetAsset();
        // Registers for changes of the avatar asset, so that a modified avatar leads to
        // ClearObject. ClearObject also undoes this link, which is why it had to run before this
        // point.
        avatar->GetObjectUsers().AddUser(m_AvatarUserNode);
    }
    SetupAvatarDataSet(avatarConstant, m_AvatarDataSet, false);
    CreateBindings();
    CreatePlayableMemory();
    AnimatorVisibilityCulling::CollectAnimatedRenderers(*this);
}

// Drops the built data but keeps the m_ControllerPlayable object, so the next build can reuse it.
// It can be called in any state, including before anything was built.
void Animator::ClearObject()
{
    // Listeners are told before anything is freed, so they can let go of pointers into the data
    // while those are still valid.
    InvokeEvent(kAnimatorClearedEvent);
    CompleteSkeletonPoseFence();
    m_AvatarDataSet.Reset();
    m_ClipCache.clear_and_free();
    m_BindingsDataSet.Reset();
    ClearPlayableMemory();
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CleanupStateMachineBehaviours();
    // An animator still in the manager goes on playing across a rebuild. One outside it stops
    // here, and for a script's graph that also clears m_BoundPlayable.
    if (!IsAddedToManager())
        Stop();
    // With the links gone, later changes to the old assets no longer reach this animator.
    m_AssetUserList.Clear();
    m_AvatarUserNode.Clear();
}

// Fills a set from an avatar constant, or from an empty one if there is no avatar. forceHierarchy
// requests output for the full transform hierarchy even when m_HasTransformHierarchy is off. The
// set counts as initialized only if this runs to its end.
void Animator::SetupAvatarDataSet(const kinetra::animation::AvatarConstant* constant, AvatarDataSet& set, bool forceHierarchy)
{
    PROFILER_AUTO(gSetupAvatarDataSetMarker);
    using namespace kinetra::animation;
    kinetra::memory::Allocator& allocator = set.m_Allocator;
    // The const_cast is needed because the member also holds constants that the set owns and
    // destroys. One passed in stays borrowed, as m_OwnsAvatarConstant remains false for it.
    set.m_AvatarConstant = const_cast<AvatarConstant*>(constant);
    if (set.m_AvatarConstant == nullptr)
    {
        // An animator without an avatar still gets a valid, empty constant with no root motion
        // bone (-1), so later steps need no separate path for it. This one is owned and freed by
        // Reset.
        set.m_OwnsAvatarConstant = true;
        set.m_AvatarConstant = CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::trsIdentity(), allocator);
        if (set.m_AvatarConstant == nullptr)
            return;
    }
    // Marks the memory as made by CreateAvatarMemory, which selects the matching destroy call in
    // Reset.
    set.m_AvatarMemorySize = 0;
    set.m_AvatarMemory = CreateAvatarMemory(set.m_AvatarConstant, allocator);
    set.m_AvatarInput = CreateAvatarInput(set.m_AvatarConstant, allocator);
    set.m_AvatarWorkspace = CreateAvatarWorkspace(set.m_AvatarConstant, allocator);
    set.m_AvatarOutput = CreateAvatarOutput(set.m_AvatarConstant, forceHierarchy || m_HasTransformHierarchy, m_ApplyRootMotion, allocator);
    // All or nothing: if one part fails to allocate, the others are released too, so
    // m_IsInitialized can stand for the presence of each of them.
    if (set.m_AvatarMemory == nullptr || set.m_AvatarInput == nullptr || set.m_AvatarWorkspace == nullptr || set.m_AvatarOutput == nullptr)
    {
        ErrorString("Could not allocate the Animator's avatar data.");
        set.Reset();
        return;
    }
    Transform& root = GetAvatarRoot();
    // Without a transform hierarchy the skeleton's nodes need not exist as scene transforms, so a
    // separate variant builds the binding.
    set.m_AvatarBindingConstant = m_HasTransformHierarchy ? NorvoEngine::Animation::CreateAvatarBindingConstant(root, set.m_AvatarConstant, allocator)
                                                          : NorvoEngine::Animation::CreateAvatarBindingConstantOpt(root, set.m_AvatarConstant, allocator);
    // Seeds the avatar's root with the current world transform. From here on TransformChanged
    // keeps it up to date piece by piece.
    if (Transform* own = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransformPtr() : nullptr)
        set.m_AvatarMemory->m_AvatarX = TransformToAvatarX(*own);
    // Set last, because the setters dereference m_AvatarMemory and m_AvatarInput on the strength
    // of this flag alone.
    set.m_IsInitialized = true;
}

// Resolves the clips' curves against the hierarchy and sizes the avatar output to match. An early
// return leaves m_GenericBindingConstant null, which IsInitialized reports as not ready. The
// bindings set must have been reset beforehand, as its old pointers are overwritten without being
// freed.
void Animator::SetupBindingsDataSet(const kinetra::animation::ControllerConstant* controller, NorvoEngine::Animation::AnimationSetBindings* setBindings,
                                    BindingsDataSet& bindings, AvatarDataSet& avatar)
{
    PROFILER_AUTO(gSetupControllerDataSetMarker);
    using namespace NorvoEngine::Animation;
    // Stored ahead of the early returns, so set bindings that the caller marks as owned are still
    // freed by the next Reset even if binding failed.
    bindings.m_AnimationSetBindings = setBindings;
    if (setBindings == nullptr || !avatar.m_IsInitialized)
        return;
    Transform& root = GetAvatarRoot();
    bindings.m_GenericBindingConstant =
        m_HasTransformHierarchy
            ? CreateAnimatorGenericBindings(*setBindings, root, avatar.m_AvatarConstant, controller, m_AllowConstantClipSamplingOptimization,
                                            bindings.m_Allocator, this)
            : CreateAnimatorGenericBindingsOpt(*setBindings, root, avatar.m_AvatarConstant, controller, *avatar.m_AvatarBindingConstant,
                                               m_AllowConstantClipSamplingOptimization, bindings.m_Allocator, this);
    if (bindings.m_GenericBindingConstant == nullptr)
        return;
    const kinetra::animation::AnimationSet* set = setBindings->set;
    // The memory must follow the same choice about constant curves as the bindings did, so the
    // flag is read from the finished bindings and not from the animator's setting.
    bindings.m_AnimationSetMemory =
        kinetra::animation::CreateAnimationSetMemory(set, bindings.m_GenericBindingConstant->skipConstantCurves, bindings.m_Allocator);

    // The motion output and dynamic values sit in the avatar's output, yet their presence and
    // layout depend on the bindings. They are therefore replaced here at each rebind, using the
    // avatar set's allocator because that set owns them.
    kinetra::animation::AvatarOutput& output = *avatar.m_AvatarOutput;
    if (output.m_MotionOutput != nullptr)
        avatar.m_Allocator.Deallocate(output.m_MotionOutput);
    output.m_MotionOutput = nullptr;
    const kinetra::animation::AvatarConstant& avatarConstant = *avatar.m_AvatarConstant;
    // Motion output exists only where something can move the root. A generic avatar with bone
    // index -1 and a set without motion curves gets none, so readers must expect a null
    // m_MotionOutput.
    if (kinetra::animation::AvatarIsHuman(&avatarConstant) || avatarConstant.m_RootMotionBoneIndex != -1 ||
        (set != nullptr && set->m_HasMotionCurves))
    {
        void* block = avatar.m_Allocator.Allocate(sizeof(kinetra::animation::MotionOutput), 16);
        if (block != nullptr)
        {
            output.m_MotionOutput = new (block) kinetra::animation::MotionOutput();
            kinetra::animation::MotionOutputClear(output.m_MotionOutput);
        }
    }

    const kinetra::animation::ControllerBindingConstant* controllerBinding = bindings.m_GenericBindingConstant->controllerBinding;
    // The old arrays follow the previous layout, so they cannot be kept. Nulling them right away
    // matters because the new bindings may have no layout at all.
    kinetra::DestroyValueArray(output.m_DynamicValues, avatar.m_Allocator);
    kinetra::DestroyValueArrayMask(output.m_DynamicValuesMask, avatar.m_Allocator);
    output.m_DynamicValues = nullptr;
    output.m_DynamicValuesMask = nullptr;
    if (controllerBinding != nullptr && controllerBinding->m_ValueLayout != nullptr)
    {
        output.m_DynamicValues = kinetra::CreateValueArray(controllerBinding->m_ValueLayout, avatar.m_Allocator);
        output.m_DynamicValuesMask = kinetra::CreateValueArrayMask(controllerBinding->m_ValueLayout, avatar.m_Allocator);
        // Starts the output from the defaults, so that a value which no clip has written yet does
        // not hold arbitrary contents.
        if (output.m_DynamicValues != nullptr && controllerBinding->m_DefaultValueArray != nullptr)
            kinetra::ValueArrayCopy(controllerBinding->m_DefaultValueArray, output.m_DynamicValues);
    }
}

// Refills the clip list from what is actually evaluated. A bound playable wins over the controller
// reference, because a script's graph can hold clips the controller knows nothing of. With
// neither, the list ends up empty.
void Animator::SetupAnimationClipsCache()
{
    m_ClipCache.clear();
    if (m_BoundPlayable != nullptr)
    {
        std::vector<AnimationClip*> clips;
        m_BoundPlayable->GetAnimationClips(clips);
        m_ClipCache.assign(clips.data(), clips.data() + clips.size());
    }
    else if (RuntimeAnimatorController* controller = GetRuntimeAnimatorController())
    {
        const RuntimeAnimatorController::AnimationClipVector& clips = controller->GetAnimationClips();
        m_ClipCache.resize_uninitialized(clips.size());
        for (size_t i = 0; i < clips.size(); ++i)
            m_ClipCache[i] = clips[i];
    }
}

// Links the animator to its source assets and binds their clips. A controller supplies ready-made
// set bindings, while a script's graph needs its own built from its clips. A controller takes
// precedence when both are present.
void Animator::CreateBindings()
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    // The links of the bindings before: a rebuilt graph or a swapped
    // override would otherwise be linked again, and each change message
    // would reach the animator once per link.
    m_AssetUserList.Clear();
    SetupAnimationClipsCache();
    NorvoEngine::Animation::AnimationSetBindings* setBindings = nullptr;
    const kinetra::animation::ControllerConstant* controllerConstant = nullptr;
    if (controller != nullptr)
    {
        controllerConstant = controller->GetAsset();
        controller->GetUsers().AddUser(m_AssetUserList);
        setBindings = controller->GetAnimationSetBindings();
    }
    else if (m_BoundPlayable != nullptr)
    {
        if (m_ClipCache.empty())
            SetupAnimationClipsCache();
        // Built for the graph's clips; the bindings set frees it at the next rebuild.
        setBindings = NorvoEngine::Animation::CreateAnimationSetBindings(m_ClipCache, m_BindingsDataSet.m_Allocator);
        m_BoundPlayable->AddObjectUser(m_AssetUserList);
        // A graph has no single asset that reports changes for its clips, so each clip is watched
        // on its own. The list can contain null entries.
        for (AnimationClip* clip : m_ClipCache)
            if (clip != nullptr)
                clip->GetUserList().AddUser(m_AssetUserList);
    }
    else
        return;
    if (setBindings == nullptr)
        return;
    // Frees the previous bindings, including set bindings owned from an earlier graph. The new
    // ones are unaffected, since the data set does not hold them yet and its allocator survives
    // the reset.
    m_BindingsDataSet.Reset();
    SetupBindingsDataSet(controllerConstant, setBindings, m_BindingsDataSet, m_AvatarDataSet);
    // Comes after the reset, which clears this flag. Only set bindings built here for a graph are
    // owned; those of a controller stay with the controller.
    m_BindingsDataSet.m_OwnsAnimationSetBindings = controller == nullptr;
    // The evaluation constant still points into the bindings that were just freed, so it has to be
    // refilled before anything is evaluated.
    SetupPlayableConstant();
}

// Fills m_EvaluationConstant, the view of avatar and bindings handed to the playables. Its
// pointers are borrowed, so this must run again after each change to either data set.
void Animator::SetupPlayableConstant()
{
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    // Without bindings the pointers are cleared, so playables do not go on reading freed data.
    if (generic == nullptr || generic->controllerBinding == nullptr)
    {
        m_EvaluationConstant.valueArrayConstant = nullptr;
        m_EvaluationConstant.defaultValues = nullptr;
        m_EvaluationConstant.avatarConstant = nullptr;
        m_EvaluationConstant.skeletonTQSMap = nullptr;
        m_EvaluationConstant.clipBindings = nullptr;
        m_EvaluationConstant.clipBindingCount = 0;
        return;
    }
    const kinetra::animation::ControllerBindingConstant& binding = *generic->controllerBinding;
    const kinetra::animation::AnimationSet* set =
        m_BindingsDataSet.m_AnimationSetBindings != nullptr ? m_BindingsDataSet.m_AnimationSetBindings->set : nullptr;
    const kinetra::animation::AvatarConstant* avatar = m_AvatarDataSet.m_AvatarConstant;
    m_EvaluationConstant.valueArrayConstant = binding.m_ValueLayout;
    m_EvaluationConstant.defaultValues = binding.m_DefaultValueArray;
    m_EvaluationConstant.avatarConstant = avatar;
    // Both records are three value indices per node.
    static_assert(sizeof(kinetra::animation::NodeValueIndex) == sizeof(kinetra::animation::SkeletonTQSMap), "same per-node layout");
    // The cast reads one record type as the other, which relies on the equal layout noted above.
    // The assertion checks only the size, so a reordering of fields would go unnoticed.
    m_EvaluationConstant.skeletonTQSMap = reinterpret_cast<const kinetra::animation::SkeletonTQSMap*>(binding.m_NodeValueIndices);
    m_EvaluationConstant.clipBindings = set != nullptr ? set->m_ClipConstant : nullptr;
    m_EvaluationConstant.clipBindingCount = set != nullptr ? set->m_ClipCount : 0;
    // -1 stands for "none" here and in the mapping stride, and is also used if there is no
    // animation set.
    m_EvaluationConstant.gravityWeightIndex = set != nullptr ? set->m_GravityWeightIndex : -1;
    m_EvaluationConstant.pptrCurveMappingStride = set != nullptr ? set->m_IntegerRemapStride : -1;
    m_EvaluationConstant.useBindingCurveCount = generic->skipConstantCurves;
    const bool human = IsHuman();
    // Covers generic avatars only; human ones are told apart by isHuman. A generic avatar with
    // root bone 0 gives true, and one with -1 gives true only if the set has motion curves.
    m_EvaluationConstant.hasRootMotion =
        !human && avatar != nullptr && (avatar->m_RootMotionBoneIndex != -1 || (set != nullptr && set->m_HasMotionCurves));
    m_EvaluationConstant.isHuman = human;
    m_EvaluationConstant.layersAffectMassCenter =
        m_AvatarDataSet.m_AvatarInput != nullptr && m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter;
}

// Binds the controller's playable, or keeps a script's graph bound, and allocates evaluation
// memory for it. Must follow CreateBindings, whose results set the layer masks and the layout of
// that memory.
void Animator::CreatePlayableMemory()
{
    if (RuntimeAnimatorController* controller = GetRuntimeAnimatorController())
    {
        // The playable outlives ClearObject, so a rebuild reuses it and just assigns the
        // controller again.
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = CreateAnimationPlayable<AnimatorControllerPlayable>(m_Allocator);
        if (m_ControllerPlayable != nullptr)
        {
            m_ControllerPlayable->SetAnimatorController(controller);
            m_BoundPlayable = m_ControllerPlayable;
            m_BoundPlayable->SetupStateMachineBehaviours(this);
            // Outside the manager, starting is left to AddToManager.
            if (IsAddedToManager())
                Play(m_ControllerPlayable, nullptr);
            SetLayerParametersMask();
        }
    }
    else if (m_BoundPlayable != nullptr)
        m_BoundPlayable->SetupStateMachineBehaviours(this);
    // Repeated here because CreateBindings can return before its own call, for instance when a
    // controller has no set bindings. The constant must be current before the allocation below
    // reads it.
    SetupPlayableConstant();
    if (m_BoundPlayable != nullptr)
    {
        m_BoundPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
        PrepareAnimatorControllerPlayableCache();
    }
}

// Hands each mixer layer its value mask and whether it affects root motion. Must run again
// whenever the bindings are replaced, since the masks point into the animation set.
void Animator::SetLayerParametersMask()
{
    if (m_ControllerPlayable == nullptr)
        return;
    AnimationLayerMixerPlayable* mixer = m_ControllerPlayable->GetLayerMixer();
    if (mixer == nullptr || mixer->GetInputs().empty())
        return;
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    const kinetra::animation::AnimationSet* set =
        m_BindingsDataSet.m_AnimationSetBindings != nullptr ? m_BindingsDataSet.m_AnimationSetBindings->set : nullptr;
    // Inputs and layer parameters may differ in number, and only indices valid for both are
    // visited. With 3 inputs and 2 layers, layers 0 and 1 are set.
    const size_t count = std::min<size_t>(mixer->GetInputs().size(), mixer->GetLayerCount());
    for (size_t i = 0; i < count; ++i)
    {
        AnimationLayerParameters& layer = mixer->GetParameters(unsigned(i));
        const kinetra::animation::ControllerBindingConstant* binding = generic != nullptr ? generic->controllerBinding : nullptr;
        layer.affectsRootMotion = binding != nullptr && binding->m_LayerPassesRootMotionBone != nullptr && binding->m_LayerPassesRootMotionBone[i];
        // Layers past the end of the set's mask array get a null mask instead of reading out of
        // range.
        layer.valueMask = set != nullptr && i < set->m_LayerMaskCount ? set->m_LayerMaskArray[i] : nullptr;
    }
}

void Animator::ClearBindings()
{
    m_ClipCache.clear_and_free();
    m_BindingsDataSet.Reset();
}

// Releases evaluation memory and the controller reference, but no playable objects.
// CreatePlayableMemory assigns the controller again. The cached list goes too, as a rebuilt graph
// may contain other controller playables.
void Animator::ClearPlayableMemory()
{
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->DeallocateResources();
        m_ControllerPlayable->SetAnimatorController(nullptr);
    }
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->ClearBindings();
    std::vector<AnimatorControllerPlayable*>().swap(m_ControllerPlayableCache);
}

// Puts animated properties back before their bindings are dropped. It writes through those
// bindings, so it has to run before ClearBindings or CreateObject; afterwards it would find
// nothing and return.
void Animator::WriteDefaultValuesNoDirty()
{
    using namespace NorvoEngine::Animation;
    const AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    if (generic == nullptr || m_AvatarDataSet.m_AvatarOutput == nullptr)
        return;
    const kinetra::ValueArray* values = m_AvatarDataSet.m_AvatarOutput->m_DynamicValues;
    if (values != nullptr)
    {
        SetGenericFloatPropertyValues(*generic, *values);
        SetGenericPPtrPropertyValues(*generic, *values);
    }
    // Human bones are reset from the avatar's bind pose, while the generic transforms below take
    // the default values recorded in the bindings.
    if (kinetra::animation::AvatarIsHuman(m_AvatarDataSet.m_AvatarConstant) && m_AvatarDataSet.m_AvatarBindingConstant != nullptr &&
        m_AvatarDataSet.m_AvatarBindingConstant->bindPose != nullptr)
        SetHumanTransformPropertyValues(*m_AvatarDataSet.m_AvatarBindingConstant, *m_AvatarDataSet.m_AvatarBindingConstant->bindPose, false);
    if (generic->controllerBinding != nullptr && generic->controllerBinding->m_DefaultValueArray != nullptr)
        SetGenericTransformPropertyValues(*generic, *generic->controllerBinding->m_DefaultValueArray, nullptr);
}

// Brings the animator in line with a changed graph before evaluation. A change in what the graph
// binds rebuilds the bindings and playable memory but keeps the avatar data; an animator that was
// never built, or was cleared, gets a full CreateObject.
void Animator::PostProcessTopologyChangeMultithreaded(FrameData&, Playable*, int)
{
    // The controller reference was cleared but its playable is still there. Building for it would
    // find no controller to bind.
    if (m_ControllerPlayable != nullptr && GetRuntimeAnimatorController() == nullptr)
        return;
    if (m_BoundPlayable == nullptr)
        return;
    if (m_BoundPlayable->ComputeNeedsBindingRebuilded())
    {
        // Properties the new graph no longer animates would otherwise keep their last animated
        // value, so the old bindings are used one last time here.
        WriteDefaultValuesNoDirty();
        ClearBindings();
        ClearPlayableMemory();
        CreateBindings();
        CreatePlayableMemory();
    }
    else if (!IsInitialized())
    {
        WriteDefaultValuesNoDirty();
        CreateObject();
    }
    // Checked again because the rebuild can unbind a graph: ClearObject stops an animator that is
    // outside the manager. The allocation also runs when nothing was rebuilt, so nodes newly added
    // to the graph get memory.
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
}

// ---- controller and graph

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller.GetInstanceID() != 0 ? static_cast<RuntimeAnimatorController*>(m_Controller) : nullptr;
}

AnimatorController* Animator::GetAnimatorController() const
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    return controller != nullptr && controller->IsDerivedFrom(AnimatorController::kClassID) ? static_cast<AnimatorController*>(controller) : nullptr;
}

AnimatorOverrideController* Animator::GetAnimatorOverrideController() const
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    return controller != nullptr && controller->IsDerivedFrom(AnimatorOverrideController::kClassID)
               ? static_cast<AnimatorOverrideController*>(controller)
               : nullptr;
}

// Requires both the reference and the playable, since the getters below dereference
// m_ControllerPlayable on this answer. An animator that plays only a script's graph returns false,
// and those getters then return null.
bool Animator::HasAnimatorController() const
{
    return m_Controller.GetInstanceID() != 0 && m_ControllerPlayable != nullptr;
}

// Swaps the controller, taking a short path when only the override changes. Going from one
// override of controller C to another override of the same C keeps the state machines running; any
// other change goes through a full Rebind.
void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    const int newID = controller != nullptr ? controller->GetInstanceID() : 0;
    if (newID == m_Controller.GetInstanceID())
        return;
    if (controller != nullptr && controller->IsDerivedFrom(AnimatorOverrideController::kClassID))
    {
        AnimatorOverrideController* over = static_cast<AnimatorOverrideController*>(controller);
        // Rejected before m_Controller is touched, so a failed call leaves the animator playing
        // what it played before.
        if (over->GetAsset() == nullptr)
        {
            ErrorString(Format("Could not set Runtime Animator Controller. The controller %s is an AnimatorOverrideController with no "
                               "AnimatorController to override.",
                               over->GetName()));
            return;
        }
        RuntimeAnimatorController* newEffective = AnimatorOverrideController::GetEffectiveController(controller);
        // Has to be read before the assignment below, or the old and new controllers would always
        // compare equal.
        RuntimeAnimatorController* oldEffective = AnimatorOverrideController::GetEffectiveController(GetRuntimeAnimatorController());
        m_Controller = controller;
        if (newEffective == oldEffective && m_ControllerPlayable != nullptr)
        {
            // Only the clips change: the state machines keep their state.
            m_ControllerPlayable->SetOverrideController(over);
            // The override brings different clips, so the bindings are rebuilt. The layer masks
            // and playable memory that depend on them must follow, in this order.
            CreateBindings();
            SetLayerParametersMask();
            if (m_BoundPlayable != nullptr)
                m_BoundPlayable->AnimationPlayableAllocateRecursive(m_EvaluationConstant);
            return;
        }
    }
    else
        m_Controller = controller;
    Rebind();
}

// Like the three getters after it, returns a pointer into the playable's memory.
// ClearPlayableMemory releases that memory, so the result should not be held across a rebuild.
const kinetra::animation::ControllerConstant* Animator::GetControllerConstant() const
{
    return HasAnimatorController() ? m_ControllerPlayable->GetMemory().m_ControllerConstant : nullptr;
}

kinetra::animation::ControllerInput* Animator::GetControllerInput() const
{
    return HasAnimatorController() ? m_ControllerPlayable->GetMemory().m_ControllerInput : nullptr;
}

kinetra::animation::ControllerMemory* Animator::GetControllerMemory() const
{
    return HasAnimatorController() ? m_ControllerPlayable->GetMemory().m_ControllerMemory : nullptr;
}

kinetra::animation::ControllerWorkspace* Animator::GetControllerWorkspace() const
{
    return HasAnimatorController() ? m_ControllerPlayable->GetMemory().m_ControllerWorkspace : nullptr;
}

// Makes room for a script's graph by giving up the controller, its built data and its playable. If
// another playable is bound and a controller is still assigned, nothing is dropped.
void Animator::DropControllerForGraph()
{
    if (m_ControllerPlayable == nullptr)
        return;
    // Also the playable a cleared controller left behind unbound: kept, it
    // would be evaluated in place of the graph.
    if (m_BoundPlayable != m_ControllerPlayable && GetRuntimeAnimatorController() != nullptr)
        return;
    m_Controller = PPtr<RuntimeAnimatorController>();
    // Goes before the destruction because it still releases resources through the playable.
    ClearObject();
    DestroyControllerPlayable();
}

// Stops playback and, for a script's graph, also drops the data built for it. The controller's own
// playable stays bound, so it can be played again without a rebuild.
void Animator::Stop()
{
    // Read up front, because the base call is what ends playback.
    const bool wasPlaying = m_PlayableController != nullptr;
    DirectorPlayer::Stop();
    // The clean-up stops again, by then with nothing playing.
    if (wasPlaying && m_BoundPlayable != nullptr && m_BoundPlayable != m_ControllerPlayable)
    {
        ClearObject();
        // Cleared only after ClearObject, which still needs the pointer to clean up the graph's
        // behaviours and bindings.
        m_BoundPlayable = nullptr;
    }
}

// Only switches what is bound. Bindings and memory for the new playable are made later, in the
// topology pass.
void Animator::SetPlayable(AnimationPlayable* playable)
{
    if (playable == m_BoundPlayable)
        return;
    // The director may still play what a cleared controller left behind.
    if (playable != m_ControllerPlayable)
        DropControllerForGraph();
    m_BoundPlayable = playable;
}

// Collects the controller playables of the bound graph once; a filled list is kept until
// ClearPlayableMemory empties it. Each playable is also told which animator lists it.
void Animator::PrepareAnimatorControllerPlayableCache()
{
    if (m_BoundPlayable == nullptr || !m_ControllerPlayableCache.empty())
        return;
    m_BoundPlayable->CollectAnimatorControllerPlayables(m_ControllerPlayableCache);
    for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        playable->SetListingAnimator(GetInstanceID());
}

// Removes a playable by address, so the cached list keeps no pointer to one that is going away.
// One that is not listed changes nothing.
void Animator::ForgetControllerPlayable(const AnimatorControllerPlayable& playable)
{
    m_ControllerPlayableCache.erase(std::remove(m_ControllerPlayableCache.begin(), m_ControllerPlayableCache.end(), &playable),
                                    m_ControllerPlayableCache.end());
}

AnimatorControllerPlayable* Animator::FirstControllerPlayable()
{
    PrepareAnimatorControllerPlayableCache();
    return m_ControllerPlayableCache.empty() ? nullptr : m_ControllerPlayableCache.front();
}

// Finds the controller that really supplies the state machines. The first controller playable in
// the bound graph wins over the serialized reference, and an override is then resolved to the
// controller beneath it. Null if the result is of another type.
AnimatorController* Animator::GetEffectiveAnimatorController()
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (AnimatorControllerPlayable* first = m_BoundPlayable != nullptr ? FirstControllerPlayable() : nullptr)
        if (first->GetAnimatorController() != nullptr)
            controller = first->GetAnimatorController();
    controller = AnimatorOverrideController::GetEffectiveController(controller);
    return controller != nullptr && controller->IsDerivedFrom(AnimatorController::kClassID) ? static_cast<AnimatorController*>(controller) : nullptr;
}

AnimatorControllerPlayable* Animator::FindAnimatorControllerPlayable(RuntimeAnimatorController* controller)
{
    // The animator's own controller is deliberately not looked up, so null means either "not
    // found" or "the animator's own".
    if (m_BoundPlayable == nullptr || controller == GetRuntimeAnimatorController())
        return nullptr;
    PrepareAnimatorControllerPlayableCache();
    for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        if (playable->GetAnimatorController() == controller)
            return playable;
    return nullptr;
}

// Returns the first match in the order the graph yields its controller playables, so with several
// matches the order of the graph decides.
MonoBehaviour* Animator::GetBehaviour(MonoClass* klass)
{
    if (m_BoundPlayable == nullptr)
        return nullptr;
    std::vector<AnimatorControllerPlayable*> playables;
    m_BoundPlayable->CollectAnimatorControllerPlayables(playables);
    for (AnimatorControllerPlayable* playable : playables)
        if (MonoBehaviour* behaviour = playable->GetBehaviour(klass))
            return behaviour;
    return nullptr;
}

dynamic_array<int> Animator::GetBehaviours(MonoClass* klass)
{
    dynamic_array<int> result(kMemTempAlloc);
    if (m_BoundPlayable == nullptr)
        return result;
    std::vector<AnimatorControllerPlayable*> playables;
    m_BoundPlayable->CollectAnimatorControllerPlayables(playables);
    for (AnimatorControllerPlayable* playable : playables)
    {
        const dynamic_array<int> found = playable->GetBehaviours(klass);
        result.insert(result.end(), found.begin(), found.end());
    }
    return result;
}

const dynamic_array<int>* Animator::GetStateMachineBehaviours() const
{
    return HasAnimatorController() ? &m_ControllerPlayable->GetStateMachineBehaviours() : nullptr;
}

void Animator::ClearStateMachineBehaviours()
{
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->CleanupStateMachineBehaviours();
}

void Animator::CreateStateMachineBehaviours()
{
    if (m_BoundPlayable != nullptr)
        m_BoundPlayable->SetupStateMachineBehaviours(this);
}

// Returns the cache itself. The reference's contents change with the next rebuild, and entries can
// be null. An empty cache counts as unfilled, so an animator without clips collects again on each
// call.
const dynamic_array<AnimationClip*>& Animator::GetAnimationClips()
{
    if (m_ClipCache.empty())
        SetupAnimationClipsCache();
    return m_ClipCache;
}

// ---- avatar

void Animator::SetAvatar(Avatar* avatar)
{
    // Compares ids, so assigning the same avatar again does not cost a rebuild or reset the
    // playing state.
    const int id = avatar != nullptr ? avatar->GetInstanceID() : 0;
    if (id == m_Avatar.GetInstanceID())
        return;
    m_Avatar = avatar;
    Rebind();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar.GetInstanceID() != 0 ? static_cast<Avatar*>(m_Avatar) : nullptr;
}

// Builds on demand. The result is still null if nothing could be built, as for an inactive object.
// Without an avatar it is the empty constant owned by the data set, which is gone after the next
// ClearObject.
const kinetra::animation::AvatarConstant* Animator::GetAvatarConstant()
{
    if (!m_AvatarDataSet.m_IsInitialized)
        CreateObject();
    return m_AvatarDataSet.m_AvatarConstant;
}

bool Animator::IsHuman() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsHuman();
}

bool Animator::IsOptimizable() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->IsValid();
}

bool Animator::HasRootMotion() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr && avatar->HasRootMotion();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = GetAvatar();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

// Finds the transform the avatar's skeleton hangs from. With no avatar, no skeleton or no match,
// the animator's own transform is used. Requires a game object, as the first line dereferences it
// without a test.
Transform& Animator::GetAvatarRoot()
{
    Transform& own = *GetGameObjectPtr()->GetTransformPtr();
    Avatar* avatar = GetAvatar();
    const kinetra::animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return own;
    Transform* found = NorvoEngine::Animation::FindAvatarRoot(constant->m_AvatarSkeleton.Get(), constant->m_SkeletonNameIDArray.Get(), own,
                                                              m_HasTransformHierarchy);
    return found != nullptr ? *found : own;
}

// An index of -1 means that no curve is bound to that part of the root; one bound part is enough
// for true.
bool Animator::IsRootTranslationOrRotationControllerByCurves() const
{
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = m_BindingsDataSet.m_GenericBindingConstant;
    return generic != nullptr && (generic->rootPositionIndex != -1 || generic->rootRotationIndex != -1);
}

// Writes the avatar's root directly, without moving the transform. Before initialization the value
// is dropped, as the build takes the transform's position anyway. The rotation and scale setters
// work the same way.
void Animator::SetAvatarPosition(const Vector3f& position)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.t = math::float4(position.x, position.y, position.z, 0.0f);
}

void Animator::SetAvatarRotation(const Quaternionf& rotation)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.q = math::float4(rotation.x, rotation.y, rotation.z, rotation.w);
}

void Animator::SetAvatarScale(const Vector3f& scale)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarMemory->m_AvatarX.s = math::float4(scale.x, scale.y, scale.z, 1.0f);
}

// ---- modes and flags

void Animator::SetCullingMode(CullingMode mode)
{
    if (m_CullingMode == mode)
        return;
    m_CullingMode = mode;
    AnimatorVisibilityCulling::InitializeVisibilityCulling(*this);
}

void Animator::SetUpdateMode(UpdateMode mode)
{
    if (m_UpdateMode == mode)
        return;
    m_UpdateMode = mode;
    // Outside play mode or the manager, storing the mode is enough, because the stages are
    // requested by a later Play.
    if (IsWorldPlaying() && IsAddedToManager())
    {
        // The stages are asked for when the graph starts playing.
        Stop();
        if (m_BoundPlayable != nullptr)
            Play(m_BoundPlayable, nullptr);
    }
}

void Animator::SetSpeed(float speed)
{
    // NaN fails the comparison and is stored as 0 too.
    if (m_RecorderMode == kRecorderOffline && !(speed > 0.0f))
        speed = 0.0f;
    // Offline, a speed of -1 ends up as 0. In the other recorder modes a negative speed is kept.
    m_Speed = speed;
    if (kinetra::animation::ControllerMemory* memory = GetControllerMemory())
    {
        // Playback needs both record mode and a negative speed: -1 while recording turns it on,
        // and setting 1 turns it off again.
        memory->m_InPlayback = m_RecorderMode == kRecorderRecord && speed < 0.0f;
        if (kinetra::animation::ControllerInput* input = GetControllerInput())
            input->m_Speed = speed;
    }
}

// SetSpeed reaches the controller input only if one exists at that moment. A rebuild creates a new
// input, so Prepare copies the speed again.
void Animator::CopySpeedToControllerInput()
{
    if (kinetra::animation::ControllerInput* input = GetControllerInput())
        input->m_Speed = m_Speed;
}

void Animator::SetHasTransformHierarchy(bool has)
{
    if (m_HasTransformHierarchy == has)
        return;
    m_HasTransformHierarchy = has;
    // The avatar output and bindings take different forms with and without a hierarchy, so they
    // cannot be converted in place. They are dropped here and rebuilt when next needed.
    ClearObject();
}

// Kept in the avatar input and not in the animator, so a call before initialization has no effect
// and a rebuild starts from a new input.
void Animator::SetLayersAffectMassCenter(bool affects)
{
    if (m_AvatarDataSet.m_IsInitialized)
        m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter = affects;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_AvatarDataSet.m_IsInitialized && m_AvatarDataSet.m_AvatarInput->m_LayersAffectMassCenter;
}

bool Animator::SupportsOnAnimatorMove() const
{
    return GetGameObjectPtr() != nullptr && (GetGameObjectPtr()->GetSupportedMessages() & Norvo::kSupportsAnimatorMove) != 0;
}

// Call this before using the built data. It can still return false, for example on an inactive
// object or with nothing to play.
bool Animator::Prepare()
{
    if (!IsInitialized())
        CreateObject();
    CopySpeedToControllerInput();
    return IsInitialized();
}

// ---- statistics

std::string Animator::GetStats()
{
    if (!Prepare())
        return "Not initialized";
    const dynamic_array<AnimationClip*>& clips = GetAnimationClips();
    AnimationClipStats total = {};
    for (AnimationClip* clip : clips)
    {
        // Null clips add nothing to the totals, though they still count in the clip number printed
        // below.
        if (clip == nullptr)
            continue;
        AnimationClipStats stats = {};
        clip->GetStats(stats);
        total.posCount += stats.posCount;
        total.quatCount += stats.quatCount;
        total.eulerCount += stats.eulerCount;
        total.scaleCount += stats.scaleCount;
        total.muscleCount += stats.muscleCount;
        total.genericCount += stats.genericCount;
        total.pptrCount += stats.pptrCount;
        total.constantCount += stats.constantCount;
        total.denseCount += stats.denseCount;
        total.streamCount += stats.streamCount;
    }
    const int curves = total.constantCount + total.denseCount + total.streamCount;
    // Guards against a division by zero when the clips have no curves. With 30 constant, 50 dense
    // and 20 stream curves the sum is 100, and the shares print as 30.0%, 50.0% and 20.0%.
    auto percent = [curves](int count) { return curves != 0 ? double(count) / double(curves) * 100.0 : 0.0; };
    std::string text = Format("Clip Count: %d\n", int(clips.size()));
    text += Format("Curves Pos: %d Quat: %d Euler: %d Scale: %d Muscles: %d Generic: %d PPtr: %d\n", total.posCount, total.quatCount,
                   total.eulerCount, total.scaleCount, total.muscleCount, total.genericCount, total.pptrCount);
    text += Format("Curves Count: %d Constant: %d (%.1f%%) Dense: %d (%.1f%%) Stream: %d (%.1f%%)\n", curves, total.constantCount,
                   percent(total.constantCount), total.denseCount, percent(total.denseCount), total.streamCount, percent(total.streamCount));
    return text;
}

// Being const, this cannot build anything the way GetStats does through Prepare, so it only
// reports on an animator whose bindings already exist.
std::string Animator::GetPerformanceHints() const
{
    if (m_BindingsDataSet.m_GenericBindingConstant == nullptr)
        return "Not initialized";
    return std::string("Instance memory: ") + FormatBytes(std::int64_t(GetRuntimeMemorySize())).c_str();
}
