/*
 * Plays clips on a game object through one AnimationState per clip, built from the serialized clip
 * list when first needed. Play, fade and blend calls merely change the weights and enabled flags
 * of states; UpdateAnimation then advances them, starts queued ones that are due and samples the
 * result. The component owns its states, and DestroyStateAt clears the other references to a state
 * before freeing it. Changes gather in m_DirtyMask, while visibility, activity and culling type
 * decide whether the component is linked into one of the manager's update lists.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCropping.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <climits>
#include <limits>
#include <string>

namespace
{
ProfilerInformation gAnimationRebuildMarker("Animation.RebuildInternalState", kGroupAnimation, false);
ProfilerInformation gAnimationUpdateMarker("Animation.Update", kGroupAnimation, false);
ProfilerInformation gAnimationAddClipMarker("Animation.AddClip [Triggers RebuildInternalState]", kGroupAnimation, true);
ProfilerInformation gAnimationRemoveClipMarker("Animation.RemoveClip [Triggers RebuildInternalState]", kGroupAnimation, true);
ProfilerInformation gAnimationCloneMarker("Animation.Clone [Triggers RebuildInternalState]", kGroupAnimation, true);
ProfilerInformation gAnimationDeactivateMarker("Animation.Deactivate [Triggers RebuildInternalState]", kGroupAnimation, true);

// Both placeholders take the state name, so callers pass it twice.
const char* const kAnimationNotFoundError =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation clip with the "
    "name '%s' or call this function only for existing animations.";
const char* const kWrongStateError =
    "The animation state %s could not be played because it is not attached to the animation component!\nYou have to "
    "provide an animation state that is attached to the same animation component.";
const char* const kDefaultClipMissing = "Default clip could not be found in attached animations list.";

const TransferMetaFlags kAnimationClipReferenceFlags = TransferMetaFlags(2048);
const int kVisibilityBecameVisible = 0;
const int kVisibilityBecameInvisible = 1;
const int kVisibilityDestroyed = 2;

// Gives 0 without a time manager, so a state can be initialized before one exists.
double AnimationCurrentTime()
{
    TimeManager* timeManager = GetTimeManagerPtr();
    return timeManager != nullptr ? timeManager->GetCurTime() : 0.0;
}

// Types 2 and 3 are folded into 1, so the rest of the code has one renderer-based type to compare
// with; 0 and 1 pass unchanged.
int StoredCullingType(int type)
{
    return type == 2 || type == 3 ? 1 : type;
}

// Exact, case-sensitive match. The size test must come first, as std::equal reads as many
// characters from b as a has.
bool AnimationNameEquals(const NorvoStr& a, const NorvoStr& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}
} // namespace

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WrapMode(0), m_PlayAutomatically(true), m_AnimatePhysics(false), m_CullingType(0),
      m_Visible(false), m_AnimationManagerNode(this), m_TransformChangeMask(0), m_ActiveStates(), m_ActiveStateCount(0),
      m_DirtyMask(0), m_UpdateDepth(0)
{
}

Animation::~Animation()
{
    ThreadedCleanup();
}

void Animation::RegisterClass()
{
    RegisterObjectClass<Animation>(kClassSealed);
}

void Animation::InitializeClass()
{
    AnimationState::InitializeClass();
    AnimationManager::InitializeClass();
    // Data saved under the older field names still loads. The second new name is the bool that
    // Transfer reads for old versions.
    RegisterAllowNameConversion("Animation", "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterAllowNameConversion("Animation", "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
}

void Animation::CleanupClass()
{
    AnimationState::CleanupClass();
    AnimationManager::CleanupClass();
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Animation)

template<class TransferFunction>
void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Older data has a bool where a culling type is now stored. It is converted only when reading;
    // otherwise the local holds nothing but its default and would overwrite the member.
    if (transfer.IsOldVersion(2))
    {
        bool onlyIfVisible = false;
        transfer.Transfer(onlyIfVisible, "m_AnimateOnlyIfVisible");
        if (transfer.IsReading())
            m_CullingType = onlyIfVisible ? kCullingBasedOnRenderers : kCullingAlwaysAnimate;
    }
    transfer.Transfer(m_Animation, "m_Animation", kAnimationClipReferenceFlags);
    transfer.Transfer(m_Animations, "m_Animations", kAnimationClipReferenceFlags);
    TRANSFER(m_WrapMode);
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kAnimationClipReferenceFlags);
    TRANSFER(m_AnimatePhysics);
    // The bools before this can end off an integer boundary, so the stream is padded before the
    // culling type.
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    // Stored data may still hold 2 or 3, which are folded here just as in SetCullingType.
    if (transfer.IsReading())
        m_CullingType = StoredCullingType(m_CullingType);
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

// ---- clips and states

AnimationClip* Animation::GetClip() const
{
    return m_Animation;
}

// Null passes through silently, while a clip that is not legacy is reported and turned into null.
// Callers therefore need a single null test to leave out both.
AnimationClip* Animation::GetClipLegacyWarning(AnimationClip* clip)
{
    if (clip == nullptr || clip->IsLegacy())
        return clip;
    const std::string text = Format("The AnimationClip '%s' used by the Animation component '%s' must be marked as Legacy.",
                                    clip->GetName(), GetName());
    DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, kLogModeWarning, clip->GetInstanceID());
    return nullptr;
}

// Searches the serialized list and not the states, so it does not cause states to be built. Empty
// entries are passed over, and the first of several equal names wins.
AnimationClip* Animation::GetClipWithNameSerialized(const NorvoStr& name)
{
    for (const PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* clip = entry;
        if (clip != nullptr && AnimationNameEquals(NorvoStr(clip->GetName()), name))
            return clip;
    }
    return nullptr;
}

// A clip's own wrap mode wins unless it is 0: a clip with 0 in a component with 2 gives a state
// with 2, a clip with 1 keeps 1. The clip must not be null, and the component owns the new state
// until DestroyStateAt.
void Animation::AppendNewState(AnimationClip* clip, const NorvoStr& name)
{
    AnimationState* state = new AnimationState();
    state->Init(name, clip, AnimationCurrentTime(), clip->GetWrapMode() != 0 ? clip->GetWrapMode() : m_WrapMode, false);
    m_AnimationStates.push_back(state);
}

// Does nothing once a state exists, so lookups can call it freely. A list without a usable clip
// leaves the states empty, and the next call walks it again.
void Animation::BuildAnimationStates()
{
    if (!m_AnimationStates.empty() || m_Animations.empty())
        return;
    PROFILER_AUTO(gAnimationRebuildMarker);
    for (size_t i = 0; i < m_Animations.size(); ++i)
    {
        AnimationClip* clip = GetClipLegacyWarning(m_Animations[i]);
        if (clip != nullptr)
            AppendNewState(clip, NorvoStr(clip->GetName()));
    }
    if (m_CullingType == kCullingBasedOnRenderers)
        RecomputeContainedRenderers();
    m_DirtyMask |= kDirtyBindings;
    // Has to follow the loop, because AddToManager refuses a component without states while the
    // world is playing.
    AddToManager();
}

// Detaches the state from the queue, the active list and any shared curve table before freeing it.
// index must be valid, and later states move down by one, so a caller walking forward must stay at
// the same index.
void Animation::DestroyStateAt(size_t index)
{
    AnimationState* state = m_AnimationStates[index];
    m_AnimationStates.erase(m_AnimationStates.begin() + std::ptrdiff_t(index));
    // A queued entry never outlives its state.
    for (size_t q = m_Queued.size(); q-- > 0;)
        if (m_Queued[q].state == state)
            m_Queued.erase(m_Queued.begin() + std::ptrdiff_t(q));
    // One hit drops the whole active list instead of closing the gap; the zero count also ends
    // this loop.
    for (int k = 0; k < m_ActiveStateCount; ++k)
        if (m_ActiveStates[k] == state)
            m_ActiveStateCount = 0;
    m_DirtyMask |= kDirtyStateOrder;
    // Another state may share this one's curve table.
    for (AnimationState* other : m_AnimationStates)
        if (!other->OwnsCurves() && other->GetCurves() != nullptr && other->GetCurves() == state->GetCurves())
        {
            // The borrower lets go of the table before its owner is deleted below, and the dirty
            // flag asks for new bindings in its place.
            other->CleanupCurves();
            m_DirtyMask |= kDirtyBindings;
        }
    // While an update is running, callers further up the stack may still hold this pointer, so the
    // delete waits until the outermost UpdateAnimation ends.
    if (m_UpdateDepth > 0)
        m_DeferredDeletes.push_back(state);
    else
        delete state;
}

void Animation::ReleaseAnimationStates()
{
    // Taken from the back, so that no remaining state has to be moved.
    while (!m_AnimationStates.empty())
        DestroyStateAt(m_AnimationStates.size() - 1);
    m_Queued.clear();
    m_ActiveStateCount = 0;
}

// Compares addresses without reading through the pointer, so a state that has already left the
// list can be asked about.
bool Animation::IsStateOfThis(const AnimationState* state) const
{
    return state != nullptr && std::find(m_AnimationStates.begin(), m_AnimationStates.end(), state) != m_AnimationStates.end();
}

// The first state of that name wins. Clones carry a suffix, so asking for the source's name finds
// the source and not its queued copy.
AnimationState* Animation::GetState(const NorvoStr& name)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (AnimationNameEquals(state->GetName(), name))
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationClip* clip)
{
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
            return state;
    return nullptr;
}

AnimationState* Animation::GetState(AnimationState* state)
{
    BuildAnimationStates();
    return IsStateOfThis(state) ? state : nullptr;
}

// Does not build states, unlike the GetState overloads: before the first lookup or play, every
// index gives null.
AnimationState* Animation::GetStateAtIndex(int index) const
{
    if (index < 0 || index >= int(m_AnimationStates.size()))
        return nullptr;
    return m_AnimationStates[size_t(index)];
}

void Animation::AddClip(AnimationClip& clip)
{
    // The two integer limits stand for no cropping, so the clip itself is listed and no copy is
    // made.
    AddClip(clip, NorvoStr(clip.GetName()), INT_MIN, INT_MAX, false);
}

// Lists the clip under newName, working on a copy whenever the name or the frame range differs, so
// that the caller's clip is left untouched. A list entry or state that already has the name is
// replaced.
void Animation::AddClip(AnimationClip& source, const NorvoStr& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    PROFILER_AUTO(gAnimationAddClipMarker);
    AnimationClip* clip = GetClipLegacyWarning(&source);
    if (clip == nullptr)
        return;
    const bool clipping = addLoopFrame || firstFrame != INT_MIN || lastFrame != INT_MAX;
    if (clipping || !AnimationNameEquals(newName, NorvoStr(clip->GetName())))
    {
        AnimationClip* copy = CreateObjectFromCode<AnimationClip>();
        CopySerialized(*clip, *copy);
        copy->SetName(newName.c_str());
        if (clipping)
        {
            // The serialized copy brought all the source's curves along. They are cleared so that
            // cropping can fill the copy with the chosen range alone.
            copy->ClearCurves();
            const float rate = clip->GetSampleRate();
            // Frames become seconds through the sample rate: frames 15 to 45 at rate 30 give 0.5
            // to 1.5.
            ClipAnimation(*clip, *copy, float(firstFrame) / rate, float(lastFrame) / rate, addLoopFrame);
        }
        clip = copy;
    }

    bool replaced = false;
    for (PPtr<AnimationClip>& entry : m_Animations)
    {
        AnimationClip* listed = entry;
        if (listed != nullptr && AnimationNameEquals(NorvoStr(listed->GetName()), newName))
        {
            // Replaced in place, so the entry keeps its index in the serialized list.
            entry = clip;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_Animations.push_back(PPtr<AnimationClip>(clip));

    // Without states there is nothing to bring up to date: the next BuildAnimationStates reads the
    // new entry from the list.
    if (m_AnimationStates.empty())
        return;
    m_DirtyMask |= kDirtyBindings;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
        if (AnimationNameEquals(m_AnimationStates[i]->GetName(), newName))
        {
            // The index is stale after this call, hence the break. The new state goes to the end,
            // not into the freed slot.
            DestroyStateAt(i);
            break;
        }
    AppendNewState(clip, newName);
}

// Removes each list entry for this clip, going backwards because an erase shifts what follows. A
// clip that is not listed leaves the states untouched.
void Animation::RemoveClip(AnimationClip& clip)
{
    PROFILER_AUTO(gAnimationRemoveClipMarker);
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
        if (static_cast<AnimationClip*>(m_Animations[i]) == &clip)
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            erased = true;
        }
    if (!erased)
        return;
    // Matching by clip also takes queued clones, since a clone carries the clip of its source.
    for (size_t i = m_AnimationStates.size(); i-- > 0;)
        if (i < m_AnimationStates.size() && m_AnimationStates[i]->GetClip() == &clip)
            DestroyStateAt(i);
    m_DirtyMask |= kDirtyBindings;
}

void Animation::RemoveClip(const NorvoStr& name)
{
    PROFILER_AUTO(gAnimationRemoveClipMarker);
    bool erased = false;
    for (size_t i = m_Animations.size(); i-- > 0;)
    {
        AnimationClip* clip = m_Animations[i];
        if (clip != nullptr && AnimationNameEquals(NorvoStr(clip->GetName()), name))
        {
            m_Animations.erase(m_Animations.begin() + std::ptrdiff_t(i));
            erased = true;
        }
    }
    if (!erased)
        return;
    // Matching by name leaves clones alone, as theirs end in a suffix.
    for (size_t i = m_AnimationStates.size(); i-- > 0;)
        if (i < m_AnimationStates.size() && AnimationNameEquals(m_AnimationStates[i]->GetName(), name))
            DestroyStateAt(i);
    m_DirtyMask |= kDirtyBindings;
}

// ---- play control

bool Animation::Play(int mode)
{
    // Plays the default clip. It fails when none is set, or when the clip has no state, for
    // instance because it is missing from m_Animations.
    AnimationClip* clip = m_Animation;
    if (clip == nullptr)
        return false;
    BuildAnimationStates();
    AnimationState* state = nullptr;
    for (AnimationState* candidate : m_AnimationStates)
        if (candidate->GetClip() == clip)
        {
            state = candidate;
            break;
        }
    if (state == nullptr)
    {
        DebugStringToFile(kDefaultClipMissing, 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
        return false;
    }
    Play(*state, mode);
    return true;
}

// Playing is a cross-fade of length 0. In queue mode the fade waits for the others and then stops
// its own layer only.
bool Animation::Play(const NorvoStr& name, int mode)
{
    if (mode == kPlayModeQueue)
        QueueCrossFade(name, 0.0f, kQueueModeAfterOthers, kPlayModeStopLayer);
    else
        CrossFade(name, 0.0f, mode);
    return true;
}

void Animation::Play(AnimationState& state, int mode)
{
    if (mode == kPlayModeQueue)
        QueueCrossFade(state, 0.0f, kQueueModeAfterOthers, kPlayModeStopLayer);
    else
        CrossFade(state, 0.0f, mode, true);
}

void Animation::CrossFade(const NorvoStr& name, float fadeLength, int mode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ErrorStringObject(Format(kAnimationNotFoundError, name.c_str(), name.c_str()).c_str(), this);
        return;
    }
    CrossFade(*state, fadeLength, mode, true);
}

// Brings target to full weight and takes the other states to zero, on its layer or, with the
// stop-all bit, on all layers. target must be one of this component's states; stopQueued also
// discards clones still waiting in the same scope.
void Animation::CrossFade(AnimationState& target, float fadeLength, int mode, bool stopQueued)
{
    // Lengths up to 0.001 switch at once. Written as a negated test, so that a NaN length also
    // counts as immediate instead of entering the fade.
    const bool immediate = !(fadeLength > 0.001f);
    const bool allLayers = (mode & kPlayModeStopAll) != 0;
    bool found = false;
    for (size_t i = 0; i < m_AnimationStates.size(); ++i)
    {
        AnimationState& state = *m_AnimationStates[i];
        if (!allLayers && state.GetLayer() != target.GetLayer())
            continue;
        if (&state == &target)
        {
            state.SetEnabled(true);
            if (immediate)
                state.SetWeightTargetImmediate(1.0f, false);
            else
                state.SetWeightTarget(1.0f, fadeLength, false);
            state.SetupFadeout(fadeLength);
            found = true;
        }
        else if (immediate)
        {
            state.Stop();
            state.SetWeight(0.0f);
        }
        else
        {
            state.SetWeightTarget(0.0f, fadeLength, true);
        }
    }
    if (stopQueued)
    {
        // Waiting clones are stopped and marked for clean-up, not destroyed here, which leaves the
        // state list unshifted. q moves on only when nothing was erased.
        for (size_t q = 0; q < m_Queued.size();)
        {
            AnimationState& clone = *m_Queued[q].state;
            if (allLayers || clone.GetLayer() == target.GetLayer())
            {
                clone.Stop();
                clone.ForceAutoCleanup();
                m_Queued.erase(m_Queued.begin() + std::ptrdiff_t(q));
            }
            else
            {
                ++q;
            }
        }
    }
    if (!found)
        ErrorStringObject(Format(kWrongStateError, target.GetName().c_str()).c_str(), this);
}

void Animation::Blend(const NorvoStr& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ErrorStringObject(Format(kAnimationNotFoundError, name.c_str(), name.c_str()).c_str(), this);
        return;
    }
    Blend(*state, targetWeight, fadeLength);
}

// Unlike CrossFade, touches the target alone: other states keep their weights, on its layer too,
// and the queue stays as it is.
void Animation::Blend(AnimationState& target, float targetWeight, float fadeLength)
{
    bool found = false;
    for (AnimationState* state : m_AnimationStates)
        if (state == &target)
        {
            state->SetEnabled(true);
            state->SetWeightTarget(targetWeight, fadeLength, false);
            state->SetupFadeout(fadeLength);
            found = true;
        }
    if (!found)
        ErrorStringObject(Format(kWrongStateError, target.GetName().c_str()).c_str(), this);
}

AnimationState* Animation::QueueCrossFade(const NorvoStr& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ErrorStringObject(Format(kAnimationNotFoundError, name.c_str(), name.c_str()).c_str(), this);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

// Works on a clone, so the source can go on playing with its own time and weight while the copy
// waits. Gives null for a state of another component.
AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    AnimationState* clone = CloneAnimation(&state);
    if (clone == nullptr)
    {
        ErrorStringObject(Format(kWrongStateError, state.GetName().c_str()).c_str(), this);
        return nullptr;
    }
    // The clone exists for this one playback; the update walk destroys it once ShouldCleanup says
    // so.
    clone->SetAutoCleanup();
    // Started at once, the clone also throws out entries already waiting in its scope. Otherwise
    // it joins the end of the queue.
    if (queueMode != kQueueModeAfterOthers)
        CrossFade(*clone, fadeLength, playMode, true);
    else
        m_Queued.push_back(QueuedAnimation{playMode, fadeLength, clone});
    return clone;
}

// Appends a copy of state under a suffixed name, such as "Run - Queued Clone" for "Run". The
// parent name is kept apart so that Stop and IsPlaying still find the clone by the source's name.
AnimationState* Animation::CloneAnimation(AnimationState* state)
{
    BuildAnimationStates();
    if (!IsStateOfThis(state))
        return nullptr;
    PROFILER_AUTO(gAnimationCloneMarker);
    AnimationState* clone = new AnimationState();
    NorvoStr name = state->GetName();
    name += " - Queued Clone";
    clone->Init(name, state->GetClip(), AnimationCurrentTime(), state->GetWrapMode(), true);
    clone->SetParentName(state->GetName());
    clone->SetLayer(state->GetLayer());
    // The curve table is shared with the source, which is why DestroyStateAt looks for borrowers
    // before it deletes an owner.
    clone->SetClonedCurves(*state);
    clone->ClearDirtyMask();
    m_AnimationStates.push_back(clone);
    m_DirtyMask |= kDirtyStateOrder;
    return clone;
}

// Starts an entry once the longest remaining time in its scope is no more than its fade time. A
// clip of 2.0 seconds at time 1.8 has 0.2 left: an entry with fade 0.3 starts now, one with fade
// 0.1 waits.
void Animation::UpdateQueuedAnimations(bool& sampleNeeded)
{
    // Negative means not computed yet. One pass fills both values, but the layer result holds for
    // cachedLayer alone.
    float layerRemaining = -1.0f;
    float allRemaining = -1.0f;
    int cachedLayer = -1;
    auto compute = [&](int layer) {
        layerRemaining = 0.0f;
        allRemaining = 0.0f;
        for (AnimationState* state : m_AnimationStates)
        {
            // Disabled states do not count. With nothing playing the remaining time is 0, and the
            // first entry starts at once.
            if (!state->GetEnabled())
                continue;
            const int wrap = state->GetWrapMode();
            if (wrap == AnimationState::kWrapDefault || wrap == AnimationState::kWrapOnce)
            {
                const float remaining = state->GetRange().second - float(state->GetTime());
                allRemaining = std::max(allRemaining, remaining);
                if (state->GetLayer() == layer)
                    layerRemaining = std::max(layerRemaining, remaining);
            }
            else
            {
                // Other wrap modes have no end to wait for, so the entry stays queued for as long
                // as such a state is enabled.
                allRemaining = std::numeric_limits<float>::infinity();
                if (state->GetLayer() == layer)
                    layerRemaining = std::numeric_limits<float>::infinity();
            }
        }
        cachedLayer = layer;
    };
    for (size_t q = 0; q < m_Queued.size();)
    {
        // A copy, because the erase below would invalidate a reference into the queue.
        const QueuedAnimation entry = m_Queued[q];
        const int layer = entry.state->GetLayer();
        float relevant = 0.0f;
        if ((entry.mode & kPlayModeStopAll) != 0)
        {
            if (allRemaining < 0.0f)
                compute(layer);
            relevant = allRemaining;
        }
        else
        {
            if (layer != cachedLayer || layerRemaining < 0.0f)
                compute(layer);
            relevant = layerRemaining;
        }
        if (entry.fadeTime < relevant)
        {
            ++q;
            continue;
        }
        m_Queued.erase(m_Queued.begin() + std::ptrdiff_t(q));
        // Passes false so that starting this entry does not throw out the ones queued behind it.
        CrossFade(*entry.state, entry.fadeTime, entry.mode, false);
        sampleNeeded = true;
        // The state just started now counts as playing. Recomputing makes a second entry on the
        // layer wait for it: after a clip of 1 second starts at time 0, an entry with fade 0 sees
        // 1.0 left and stays.
        layerRemaining = -1.0f;
        allRemaining = -1.0f;
    }
}

void Animation::Stop()
{
    // Queued clones are in the state list too, so they are stopped here before their queue entries
    // go.
    for (AnimationState* state : m_AnimationStates)
        state->Stop();
    m_Queued.clear();
}

// Also stops clones made from the named state, then drops its waiting entries. The queue is walked
// backwards because erasing shifts the entries behind.
void Animation::Stop(const NorvoStr& name)
{
    for (AnimationState* state : m_AnimationStates)
        if (AnimationNameEquals(state->GetName(), name) || (state->IsClone() && AnimationNameEquals(state->GetParentName(), name)))
            state->Stop();
    for (size_t q = m_Queued.size(); q-- > 0;)
        if (AnimationNameEquals(m_Queued[q].state->GetParentName(), name))
            m_Queued.erase(m_Queued.begin() + std::ptrdiff_t(q));
}

// Changes the time only; enabled flags, weights and the queue stay as they are.
void Animation::Rewind()
{
    for (AnimationState* state : m_AnimationStates)
        state->SetTime(0.0f);
}

void Animation::Rewind(const NorvoStr& name)
{
    if (m_AnimationStates.empty())
        return;
    for (AnimationState* state : m_AnimationStates)
        if (AnimationNameEquals(state->GetName(), name))
        {
            state->SetTime(0.0f);
            return;
        }
}

bool Animation::IsPlaying()
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled())
            return true;
    return false;
}

bool Animation::IsPlayingLayer(int layer)
{
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled() && state->GetLayer() == layer)
            return true;
    return false;
}

bool Animation::IsPlaying(const NorvoStr& name)
{
    AnimationState* state = GetState(name);
    if (state != nullptr && state->GetEnabled())
        return true;
    // A clone made from the named state counts as well, but not before it is enabled.
    for (AnimationState* clone : m_AnimationStates)
        if (clone->IsClone() && clone->GetEnabled() && AnimationNameEquals(clone->GetParentName(), name))
            return true;
    return false;
}

void Animation::SyncLayer(int layer)
{
    // Keeps the layers sorted and free of duplicates: adding 3 to {1, 4} gives {1, 3, 4}, while
    // adding 4 again changes nothing. UpdateAnimation thus syncs a layer once per update.
    auto position = std::lower_bound(m_SyncLayers.begin(), m_SyncLayers.end(), layer);
    if (position == m_SyncLayers.end() || *position != layer)
        m_SyncLayers.insert(position, layer);
}

// Overwrites the mode of existing states, including one taken from the clip. States built later
// again prefer their clip's own mode.
void Animation::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    for (AnimationState* state : m_AnimationStates)
        state->SetWrapMode(mode);
}

// ---- manager lists and culling

void Animation::AddToManager()
{
    AnimationManager* manager = GetAnimationManager();
    // Unlinked first, so each early return below leaves the component unlisted, and calling this
    // again after any change re-evaluates its place.
    m_AnimationManagerNode.RemoveFromList();
    if (manager == nullptr)
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    if (IsWorldPlaying())
    {
        // During play the component must be enabled, have states and be either visible or set to
        // always animate. Outside play these conditions are not asked.
        if (!GetEnabled() || !(m_Visible || m_CullingType == kCullingAlwaysAnimate) || m_AnimationStates.empty())
            return;
        (m_AnimatePhysics ? manager->GetFixedList() : manager->GetFrameList()).push_back(m_AnimationManagerNode);
    }
    else
    {
        manager->GetFrameList().push_back(m_AnimationManagerNode);
    }
}

void Animation::RemoveFromManager()
{
    m_AnimationManagerNode.RemoveFromList();
}

void Animation::SetAnimatePhysics(bool value)
{
    m_AnimatePhysics = value;
    AnimationManager* manager = GetAnimationManager();
    // An unlisted component just stores the flag; AddToManager reads it when it next picks a list.
    if (manager != nullptr && m_AnimationManagerNode.IsInList())
        (value ? manager->GetFixedList() : manager->GetFrameList()).push_back(m_AnimationManagerNode);
}

// Undoes what the old type set up before storing the new one: list membership for always-animate,
// renderer callbacks for the renderer-based type.
void Animation::SetCullingType(int type)
{
    if (m_CullingType == kCullingAlwaysAnimate)
        RemoveFromManager();
    else if (m_CullingType == kCullingBasedOnRenderers)
        ClearContainedRenderers();
    m_CullingType = StoredCullingType(type);
    // Tests the type as passed, so 1, 2 and 3 all take the renderer path. Without states the
    // renderers are left for BuildAnimationStates to collect.
    if (type >= 1 && type <= 3)
    {
        if (!m_AnimationStates.empty())
            RecomputeContainedRenderers();
    }
    else if (type == kCullingAlwaysAnimate && !m_AnimationManagerNode.IsInList())
    {
        AddToManager();
    }
}

void Animation::RecomputeContainedRenderers()
{
    // Old callbacks are removed first; otherwise a renderer found again would be registered twice.
    ClearContainedRenderers();
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* root = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (root != nullptr)
        RecomputeContainedRenderersRecurse(*root);
    CheckRendererVisibleState();
}

// Visits the transform and everything below it. Each renderer found gets this component as
// callback data, so ClearContainedRenderers has to run before the component goes away.
void Animation::RecomputeContainedRenderersRecurse(Transform& transform)
{
    Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
        if (Renderer* renderer = static_cast<Renderer*>(gameObject->QueryComponentImplementation(Renderer::kClassID)))
        {
            m_ContainedRenderers.push_back(renderer);
            renderer->AddEvent(&Animation::AnimationVisibilityCallback, this);
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RecomputeContainedRenderersRecurse(*transform.GetChild(i));
}

void Animation::ClearContainedRenderers()
{
    for (Renderer* renderer : m_ContainedRenderers)
        renderer->RemoveEvent(&Animation::AnimationVisibilityCallback, this);
    m_ContainedRenderers.clear();
}

// One visible renderer is enough; an empty list counts as not visible.
void Animation::CheckRendererVisibleState()
{
    bool visible = false;
    for (Renderer* renderer : m_ContainedRenderers)
        if (renderer->IsVisibleInScene())
        {
            visible = true;
            break;
        }
    SetVisibleInternal(visible);
}

void Animation::SetVisibleInternal(bool visible)
{
    m_Visible = visible;
    CatchUpAfterVisibilityChange();
}

void Animation::CatchUpAfterVisibilityChange()
{
    if (!IsWorldPlaying())
        return;
    // Read before AddToManager, which unlinks and may relink the node. A component that has just
    // become listed is updated at once, so it does not show the pose from when it was culled.
    const bool wasListed = m_AnimationManagerNode.IsInList();
    AddToManager();
    if (!wasListed && m_AnimationManagerNode.IsInList())
        UpdateAnimation(AnimationCurrentTime());
}

// One renderer becoming visible settles the matter, while one becoming invisible requires asking
// the remaining ones.
void Animation::AnimationVisibilityCallback(void* userData, void* sender, int event)
{
    Animation& animation = *static_cast<Animation*>(userData);
    if (event == kVisibilityBecameVisible)
    {
        animation.SetVisibleInternal(true);
    }
    else if (event == kVisibilityBecameInvisible)
    {
        animation.CheckRendererVisibleState();
    }
    else if (event == kVisibilityDestroyed)
    {
        std::vector<Renderer*>& renderers = animation.m_ContainedRenderers;
        // The renderer is dropped before CheckRendererVisibleState, which would otherwise call
        // into it. Order in the list has no meaning, so the last entry fills the gap.
        auto found = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(static_cast<Object*>(sender)));
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animation.CheckRendererVisibleState();
    }
}

// ---- update

void Animation::SyncLayerTime(int layer)
{
    // Brings the enabled states of a layer to one common phase, the weighted mean of their
    // normalized times and speeds. Lengths 1 and 2 with weights 0.75 and 0.25 and speed 1 give
    // 0.75 + 0.125 = 0.875, so the synced speeds are 0.875 and 1.75.
    float totalWeight = 0.0f;
    for (AnimationState* state : m_AnimationStates)
        if (state->GetEnabled() && state->GetLayer() == layer)
            totalWeight += std::max(state->GetWeight(), 0.0f);
    // Guards the divisions below when the layer has practically no weight; negative weights were
    // counted as 0.
    if (!(totalWeight > 0.0001f))
        return;
    float normalizedSpeed = 0.0f;
    float normalizedTime = 0.0f;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float w = std::max(state->GetWeight(), 0.0f);
        const float length = state->GetRange().second;
        if (length == 0.0f)
            continue;
        normalizedSpeed += state->GetSpeed() / length * w / totalWeight;
        normalizedTime += float(state->GetTime()) / length * w / totalWeight;
    }
    // States of weight 0 are moved along too, so they are in step when they fade in.
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetEnabled() || state->GetLayer() != layer)
            continue;
        const float length = state->GetRange().second;
        state->SetSyncedSpeed(normalizedSpeed * length);
        state->SetTime(normalizedTime * length);
    }
}

void Animation::UpdateAnimation(double time)
{
    PROFILER_AUTO(gAnimationUpdateMarker);
    // A visibility change during the update can call this function again. The counter makes sure
    // that only the outermost call frees the deferred states.
    ++m_UpdateDepth;
    bool sampleNeeded = false;
    for (int layer : m_SyncLayers)
        SyncLayerTime(layer);

    std::vector<AnimationState*> stopped;
    // Event handlers may add, remove or stop states: the size is read again
    // at every step, and freed states live until the update ends.
    for (size_t i = 0; i < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[i];
        if (state->GetEnabled() && state->UpdateAnimationState(time, *this) && !state->ShouldCleanup())
            stopped.push_back(state);
        // An event handler changed the list and the slot holds something else. i stays where it
        // is: if the state at 2 was removed, the former 3 is now at 2 and comes next.
        if (i >= m_AnimationStates.size() || m_AnimationStates[i] != state)
            continue;
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            sampleNeeded = true;
        // Moves the state's dirty bits to the component, so each change is reported once.
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->ShouldCleanup())
        {
            // The next state slides into slot i, so the loop goes on without advancing.
            DestroyStateAt(i);
            m_ActiveStateCount = 0;
            continue;
        }
        ++i;
    }
    // A later state's event handler may have changed the clip of a state
    // already walked past (its curve table then points into the old curves).
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
    }
    // Runs after the walk, so remaining times are those of this update, and before sampling, so a
    // state it starts is included.
    UpdateQueuedAnimations(sampleNeeded);

    // A state noted above may have been destroyed since, and must not be set up again.
    stopped.erase(std::remove_if(stopped.begin(), stopped.end(), [this](AnimationState* s) { return !IsStateOfThis(s); }),
                  stopped.end());
    if (!stopped.empty())
    {
        // States that ended in this update take part in one more sample between these two calls,
        // so that their final pose is written. Running states are covered by the same sample,
        // hence the else below.
        for (AnimationState* state : stopped)
            state->SetupUnstoppedState();
        SampleInternal();
        for (AnimationState* state : stopped)
            state->CleanupUnstoppedState();
    }
    else if (sampleNeeded)
    {
        SampleInternal();
    }
    if (--m_UpdateDepth == 0)
    {
        for (AnimationState* state : m_DeferredDeletes)
            delete state;
        m_DeferredDeletes.clear();
    }
}

void Animation::Sample()
{
    // Samples the present times and weights without advancing states, firing events or looking at
    // the queue. Dirty bits are collected first, so recent changes are known when sampling begins.
    bool needed = false;
    for (AnimationState* state : m_AnimationStates)
    {
        m_DirtyMask |= state->GetDirtyMask();
        state->ClearDirtyMask();
        if (state->GetClip() != nullptr && state->GetEnabled() && state->GetWeight() > 0.0001f)
            needed = true;
    }
    if (needed)
        SampleInternal();
}

// ---- lifecycle

void Animation::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeFromLoad(mode);
    // Collected afresh, as the renderers found earlier may no longer match the hierarchy. Without
    // states this is left to BuildAnimationStates.
    ClearContainedRenderers();
    if (m_CullingType == kCullingBasedOnRenderers && !m_AnimationStates.empty())
        RecomputeContainedRenderers();
    // Automatic play needs at least one of the mode bits 1, 4 and 8; a mode of 2 alone does not
    // start it.
    if ((int(mode) & 13) == 0 || !m_PlayAutomatically || !IsWorldPlaying())
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    AnimationClip* clip = m_Animation;
    if (gameObject == nullptr || !gameObject->IsActive() || clip == nullptr)
        return;
    BuildAnimationStates();
    for (AnimationState* state : m_AnimationStates)
        if (state->GetClip() == clip)
        {
            CrossFade(*state, 0.0f, kPlayModeStopAll, true);
            return;
        }
    DebugStringToFile(kDefaultClipMissing, 0, __FILE__, __LINE__, kLogModeLog, GetInstanceID());
}

void Animation::Deactivate(Norvo::DeactivateOperation operation)
{
    PROFILER_AUTO(gAnimationDeactivateMarker);
    // States are stopped and the queue emptied before the bound curves are released. The states
    // themselves are kept.
    Stop();
    CleanupBoundCurves();
    Behaviour::Deactivate(operation);
}

void Animation::MainThreadCleanup()
{
    RemoveFromManager();
    // The destructor may run on the batch-delete thread: states unlink from
    // their clips' lists and renderers are other objects, so both go here.
    ThreadedCleanup();
    Behaviour::MainThreadCleanup();
}

// Runs again in the destructor, where after the main-thread clean-up it finds
// nothing left to release.
void Animation::ThreadedCleanup()
{
    m_AnimationManagerNode.RemoveFromList();
    ClearContainedRenderers();
    m_Queued.clear();
    const int depth = m_UpdateDepth;
    // With the depth at 0, DestroyStateAt deletes at once instead of deferring. The old depth is
    // put back afterwards, so that an update still on the stack counts down correctly.
    m_UpdateDepth = 0;
    ReleaseAnimationStates();
    // Frees states that an unfinished update had set aside; clearing the list keeps that update
    // from deleting them again.
    for (AnimationState* state : m_DeferredDeletes)
        delete state;
    m_DeferredDeletes.clear();
    m_UpdateDepth = depth;
    CleanupBoundCurves();
}
