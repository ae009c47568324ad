#pragma once
// The component that animates a game object's hierarchy: it plays a
// controller asset through a controller playable it owns, or a graph a script
// hands it, and owns the per-instance evaluation data (avatar and binding
// data sets) that the update passes fill and write back. It also keeps the
// root motion of the last step, the running target match and the recorder.
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/AnimationPlayableEvaluation.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Director/Core/DirectorPlayer.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/UserList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationClip;
class AnimationPlayable;
class AnimatorController;
class AnimatorControllerParameter;
class AnimatorControllerPlayable;
class AnimatorOverrideController;
class Avatar;
class MonoBehaviour;
class RuntimeAnimatorController;
class Transform;
struct AnimationClipEventInfo;
namespace math { struct affineX; }
namespace kinetra { namespace skeleton { template<class T> struct SkeletonPoseT; } }

namespace kinetra
{
namespace animation
{
struct AvatarConstant;
struct AvatarInput;
struct AvatarMemory;
struct AvatarOutput;
struct AvatarWorkspace;
struct AnimationSetMemory;
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerWorkspace;
struct BlendTreeNodeConstant;
struct BlendTreeWorkspace;
} // namespace animation
} // namespace kinetra

namespace NorvoEngine
{
namespace Animation
{
struct AnimationSetBindings;
struct AnimatorGenericBindingConstant;
struct AvatarBindingConstant;

// What the move step hands to "OnAnimatorMoveBuiltin" receivers.
struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    float gravityWeight;
    // Set by the receiver that moved the object.
    bool handled;
};
} // namespace Animation
} // namespace NorvoEngine

// How much of a target-match error one step corrects.
struct MatchTargetWeightMask
{
    MatchTargetWeightMask() : positionXYZWeight(1.0f, 1.0f, 1.0f), rotationWeight(0.0f) {}
    MatchTargetWeightMask(const Vector3f& position, float rotation) : positionXYZWeight(position), rotationWeight(rotation) {}
    Vector3f positionXYZWeight;
    float rotationWeight;
};

enum AnimatorRecorderMode : std::int32_t
{
    kRecorderOffline = 0,
    kRecorderPlayback = 1,
    kRecorderRecord = 2
};

class Animator : public DirectorPlayer
{
    DECLARE_OBJECT_CLASS(Animator, DirectorPlayer, 95)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum UpdateMode : std::int32_t
    {
        kAnimatorUpdateModeNormal = 0,
        kAnimatorUpdateModeFixed = 1,
        kAnimatorUpdateModeUnscaled = 2
    };
    enum CullingMode : std::int32_t
    {
        kAnimatorCullNone = 0,
        kAnimatorCullSkipOutput = 1,
        kAnimatorCullSkipUpdate = 2
    };
    enum StateFlags : std::uint32_t
    {
        kInAnimatorMovePass = 0x2,
        kInIKPass = 0x4
    };
    // Match targets: root, body, then the four goals.
    enum { kTargetCount = 6 };

    struct AvatarDataSet
    {
        AvatarDataSet();
        void Reset();

        kinetra::animation::AvatarConstant* m_AvatarConstant;
        kinetra::animation::AvatarInput* m_AvatarInput;
        kinetra::animation::AvatarOutput* m_AvatarOutput;
        kinetra::animation::AvatarMemory* m_AvatarMemory;
        kinetra::animation::AvatarWorkspace* m_AvatarWorkspace;
        NorvoEngine::Animation::AvatarBindingConstant* m_AvatarBindingConstant;
        // 0 while the memory is the core's structured one, else its block size.
        std::uint32_t m_AvatarMemorySize;
        bool m_OwnsAvatarConstant;
        bool m_IsInitialized;
        kinetra::memory::KinetraAllocator m_Allocator;
    };

    struct BindingsDataSet
    {
        BindingsDataSet();
        void Reset();

        NorvoEngine::Animation::AnimatorGenericBindingConstant* m_GenericBindingConstant;
        // The controller's, or built for a script graph and then owned here
        // (m_OwnsAnimationSetBindings): every rebuild makes a new one.
        NorvoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings;
        kinetra::animation::AnimationSetMemory* m_AnimationSetMemory;
        kinetra::memory::KinetraAllocator m_Allocator;
        bool m_OwnsAnimationSetBindings;
    };

    // The private one-clip data of Sample.
    struct AutoKinetraDataSet
    {
        AutoKinetraDataSet();
        ~AutoKinetraDataSet();
        void Reset();

