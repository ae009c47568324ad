/*
 * Lets an animator controller be played with some of its clips swapped for others. The wrapped
 * controller still supplies the state machine constant, the strings and the behaviours, while this
 * object keeps pairs of original and override clips and builds its own animation set bindings from
 * the result. The bindings are made on first request and dropped when a pair, the wrapped
 * controller or a clip changes, and the change is passed on to this object's users. Overrides can
 * wrap overrides, so code that follows the chain guards against circles.
 */
#include "Runtime/Animation/AnimatorOverrideController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <vector>

namespace
{
// Callers receive a reference, so an override that wraps nothing needs an empty list that outlives
// the call.
const RuntimeAnimatorController::AnimationClipVector& EmptyClipVector()
{
    static const RuntimeAnimatorController::AnimationClipVector empty(kMemDynamicArray);
    return empty;
}

const StateMachineBehaviourVectorDescription& EmptyDescription()
{
    static const StateMachineBehaviourVectorDescription empty;
    return empty;
}

const RuntimeAnimatorController::BehaviourVector& EmptyBehaviours()
{
    static const RuntimeAnimatorController::BehaviourVector empty(kMemDynamicArray);
    return empty;
}

// The cast relies on the handler being registered for this class's id.
void InvalidateOnChange(void* receiver, int, MessageData&)
{
    static_cast<AnimatorOverrideController*>(receiver)->OnInvalidateAnimatorController();
}

AnimatorOverrideController* AsOverride(RuntimeAnimatorController* controller)
{
    return controller != nullptr && controller->IsDerivedFrom(AnimatorOverrideController::kClassID)
               ? static_cast<AnimatorOverrideController*>(controller)
               : nullptr;
}

// Follows wrapped references from start; true when the walk meets target or
// runs in a circle.
bool ChainMeets(RuntimeAnimatorController* start, const RuntimeAnimatorController* target)
{
    // Remembering the visited controllers stops a walk caught in a circle that does not contain
    // target. If A and B wrap each other and the walk for C starts at A, it goes A, B, A and ends
    // there with true.
    std::vector<const RuntimeAnimatorController*> visited;
    for (RuntimeAnimatorController* walk = start; walk != nullptr;)
    {
        if (walk == target)
            return true;
        for (const RuntimeAnimatorController* seen : visited)
            if (seen == walk)
                return true;
        visited.push_back(walk);
        AnimatorOverrideController* over = AsOverride(walk);
        if (over == nullptr)
            return false;
        walk = over->GetAnimatorController();
    }
    return false;
}

// Gives null both for an empty reference and for one that yields no clip, so callers need a single
// test.
const char* ClipName(const PPtr<AnimationClip>& reference)
{
    if (reference.GetInstanceID() == 0)
        return nullptr;
    AnimationClip* clip = reference;
    return clip != nullptr ? clip->GetName() : nullptr;
}
} // namespace

PPtr<AnimationClip> return_override(const AnimationClipOverride& entry)
{
    return entry.m_OverrideClip;
}

// Unlike return_override, falls back to the original when the override is empty or does not
// resolve, so an entry without a usable clip changes nothing in playback.
PPtr<AnimationClip> return_effective(const AnimationClipOverride& entry)
{
    if (entry.m_OverrideClip.GetInstanceID() != 0 && static_cast<AnimationClip*>(entry.m_OverrideClip) != nullptr)
        return entry.m_OverrideClip;
    return entry.m_OriginalClip;
}

AnimatorOverrideController::AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_Clips(kMemDynamicArray), m_AnimationSetBindings(nullptr), m_Allocator(label),
      m_ControllerLink(this), m_EffectiveClips(kMemDynamicArray)
{
}

AnimatorOverrideController::~AnimatorOverrideController()
{
    ClearAsset();
}

void AnimatorOverrideController::RegisterClass()
{
    RegisterObjectClass<AnimatorOverrideController>(kClassConcrete);
}

void AnimatorOverrideController::InitializeClass()
{
    RegisterMessageCallbacks();
}

void AnimatorOverrideController::RegisterMessageCallbacks()
{
    // A changed controller, a changed clip and a deleted clip all make the built bindings stale,
    // so the three messages share one handler.
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyAnimatorController, &InvalidateOnChange, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMotion, &InvalidateOnChange, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMotion, &InvalidateOnChange, 0);
}

