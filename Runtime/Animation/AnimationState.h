#pragma once
// One playable entry of the legacy Animation component: a clip with its
// playback time, speed, wrap mode, weight fades, layer and blend mode, and a
// cursor into the clip's events that survives loop wraps, ping-pong turns and
// handlers that move or pause the state while an event is being fired.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <map>
#include <utility>

class AnimationClip;
class Transform;
namespace Norvo { class Component; }

// Maps t into (start, stop) by the wrap mode. A zero-length range under loop
// or ping-pong has no period: such a time is the range start.
float WrapTime(float t, const std::pair<float, float>& range, int wrapMode);

class AnimationState : public TrackedReferenceBase
{
public:
    enum WrapMode
    {
        kWrapDefault = 0,
        kWrapOnce = 1,
        kWrapLoop = 2,
        kWrapPingPong = 4,
        kWrapClampForever = 8,
    };
    enum BlendMode
    {
        kBlend = 0,
        kAdditive = 1,
    };
    enum DirtyMask
    {
        kRebuildInternalState = 1,
        kLayersDirtyMask = 2,
    };
    enum EventState
    {
        kEventReady = 0,
        kEventSearch = 1,
        kEventNoneFound = 2,
        kEventPaused = 3,
    };
    // One slot per bound curve; its kind matches the bound curve's.
    typedef void* Curves;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const NorvoStr& name, AnimationClip* clip, double now, int wrapMode, bool isClone);

    // Time.
    void SetTime(float time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    // Zero-length ranges give 0.
    float GetNormalizedTime() const;
    void SetNormalizedTime(float time);
    float GetLength() const { return m_Range.second; }
    const std::pair<float, float>& GetRange() const { return m_Range; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }

    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetNormalizedSpeed() const;
    // Written as is: the stop time and the event cursor stay.
    void SetNormalizedSpeed(float speed);
    // The rate the update advances by; layer synchronisation overrides it.
    void SetSyncedSpeed(float speed) { m_SyncedSpeed = speed; }
    float GetSyncedSpeed() const { return m_SyncedSpeed; }

    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetupStopTime();
    float GetStopTime() const { return m_StopTime; }

    // Playing.
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void Stop();

    // Weight and fades.
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeightTarget() const { return m_WeightTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    bool IsFading() const { return m_Fading; }
    bool GetStopWhenFaded() const { return m_StopWhenFaded; }
    void SetWeightTarget(float target, float time, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    void SetupFadeout(float length) { m_FadeOutLength = length; }
    float GetFadeOutLength() const { return m_FadeOutLength; }

    // Advances time, fires events and fades; true when the state stopped here.
    bool UpdateAnimationState(double now, Norvo::Component& owner);
    bool UpdateFading(float deltaTime);
    bool UpdateBlendingWeight(float deltaTime, bool forceTarget);

    // Layer, blend mode, names.
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    const NorvoStr& GetName() const { return m_Name; }
    void SetName(const NorvoStr& name) { m_Name = name; }
    const NorvoStr& GetParentName() const { return m_ParentName; }
    void SetParentName(const NorvoStr& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    bool IsClone() const { return m_IsClone; }

    // Clean-up of queued clones.
    void SetAutoCleanup() { m_AutoCleanup = true; }
    bool GetAutoCleanup() const { return m_AutoCleanup; }
    bool ShouldCleanup() const { return m_ShouldCleanup; }
    void ForceAutoCleanup() { m_AutoCleanup = true; m_ShouldCleanup = true; }

    std::uint32_t GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }

    // Mixing transforms: none means every transform is mixed.
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;

    // The curve table the component fills when it binds, and beside it the
    // components each vector curve animates (all, unless its clip was built
    // one component at a time).
    void AllocateCurves(int count);
    void SetClonedCurves(AnimationState& other);
    void CleanupCurves();
    Curves* GetCurves() const { return m_Curves; }
    std::uint8_t* GetCurveComponents() const { return m_CurveComponents; }
    bool OwnsCurves() const { return m_OwnsCurves; }

    // One extra sample of a state that stopped this update, at its stop time.
    void SetupUnstoppedState();
    void CleanupUnstoppedState();

    int GetEventIndex() const { return m_EventIndex; }
    int GetEventState() const { return m_EventState; }

    static void InitializeClass();
    static void CleanupClass();
    // Told by a clip that changed (clip non-null) or is going away.
    static void DidModifyAnimationClip(AnimationClip* clip, List<ListNode<AnimationState>>& states);

private:
    bool FireEvents(float limit, bool forward, Norvo::Component& owner, float offsetA, float offsetB, bool reverse);
    bool RunStopSequence(bool wasPlayingClone);
    int EventCount() const;

    Curves* m_Curves;
    std::uint8_t* m_CurveComponents;
    float m_Weight;
    float m_WrappedTime;
    double m_Time;
    double m_LastUpdateTime;
    int m_Layer;
    float m_Speed;
    float m_SyncedSpeed;
    float m_StopTime;
    float m_FadeOutLength;
    float m_WeightTarget;
    bool m_Fading : 1;
    bool m_Enabled : 1;
    bool m_StopWhenFaded : 1;
    bool m_AutoCleanup : 1;
    bool m_OwnsCurves : 1;
    bool m_FadeOutStarted : 1;
    bool m_ShouldCleanup : 1;
    bool m_HasEvents : 1;
    bool m_IsClone : 1;
    int m_EventState;
    int m_EventIndex;
    std::uint32_t m_DirtyMask;
    int m_WrapMode;
    int m_BlendMode;
    float m_FadeSpeed;
    float m_StoppedWrappedTime;
    float m_SavedWeight;
    std::pair<float, float> m_Range;
    AnimationClip* m_Clip;
    ListNode<AnimationState> m_ClipNode;
    NorvoStr m_Name;
    NorvoStr m_ParentName;
    std::map<PPtr<Transform>, bool> m_MixingTransforms;
};

// The state's script object, made on first use; null for no state.
MonoObject* AnimationStateScriptObject(AnimationState* state);