        AvatarDataSet m_AvatarDataSet;
        BindingsDataSet m_BindingsDataSet;
        kinetra::animation::ControllerConstant* m_ControllerConstant;
        kinetra::animation::ControllerMemory* m_ControllerMemory;
        NorvoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings;
    };

    Animator(MemLabelId label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void GetStages(dynamic_array<StageDesc>& stages) override;
    void PostProcessTopologyChangeMultithreaded(FrameData& frameData, Playable* root, int port) override;
    DirectorUpdateMode GetTimeUpdateMode() const override;
    void Play(Playable* root, MonoObject* userData) override { DirectorPlayer::Play(root, userData); }
    // Also lets go of a script's graph: the director may destroy it next.
    void Stop() override;
    void SetPrepareStage() override;
    virtual void TransformChanged(int changeMask);
    virtual const dynamic_array<int>* GetStateMachineBehaviours() const;

    // Set-up and tear-down.
    void CreateObject();
    void ClearObject();
    void Rebind();
    bool IsInitialized() const;
    bool Prepare();
    void WriteDefaultValuesNoDirty();

    // Controller and graph.
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    AnimatorController* GetAnimatorController() const;
    AnimatorOverrideController* GetAnimatorOverrideController() const;
    AnimatorController* GetEffectiveAnimatorController();
    bool HasAnimatorController() const;
    AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    AnimationPlayable* GetBoundPlayable() const { return m_BoundPlayable; }
    const kinetra::animation::ControllerConstant* GetControllerConstant() const;
    kinetra::animation::ControllerInput* GetControllerInput() const;
    kinetra::animation::ControllerMemory* GetControllerMemory() const;
    kinetra::animation::ControllerWorkspace* GetControllerWorkspace() const;
    void SetPlayable(AnimationPlayable* playable);
    void PrepareAnimatorControllerPlayableCache();
    // A controller playable of the graph is going: the list lets go of it.
    void ForgetControllerPlayable(const AnimatorControllerPlayable& playable);
    const std::vector<AnimatorControllerPlayable*>& GetControllerPlayableCache() const
    {
        return m_ControllerPlayableCache;
    }
    AnimatorControllerPlayable* FindAnimatorControllerPlayable(RuntimeAnimatorController* controller);
    MonoBehaviour* GetBehaviour(MonoClass* klass);
    dynamic_array<int> GetBehaviours(MonoClass* klass);
    void ClearStateMachineBehaviours();
    void CreateStateMachineBehaviours();
    const dynamic_array<AnimationClip*>& GetAnimationClips();

    // Avatar.
    void SetAvatar(Avatar* avatar);
    Avatar* GetAvatar() const;
    const kinetra::animation::AvatarConstant* GetAvatarConstant();
    bool IsHuman() const;
    bool IsOptimizable() const;
    bool HasRootMotion() const;
    float GetHumanScale() const;
    Transform& GetAvatarRoot();
    bool IsRootTranslationOrRotationControllerByCurves() const;
    void SetAvatarPosition(const Vector3f& position);
    void SetAvatarRotation(const Quaternionf& rotation);
    void SetAvatarScale(const Vector3f& scale);

    // Modes and flags.
    void SetCullingMode(CullingMode mode);
    CullingMode GetCullingMode() const { return CullingMode(m_CullingMode); }
    void SetUpdateMode(UpdateMode mode);
    UpdateMode GetUpdateMode() const { return UpdateMode(m_UpdateMode); }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetLinearVelocityBlending(bool blend) { m_LinearVelocityBlending = blend; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetAllowConstantClipSamplingOptimization(bool allow) { m_AllowConstantClipSamplingOptimization = allow; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }
    void SetHasTransformHierarchy(bool has);
    bool GetHasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetLayersAffectMassCenter(bool affects);
    bool GetLayersAffectMassCenter() const;
    bool SupportsOnAnimatorMove() const;
    void SetFireEvents(bool fire) { m_FireEvents = fire; }
    bool GetFireEvents() const { return m_FireEvents; }
    void SetLogWarnings(bool log) { m_LogWarnings = log; }
    bool GetLogWarnings() const { return m_LogWarnings; }
    bool IsVisible() const { return m_Visible; }
    void SetVisible(bool visible) { m_Visible = visible; }
    bool IsInIKPass() const { return (m_StateFlags & kInIKPass) != 0; }
    bool IsInAnimatorMovePass() const { return (m_StateFlags & kInAnimatorMovePass) != 0; }
    void SetStateFlag(StateFlags flag, bool set) { m_StateFlags = set ? (m_StateFlags | flag) : (m_StateFlags & ~std::uint32_t(flag)); }

    // Statistics.
    std::string GetStats();
    std::string GetPerformanceHints() const;

    // The forwarding layer: setters reach every controller playable of the
    // graph, the rest asks the first; GetSetValueResult bits.
    int SetFloat(int id, float value);
    int SetFloatDamp(int id, float value, float dampTime, float deltaTime);
    int SetInteger(int id, int value);
    int SetBool(int id, bool value);
    int GetFloat(int id, float& value, bool unused = false);
    int GetInteger(int id, int& value);
    int GetBool(int id, bool& value);
    int SetTrigger(int id);
    int ResetTrigger(int id);
    int ParameterControlledByCurve(int id);
    bool HasParameter(int id);
    int GetLayerCount();
    NorvoStr GetLayerName(int layer);
    int GetLayerIndex(const std::string& name);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);
    std::vector<AnimatorControllerParameter> GetParameters();
    bool IsInTransition(int layer);
    bool GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips);
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info);
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info);
    bool HasState(int layer, int id);
    NorvoStr GetAnimatorStateName(int layer, bool current);
    void GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(int layer, int stateID, float fixedTime, float transitionDuration, float transitionTime);
    NorvoStr ResolveHash(int hash) const;
    bool ValidateHasPlayable() const { return m_BoundPlayable != nullptr; }
    bool ValidateHasAnimatorController() const;
    // The text a script entry point shows for a failed parameter call, empty when there is none.
    static std::string ParameterMessage(int result, const std::string& name);
    void ValidateParameterString(int result, const std::string& name) const;
    void ValidateParameterID(int result, int id) const;

    // Root motion of the last step and the move step.
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Quaternionf& GetDeltaRotation() const { return m_DeltaRotation; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngualrVelocity() const { return m_AngularVelocity; }
    const Vector3f& GetPivotPosition() const { return m_PivotPosition; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const;
    float GetGravityWeight() const;
    Vector3f GetAvatarPosition() const;
    Quaternionf GetAvatarRotation() const;
    Vector3f GetAvatarScale() const;
    void ApplyOnAnimatorMove();
    // The messages to the behaviours of the current, next or exit states;
    // true when some behaviour received one.
    bool FireBehaviours(int messages);
    void ApplyBuiltinRootMotion();
    // The step's root-motion values, from the avatar's motion output (the
    // evaluation job calls it after the avatar's delta evaluation, and the
    // second half after the avatar root moved).
    void ResetRootMotionValues();
    void ComputeRootMotionValues();
    void ComputeTargetAndPivot();

    // Target matching.
    void MatchTarget(const Vector3f& matchPosition, const Quaternionf& matchRotation, int targetIndex,
                     const MatchTargetWeightMask& weightMask, float startNormalizedTime, float targetNormalizedTime);
    void InterruptMatchTarget(bool completeMatch);
    bool IsMatchingTarget() const { return m_MatchStartTime >= 0.0f; }
    bool IsInMatchTargetState();
    bool ShouldInterruptMatchTarget();
    void SetTarget(int targetIndex, float targetNormalizedTime);
    static bool ValidateTargetIndex(int targetIndex) { return targetIndex >= 0 && targetIndex < kTargetCount; }
    // The per-step correction of a humanoid's root delta; inside the animation step.
    void TargetMatch();
    bool GetCompleteMatchTarget() const { return m_CompleteMatchTarget; }
    float GetMatchStartTime() const { return m_MatchStartTime; }
    int GetMatchStateID() const { return m_MatchStateID; }
    const Quaternionf& GetMatchRotation() const { return m_MatchRotation; }

    // Recording and playback.
    void StartRecording(int frameCount);
    void StopRecording();
    float GetRecorderStartTime() const { return m_AvatarPlayback.StartTime(); }
    float GetRecorderStopTime() const { return m_AvatarPlayback.StopTime(); }
    void StartPlayback();
    void StopPlayback();
    float GetPlaybackTime() const;
    void SetPlaybackTime(float time);
    AnimatorRecorderMode GetRecorderMode() const { return m_RecorderMode; }
    void Record(float deltaTime);
    bool IsAutoPlayingBack() const { return m_RecorderMode == kRecorderRecord && m_Speed < 0.0f; }
    bool IsPlayingBack() const { return m_RecorderMode == kRecorderPlayback || IsAutoPlayingBack(); }
    void PrepareForPlayback();
    void SetPlaybackTimeInternal(float time);
    float GetPlaybackTimeRemainder() const { return m_PlaybackTimeRemainder; }
    // The remainder once the next evaluation has taken it.
    float TakePlaybackTimeRemainder();
    const AvatarPlayback& GetAvatarPlayback() const { return m_AvatarPlayback; }

    // IK goals (0 left foot, 1 right foot, 2 left hand, 3 right hand), their
    // hints and the look-at: a humanoid's current pose, inside the IK pass
    // only. Elsewhere setters change nothing and getters read neutral values.
    enum { kGoalCount = 4 };
    static bool ValidateGoalIndex(int goal) { return goal >= 0 && goal < kGoalCount; }
    Vector3f GetGoalPosition(int goal) const;
    void SetGoalPosition(int goal, const Vector3f& position);
    Quaternionf GetGoalRotation(int goal) const;
    void SetGoalRotation(int goal, const Quaternionf& rotation);
    float GetGoalWeightPosition(int goal) const;
    void SetGoalWeightPosition(int goal, float weight);
    float GetGoalWeightRotation(int goal) const;
    void SetGoalWeightRotation(int goal, float weight);
    Vector3f GetHintPosition(int hint) const;
    void SetHintPosition(int hint, const Vector3f& position);
    float GetHintWeightPosition(int hint) const;
    void SetHintWeightPosition(int hint, float weight);
    void SetLookAtPosition(Vector3f position);
    void SetLookAtClampWeight(float weight);
    void SetLookAtBodyWeight(float weight);
    void SetLookAtHeadWeight(float weight);
    void SetLookAtEyesWeight(float weight);

    // A humanoid's body transform and bones, at any time.
    Vector3f GetBodyPosition() const;
    Quaternionf GetBodyRotation() const;
    void SetBodyPosition(const Vector3f& position);
    void SetBodyRotation(const Quaternionf& rotation);
    // Takes effect between retargeting and the final pose, that is from the IK pass.
    void SetBoneLocalRotation(int humanBone, Quaternionf rotation);
    // The transform that plays a human bone, null when none.
    Transform* GetBoneTransform(int humanBone) const;
    bool IsBoneTransform(const Transform* transform) const;
    // False when the muscle table lacks the identifier; the value of the last Sample, else 0.
    bool GetMuscleValue(int muscleId, float* value) const;
    float GetFeetPivotActive() const;
    void SetFeetPivotActive(float active);
    bool GetStabilizeFeet() const;
    void SetStabilizeFeet(bool stabilize);
    float GetPivotWeight() const;
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    NorvoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() const;
    // For tools: the root node and the workspace of the blend tree the state
    // plays on the layer; both keep their values when no state of the
    // layer's machine has the id (full path, path or name hash) or a tree.
    void GetRootBlendTreeConstantAndWorkspace(int layerIndex, int stateID, const kinetra::animation::BlendTreeNodeConstant*& constant,
                                              kinetra::animation::BlendTreeWorkspace*& workspace);

    // One clip onto the hierarchy through a private one-clip controller.
    bool Sample(AnimationClip& clip, float time);
    // The game object's Animator samples the clip; false without one.
    static bool SampleWithAnimator(Norvo::GameObject& gameObject, AnimationClip& clip, float time);

    // The data sets, for the update passes and the hierarchy tools.
    AvatarDataSet& GetAvatarDataSet() { return m_AvatarDataSet; }
    const AvatarDataSet& GetAvatarDataSet() const { return m_AvatarDataSet; }
    BindingsDataSet& GetBindingsDataSet() { return m_BindingsDataSet; }
    const BindingsDataSet& GetBindingsDataSet() const { return m_BindingsDataSet; }
    const AutoKinetraDataSet& GetSampleDataSet() const { return m_SampleDataSet; }
    const AnimationPlayableEvaluationConstant& GetEvaluationConstant() const { return m_EvaluationConstant; }
    JobFence& GetSkeletonPoseFence() { return m_SkeletonPoseFence; }
    std::vector<AnimationClipEventInfo>& GetAnimationEvents() { return m_AnimationEvents; }
    dynamic_array<int>& GetContainedRenderers() { return m_ContainedRenderers; }
    dynamic_array<int>& GetAnimatedRenderers() { return m_AnimatedRenderers; }
    // An optimised skeleton's global pose: the last write step's, or before
    // the first one a pose made from the avatar's default pose and handed out
    // in *temporary as well (return it to FreeGlobalSpaceSkeletonPose). Null
    // with a transform hierarchy. Safe on worker threads: it only reads.
    kinetra::skeleton::SkeletonPoseT<math::affineX>* GetGlobalSpaceSkeletonPose(kinetra::skeleton::SkeletonPoseT<math::affineX>** temporary) const;
    static void FreeGlobalSpaceSkeletonPose(kinetra::skeleton::SkeletonPoseT<math::affineX>* temporary);
    // The hash of a script string's name: its low bytes when all code units are ASCII, else its UTF-8 bytes; 0 for null.
    static int ScriptingStringToCRC32(MonoString* name);

    static void BatchedFKPass(const DirectorJobArray& jobs);
    static void BatchedIKPass(const DirectorJobArray& jobs);
    // A script's manual update by delta seconds: both passes, even when disabled.
    void UpdateWithDelta(float delta);

private:
    void SetupAvatarDataSet(const kinetra::animation::AvatarConstant* constant, AvatarDataSet& set, bool forceHierarchy);
    void SetupBindingsDataSet(const kinetra::animation::ControllerConstant* controller, NorvoEngine::Animation::AnimationSetBindings* setBindings,
                              BindingsDataSet& bindings, AvatarDataSet& avatar);
    void CreateBindings();
    void CreatePlayableMemory();
    void SetupPlayableConstant();
    void SetupAnimationClipsCache();
    void SetLayerParametersMask();
    void ClearBindings();
    void ClearPlayableMemory();
    void DestroyControllerPlayable();
    void DropControllerForGraph();
    void CopySpeedToControllerInput();
    void CompleteSkeletonPoseFence();
    void OnAddComponent(Object* component);
    AnimatorControllerPlayable* FirstControllerPlayable();
    bool ReadLayerZeroState(AnimatorStateInfo& info);
    void SendRootMotionToTransform(Transform& transform);
    void WriteRootTransformProperties(Transform& transform);

    static void OnTransformChangedMessage(void* receiver, int messageIndex, MessageData& data);
    static void OnAssetChangedMessage(void* receiver, int messageIndex, MessageData& data);
    static void OnDidAddComponentMessage(void* receiver, int messageIndex, MessageData& data);

    // Serialized.
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    std::int32_t m_CullingMode;
    std::int32_t m_UpdateMode;
    bool m_ApplyRootMotion;
    bool m_LinearVelocityBlending;
    bool m_HasTransformHierarchy;
    bool m_AllowConstantClipSamplingOptimization;

    AnimationPlayableEvaluationConstant m_EvaluationConstant;
    bool m_Visible;
    std::uint32_t m_StateFlags;
    kinetra::memory::KinetraAllocator m_Allocator;
    AvatarDataSet m_AvatarDataSet;
    BindingsDataSet m_BindingsDataSet;
    JobFence m_SkeletonPoseFence;
    AutoKinetraDataSet m_SampleDataSet;

    Vector3f m_DeltaPosition;
    Quaternionf m_DeltaRotation;
    Vector3f m_Velocity;
    Vector3f m_AngularVelocity;
    Vector3f m_PivotPosition;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    float m_MatchStartTime;
    std::int32_t m_MatchStateID;
    Vector3f m_MatchPosition;
    Quaternionf m_MatchRotation;
    MatchTargetWeightMask m_MatchTargetWeightMask;
    bool m_CompleteMatchTarget;

    float m_Speed;
    bool m_LogWarnings;
    bool m_FireEvents;
    dynamic_array<int> m_ContainedRenderers;
    dynamic_array<int> m_AnimatedRenderers;
    UserListNode m_AvatarUserNode;
    UserList m_AssetUserList;
    AvatarPlayback m_AvatarPlayback;
    AnimatorRecorderMode m_RecorderMode;
    float m_PlaybackTimeRemainder;
    float m_PlaybackTime;
    std::vector<AnimationClipEventInfo> m_AnimationEvents;
    std::vector<AnimatorControllerPlayable*> m_ControllerPlayableCache;
    dynamic_array<AnimationClip*> m_ClipCache;
    AnimatorControllerPlayable* m_ControllerPlayable;
    AnimationPlayable* m_BoundPlayable;
};

void RegisterClass_Animator();