void RegisterClass_AnimatorOverrideController()
{
    RegisterInitializeClassCallback(AnimatorOverrideController::kClassID, &AnimatorOverrideController::RegisterClass,
                                    &AnimatorOverrideController::InitializeClass, nullptr, nullptr);
}

void AnimatorOverrideController::MainThreadCleanup()
{
    m_ControllerLink.Clear();
    Super::MainThreadCleanup();
}

void AnimatorOverrideController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (RuntimeAnimatorController* wrapped = Wrapped())
    {
        // The link is taken out of any list it is in before it joins the wrapped controller's
        // users, through which later changes are announced here.
        m_ControllerLink.Clear();
        wrapped->GetUsers().AddUser(m_ControllerLink);
    }
    NotifyObjectUsers(kDidModifyAnimatorController);
}

RuntimeAnimatorController* AnimatorOverrideController::Wrapped() const
{
    if (m_Controller.GetInstanceID() == 0)
        return nullptr;
    RuntimeAnimatorController* wrapped = m_Controller;
    // Loaded data may close a circle; such a chain wraps nothing.
    return wrapped != nullptr && !ChainMeets(wrapped, this) ? wrapped : nullptr;
}

// The constant belongs to the wrapped controller and is passed through unchanged; overriding
// affects the clips, not the states. In a chain the call recurses down to the plain controller.
kinetra::animation::ControllerConstant* AnimatorOverrideController::GetAsset()
{
    RuntimeAnimatorController* wrapped = Wrapped();
    return wrapped != nullptr ? wrapped->GetAsset() : nullptr;
}

NorvoEngine::Animation::AnimationSetBindings* AnimatorOverrideController::GetAnimationSetBindings()
{
    // Bindings stay null while there is no constant to build from, so in that case the next call
    // tries again.
    if (m_AnimationSetBindings == nullptr)
        BuildAsset();
    return m_AnimationSetBindings;
}

NorvoStr AnimatorOverrideController::StringFromID(unsigned int id) const
{
    RuntimeAnimatorController* wrapped = Wrapped();
    return wrapped != nullptr ? wrapped->StringFromID(id) : NorvoStr();
}

const RuntimeAnimatorController::BehaviourVector& AnimatorOverrideController::GetBehaviours() const
{
    RuntimeAnimatorController* wrapped = Wrapped();
    return wrapped != nullptr ? wrapped->GetBehaviours() : EmptyBehaviours();
}

const StateMachineBehaviourVectorDescription& AnimatorOverrideController::GetStateMachineBehaviourVectorDescription() const
{
    RuntimeAnimatorController* wrapped = Wrapped();
    return wrapped != nullptr ? wrapped->GetStateMachineBehaviourVectorDescription() : EmptyDescription();
}

// When the wrapped controller is itself an override, its effective clips count as originals here.
// If the inner one maps Walk to Limp, the entry needed in this object is for Limp, not Walk.
const RuntimeAnimatorController::AnimationClipVector& AnimatorOverrideController::GetOriginalClips() const
{
    RuntimeAnimatorController* wrapped = Wrapped();
    return wrapped != nullptr ? wrapped->GetAnimationClips() : EmptyClipVector();
}

// Returns the first match by instance id, or null. The pointer refers into m_Clips and does not
// survive a change to that list.
const AnimationClipOverride* AnimatorOverrideController::FindEntry(int originalInstanceID) const
{
    for (const AnimationClipOverride& entry : m_Clips)
        if (entry.m_OriginalClip.GetInstanceID() == originalInstanceID)
            return &entry;
    return nullptr;
}

AnimationClipOverride* AnimatorOverrideController::FindEntry(int originalInstanceID)
{
    return const_cast<AnimationClipOverride*>(static_cast<const AnimatorOverrideController*>(this)->FindEntry(originalInstanceID));
}

