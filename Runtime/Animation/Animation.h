#pragma once
// The legacy animation component: plays legacy clips on its hierarchy by
// name, one state per clip plus queued clones, cross-fading, blending and
// queuing them; updated by the animation manager once per frame or per fixed
// step, and culled while none of its renderers is visible.
#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <vector>

// One active state's curve for a binding: the state is its place among the
// active states.
struct AnimationBlendSource
{
    const void* curve;
    int state;
};

// A binding the active states animate, with its run of sources.
struct AnimationBlendTarget
{
    int boundIndex;
    int form;
    std::uint32_t stateMask;
    int firstSource;
    int endSource;
    void* targetPtr;
};

class AnimationClip;
class Renderer;
class Transform;

class Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour, 111)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum CullingType
    {
        kCullingAlwaysAnimate = 0,
        kCullingBasedOnRenderers = 1,
    };
    enum PlayMode
    {
        kPlayModeStopLayer = 0,
        kPlayModeQueue = 1,
        kPlayModeStopAll = 4,
    };
    enum QueueMode
    {
        kQueueModeAfterOthers = 0,
        kQueueModePlayNow = 2,
    };
    enum DirtyMask
    {
        kDirtyBindings = 1,
        kDirtyStateOrder = 2,
    };
    enum { kMaxActiveStates = 32 };

    struct QueuedAnimation
    {
        int mode;
        float fadeTime;
        AnimationState* state;
    };
    typedef std::vector<AnimationState*> AnimationStates;
    typedef std::vector<PPtr<AnimationClip>> Animations;

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void ThreadedCleanup();

    static void InitializeClass();
    static void CleanupClass();

    // Clips.
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    AnimationClip* GetClip() const;
    void SetClips(const Animations& clips) { m_Animations = clips; }
    const Animations& GetClips() const { return m_Animations; }
    int GetClipCount() const { return int(m_Animations.size()); }
    AnimationClip* GetClipWithNameSerialized(const NorvoStr& name);
    void AddClip(AnimationClip& clip);
    void AddClip(AnimationClip& clip, const NorvoStr& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void RemoveClip(AnimationClip& clip);
    void RemoveClip(const NorvoStr& name);

    // States.
    void BuildAnimationStates();
    void ReleaseAnimationStates();
    AnimationState* GetState(const NorvoStr& name);
    AnimationState* GetState(AnimationClip* clip);
    AnimationState* GetState(AnimationState* state);
    int GetStateCount() const { return int(m_AnimationStates.size()); }
    // Null outside 0 to count - 1.
    AnimationState* GetStateAtIndex(int index) const;
    const AnimationStates& GetStates() const { return m_AnimationStates; }
    const std::vector<QueuedAnimation>& GetQueued() const { return m_Queued; }
    AnimationClip* GetClipLegacyWarning(AnimationClip* clip);

    // Play control.
    bool Play(int mode);
    bool Play(const NorvoStr& name, int mode);
    void Play(AnimationState& state, int mode);
    void CrossFade(const NorvoStr& name, float fadeLength, int mode);
    void CrossFade(AnimationState& state, float fadeLength, int mode, bool stopQueued);
    void Blend(const NorvoStr& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(const NorvoStr& name, float fadeLength, int queueMode, int playMode);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CloneAnimation(AnimationState* state);
    void UpdateQueuedAnimations(bool& sampleNeeded);
    void Stop();
    void Stop(const NorvoStr& name);
    void Stop(AnimationState& state) { state.Stop(); }
    void Rewind();
    void Rewind(const NorvoStr& name);
    void Rewind(AnimationState& state) { state.SetTime(0.0f); }
    bool IsPlaying();
    bool IsPlaying(const NorvoStr& name);
    bool IsPlayingLayer(int layer);
    void SyncLayer(int layer);

    // Settings.
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool value) { m_PlayAutomatically = value; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool value);
    int GetCullingType() const { return m_CullingType; }
    void SetCullingType(int type);

    // Update and culling.
    void UpdateAnimation(double time);
    void SyncLayerTime(int layer);
    void Sample();
    void SampleInternal();
    void RecomputeContainedRenderers();
    void ClearContainedRenderers();
    void CheckRendererVisibleState();
    void SetVisibleRenderers(bool visible) { SetVisibleInternal(visible); }
    void SetVisibleInternal(bool visible);
    bool GetVisible() const { return m_Visible; }
    const std::vector<Renderer*>& GetContainedRenderers() const { return m_ContainedRenderers; }
    bool IsInManagerList() const { return m_AnimationManagerNode.IsInList(); }
    ListNode<Animation>& GetManagerNode() { return m_AnimationManagerNode; }

    // Blending.
    void CleanupBoundCurves();
    void RebuildStateForEverything();
    void ValidateBoundCurves();
    void SortAnimationStates();
    bool RebuildBoundStateMask();
    void RebuildBlendTargets();
    void ForgetBlendTargets();
    void BlendOptimized();
    void BlendGeneric();
    void BlendAdditive();
    void NotifyWritesOutsideTheRoots(int mask, bool receiversChangedTheTable);
    const std::vector<BoundCurveDeprecated>& GetBoundCurves() const { return m_BoundCurves; }
    std::uint32_t GetDirtyMask() const { return m_DirtyMask; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }
    const std::vector<Transform*>& GetAffectedRootTransforms() const { return m_AffectedRootTransforms; }

private:
    void AppendNewState(AnimationClip* clip, const NorvoStr& name);
    // Destroys the state at index and drops every queue entry that names it;
    // during an update the memory is freed when the update ends.
    void DestroyStateAt(size_t index);
    void RecomputeContainedRenderersRecurse(Transform& transform);
    void CatchUpAfterVisibilityChange();
    bool IsStateOfThis(const AnimationState* state) const;
    static void AnimationVisibilityCallback(void* userData, void* sender, int event);

    PPtr<AnimationClip> m_Animation;
    Animations m_Animations;
    int m_WrapMode;
    bool m_PlayAutomatically;
    bool m_AnimatePhysics;
    int m_CullingType;

    AnimationStates m_AnimationStates;
    std::vector<QueuedAnimation> m_Queued;
    std::vector<int> m_SyncLayers;
    std::vector<Renderer*> m_ContainedRenderers;
    bool m_Visible;
    ListNode<Animation> m_AnimationManagerNode;

    std::vector<Transform*> m_AffectedRootTransforms;
    int m_TransformChangeMask;
    std::vector<BoundCurveDeprecated> m_BoundCurves;
    // The object table's version when every bound target last answered
    // its ID (none yet: a version the table never reaches).
    std::uint64_t m_BoundCurvesCheckedVersion = ~std::uint64_t(0);
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int m_ActiveStateCount;
    // Built with the state masks, so that a sample reads neither the
    // bindings nor the states' curve tables: each animated binding, in
    // binding order, with the curve of every active state that moves it.
    std::vector<AnimationBlendTarget> m_BlendTargets;
    std::vector<AnimationBlendSource> m_BlendSources;
    std::uint32_t m_DirtyMask;

    int m_UpdateDepth;
    std::vector<AnimationState*> m_DeferredDeletes;
};

void RegisterClass_Animation();