// Keeps one clip per original at the same index. Originals Idle, Walk, Run with entries Walk to
// Limp and Run to nothing give Idle, Limp, Run. The returned list is a member that the next call
// refills, so callers who need it longer must copy it.
const RuntimeAnimatorController::AnimationClipVector& AnimatorOverrideController::GetAnimationClips() const
{
    // The originals are copied first: wrapping an override, they are its member list.
    const AnimationClipVector originals = GetOriginalClips();
    m_EffectiveClips.clear_and_free();
    m_EffectiveClips.reserve(originals.size());
    for (const PPtr<AnimationClip>& original : originals)
    {
        const AnimationClipOverride* entry = FindEntry(original.GetInstanceID());
        m_EffectiveClips.push_back(entry != nullptr ? return_effective(*entry) : original);
    }
    return m_EffectiveClips;
}

// Reports the overrides as they were set, without the fallback: the same example gives Idle, Limp
// and an empty reference. The list is returned by value and stays independent of later calls.
RuntimeAnimatorController::AnimationClipVector AnimatorOverrideController::GetOverrideClips() const
{
    const AnimationClipVector& originals = GetOriginalClips();
    AnimationClipVector clips(kMemDynamicArray);
    clips.reserve(originals.size());
    for (const PPtr<AnimationClip>& original : originals)
    {
        const AnimationClipOverride* entry = FindEntry(original.GetInstanceID());
        clips.push_back(entry != nullptr ? entry->m_OverrideClip : original);
    }
    return clips;
}

// If several originals share a name, the first in the list is returned.
PPtr<AnimationClip> AnimatorOverrideController::GetOriginalClip(const std::string& name) const
{
    // Null and unloadable originals have no name and are stepped over.
    for (const PPtr<AnimationClip>& original : GetOriginalClips())
    {
        const char* clipName = ClipName(original);
        if (clipName != nullptr && name == clipName)
            return original;
    }
    return PPtr<AnimationClip>();
}

// An unknown name gives an empty reference, whereas an original without an entry gives the
// original itself. The effective flag matters just for an entry whose override is empty or does
// not resolve.
PPtr<AnimationClip> AnimatorOverrideController::GetClip(const std::string& name, bool effective) const
{
    const PPtr<AnimationClip> original = GetOriginalClip(name);
    if (original.GetInstanceID() == 0)
        return PPtr<AnimationClip>();
    if (const AnimationClipOverride* entry = FindEntry(original.GetInstanceID()))
        return effective ? return_effective(*entry) : return_override(*entry);
    return original;
}

// The lookup goes by the clip's name, not its identity, so a different clip with the same name as
// an original finds that original's entry.
PPtr<AnimationClip> AnimatorOverrideController::GetClip(PPtr<AnimationClip> clip, bool effective) const
{
    const char* name = ClipName(clip);
    return name != nullptr ? GetClip(std::string(name), effective) : PPtr<AnimationClip>();
}

// A name that matches no original changes nothing and notifies nobody. Setting an empty override
// keeps the entry, and playback returns to the original clip.
void AnimatorOverrideController::SetClip(const std::string& name, PPtr<AnimationClip> overrideClip)
{
    const PPtr<AnimationClip> original = GetOriginalClip(name);
    if (original.GetInstanceID() == 0)
        return;
    if (AnimationClipOverride* entry = FindEntry(original.GetInstanceID()))
        entry->m_OverrideClip = overrideClip;
    else
        m_Clips.push_back(AnimationClipOverride{original, overrideClip});
    OnInvalidateAnimatorController();
}

void AnimatorOverrideController::SetClip(PPtr<AnimationClip> original, PPtr<AnimationClip> overrideClip)
{
    if (const char* name = ClipName(original))
        SetClip(std::string(name), overrideClip);
}

void AnimatorOverrideController::SetAnimatorController(PPtr<RuntimeAnimatorController> controller)
{
    // Setting the same controller again is a no-op, so users are not made to rebuild for nothing.
    if (controller.GetInstanceID() == m_Controller.GetInstanceID())
        return;
    RuntimeAnimatorController* target = controller.GetInstanceID() != 0 ? static_cast<RuntimeAnimatorController*>(controller) : nullptr;
    // Also catches an attempt to wrap itself, since the walk starts at target. A refusal leaves
    // the previous controller and its link in place.
    if (target != nullptr && ChainMeets(target, this))
    {
        ErrorStringObject(std::string("Override controller '") + GetName() + "' cannot wrap '" + target->GetName() +
                              "': the chain of controllers would lead back to it.",
                          this);
        return;
    }
    // The link must leave the old controller's users before it joins the new one's. Entries in
    // m_Clips are kept, even those whose originals the new controller lacks.
    m_ControllerLink.Clear();
    m_Controller = controller;
    if (target != nullptr)
        target->GetUsers().AddUser(m_ControllerLink);
    OnInvalidateAnimatorController();
}

// Drops entries whose original or override has no name to give, and entries whose original's name
// no longer occurs among the wrapped controller's clips. Names are compared here, while FindEntry
// compares instance ids.
void AnimatorOverrideController::PerformOverrideClipListCleanup()
{
    const AnimationClipVector& originals = GetOriginalClips();
    // Stale entries are gathered first because erasing from m_Clips inside the loop over it would
    // invalidate the iteration.
    std::vector<AnimationClipOverride> stale;
    for (const AnimationClipOverride& entry : m_Clips)
    {
        const char* name = ClipName(entry.m_OriginalClip);
        bool named = false;
        for (const PPtr<AnimationClip>& original : originals)
        {
            const char* originalName = ClipName(original);
            if (name != nullptr && originalName != nullptr && std::strcmp(name, originalName) == 0)
            {
                named = true;
                break;
            }
        }
        if (name == nullptr || ClipName(entry.m_OverrideClip) == nullptr || !named)
            stale.push_back(entry);
    }
    for (const AnimationClipOverride& entry : stale)
    {
        for (std::size_t i = 0; i < m_Clips.size(); ++i)
        {
            if (m_Clips[i].m_OriginalClip.GetInstanceID() == entry.m_OriginalClip.GetInstanceID())
            {
                m_Clips.erase(m_Clips.begin() + i);
                break;
            }
        }
    }
    if (!stale.empty())
        ClearAsset();
    // Users are notified even when nothing was removed; the bindings are dropped only if something
    // was.
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::OnInvalidateAnimatorController()
{
    // Clearing comes before notifying, so a user that asks for the bindings in response gets newly
    // built ones.
    ClearAsset();
    NotifyObjectUsers(kDidModifyAnimatorController);
}

void AnimatorOverrideController::BuildAsset()
{
    ClearAsset();
    RuntimeAnimatorController* wrapped = Wrapped();
    kinetra::animation::ControllerConstant* constant = wrapped != nullptr ? wrapped->GetAsset() : nullptr;
    if (constant == nullptr)
    {
        // With no constant there is nothing to bind, and the override entries are released as
        // well.
        m_Clips.clear_and_free();
        return;
    }
    RegisterAnimationClips();
    // Combines the wrapped controller's constant with this object's effective clips. ClearAsset
    // must hand the result back to the same allocator.
    m_AnimationSetBindings = NorvoEngine::Animation::CreateAnimationSetBindings(constant, GetAnimationClips(), m_Allocator);
}

void AnimatorOverrideController::ClearAsset()
{
    if (m_AnimationSetBindings != nullptr)
        NorvoEngine::Animation::DestroyAnimationSetBindings(m_AnimationSetBindings, m_Allocator);
    // Resetting the pointer makes a repeated call harmless and tells GetAnimationSetBindings to
    // build again.
    m_AnimationSetBindings = nullptr;
}

// Follows the chain to the first controller that is not an override: A wrapping B wrapping plain C
// gives C. A null argument, a chain that ends in an empty reference and a circle all give null.
RuntimeAnimatorController* AnimatorOverrideController::GetEffectiveController(RuntimeAnimatorController* controller)
{
    std::vector<const RuntimeAnimatorController*> visited;
    while (AnimatorOverrideController* over = AsOverride(controller))
    {
        for (const RuntimeAnimatorController* seen : visited)
            if (seen == over)
                return nullptr;
        visited.push_back(over);
        const PPtr<RuntimeAnimatorController> next = over->GetAnimatorController();
        controller = next.GetInstanceID() != 0 ? static_cast<RuntimeAnimatorController*>(next) : nullptr;
    }
    return controller;
}

template<class TransferFunction>
void AnimatorOverrideController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The wrapped reference and the pairs are what gets stored; bindings and effective clips are
    // derived from them at run time.
    TRANSFER(m_Controller);
    TRANSFER(m_Clips);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorOverrideController)
