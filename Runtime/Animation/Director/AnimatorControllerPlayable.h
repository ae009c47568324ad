#pragma once
// Runs one controller inside a playable graph: keeps the controller's
// per-instance input, memory and workspace, builds a layer mixer with one
// mixer per layer under itself, evaluates the state machines once a frame
// (they wire the state playables under the per-layer mixers) and turns the
// results into layer weights. Its behaviours are cloned (or shared) per
// playable and fired through its behaviour player.
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Animation/Director/IStateMachineBehaviourSender.h"
#include "Runtime/Animation/Director/StateMachineBehaviourPlayer.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationLayerMixerPlayable;
class AnimatorControllerParameter;
class AnimationMixerPlayable;
class AnimatorOverrideController;
class MonoBehaviour;
class RuntimeAnimatorController;
namespace kinetra
{
namespace animation
{
struct ControllerConstant;
struct ControllerInput;
struct ControllerMemory;
struct ControllerWorkspace;
} // namespace animation
namespace statemachine
{
struct StateMachineConstant;
struct StateMachineMemory;
} // namespace statemachine
} // namespace kinetra

class AnimatorControllerPlayable : public AnimationPlayable, public IStateMachineBehaviourSender
{
public:
    // The per-instance state of the controller.
    struct Memory
    {
        virtual ~Memory() = default;
        // Releases the input, memory and workspace and forgets the constant.
        void Reset(kinetra::memory::Allocator& allocator);
        // Frees the memory, a block through the allocator that made it.
        void ReleaseControllerMemory(kinetra::memory::Allocator& allocator);

        kinetra::animation::ControllerConstant* m_ControllerConstant = nullptr;
        kinetra::animation::ControllerInput* m_ControllerInput = nullptr;
        kinetra::animation::ControllerMemory* m_ControllerMemory = nullptr;
        kinetra::animation::ControllerWorkspace* m_ControllerWorkspace = nullptr;
        // 0 while the memory is the core's structured one, else its blob size.
        std::uint32_t m_ControllerMemorySize = 0;
        // Where the block came from; null for this playable's own allocator.
        kinetra::memory::Allocator* m_BlobAllocator = nullptr;
    };

    // One mixer per motion set of a state machine; null where no layer plays it.
    struct StateMachineMixerSet
    {
        AnimationMixerPlayable** m_Mixers;
        std::uint32_t m_Count;
    };

    explicit AnimatorControllerPlayable(MonoObject* scriptObject = nullptr);
    ~AnimatorControllerPlayable() override;

    void SetAnimatorController(RuntimeAnimatorController* controller);
    // Keeps the memory: an override controller shares its base's constant.
    void SetOverrideController(AnimatorOverrideController* controller);
    void SyncControllerConstant();
    void RebuildMemory();
    void ClearMemory();
    void GenerateGraph();
    void UpdateGraph(float deltaTime);
    void ClearFirstEvaluationFlag();

    // Recording: the memory becomes one block read in place, and a recorded
    // memory replaces it (flagged as playing back, so frames stop evaluating)
    // and drops the state playables. Blocks come from the given allocator.
    void PrepareForPlayback(kinetra::memory::Allocator& allocator);
    void SetRecorderData(const kinetra::animation::ControllerMemory* recorded, kinetra::memory::Allocator& allocator);
    const kinetra::animation::ControllerMemory* GetRecorderData() const { return m_Memory.m_ControllerMemory; }

    RuntimeAnimatorController* GetAnimatorController() const { return m_AnimatorController; }
    // The controller it was given has been destroyed since (nobody told a
    // playable no animator plays).
    bool LostAnimatorController() const;
    AnimationLayerMixerPlayable* GetLayerMixer() const;
    AnimationMixerPlayable* GetStateMachineMixer(int layer) const;
    const kinetra::statemachine::StateMachineConstant* GetStateMachineConstant(int layer) const;
    kinetra::statemachine::StateMachineMemory* GetStateMachineMemory(int layer) const;
    const Memory& GetMemory() const { return m_Memory; }

    void PrepareFrame(const FrameData& frameData, Playable* output) override;
    // force evaluates also in playback.
    void PrepareFrame(const FrameData& frameData, Playable* output, bool force);
    void DeallocateResources() override;
    void ProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const AnimationPlayableEvaluationInput& input,
                          const AnimationPlayableEvaluationOutput& output) override;
    void GetAnimationClips(std::vector<AnimationClip*>& clips) override;
    void PreProcessAnimation(const AnimationPlayableEvaluationConstant& constant, const kinetra::animation::AnimationNodeState* nodeState) override;
    // The state machines rewire their mixers at every transition, always
    // to the controller's own clips, which its bindings cover already: only
    // a change of the controller playable itself asks for new bindings.
    bool ComputeNeedsBindingRebuilded() override;
    void CollectAnimatorControllerPlayables(std::vector<AnimatorControllerPlayable*>& playables) override;
    // The animator whose list of controller playables holds this one; told
    // when this one goes, as a script's node may while the animator plays it.
    void SetListingAnimator(int instanceID) { m_ListingAnimatorID = instanceID; }
    void SetupStateMachineBehaviours(Object* owner) override;
    void CleanupStateMachineBehaviours() override;
    void ClearBindings() override;
    void AddObjectUser(UserList& users) override;
    Object* GetAsset() const override;
    void Destroy(kinetra::memory::Allocator& allocator) override;

    bool IsInitialized() const override;
    bool HasStateMachineBehaviour() const override { return !m_BehaviourInstanceIDs.empty(); }
    const dynamic_array<int>& GetStateMachineBehaviours() const override { return m_BehaviourInstanceIDs; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    StateMachineBehaviourPlayer& GetBehaviourPlayer() { return m_BehaviourPlayer; }

    // The first behaviour of the class (or a subclass), or every one's ID.
    MonoBehaviour* GetBehaviour(MonoClass* klass) const;
    dynamic_array<int> GetBehaviours(MonoClass* klass) const;

    // Parameters, named by the hash of their name. Each answers a
    // GetSetValueResult; the getters write 0 (false) on every failure and
    // read a curve-driven parameter's last copied value. Booleans and
    // triggers share one array, so either kind accepts the other's calls.
    virtual int SetFloat(int id, const float& value);
    virtual int SetInteger(int id, const int& value);
    virtual int SetBool(int id, const bool& value);
    virtual int GetFloat(int id, float& value) const;
    virtual int GetInteger(int id, int& value) const;
    virtual int GetBool(int id, bool& value) const;
    virtual int SetTrigger(int id);
    virtual int ResetTrigger(int id);
    int ParameterControlledByCurve(int id) const;
    bool HasParameter(int id) const;
    // One record per controller value, in order, with the constant's
    // defaults; empty before the memory is built.
    std::vector<AnimatorControllerParameter> GetParameters() const;
    NorvoStr ResolveHash(int hash) const;
    // One warning per set bit of result: type, missing, not initialized,
    // curve-driven; the id form names the parameter "Hash <id>".
    void ValidateParameterString(int result, const std::string& name) const;
    void ValidateParameterID(int result, int id) const;

    // Layers, by index. An index outside the layers warns once the memory
    // exists; before, every layer query is silently neutral.
    bool ValidateLayerIndex(int layer) const;
    int GetLayerCount() const;
    NorvoStr GetLayerName(int layer) const;
    // Compares the hash of the name's first 127 bytes.
    int GetLayerIndex(const std::string& name) const;
    // An invalid index answers 1 for layer 0 and 0 otherwise.
    float GetLayerWeight(int layer) const;
    // Applied by the next UpdateGraph.
    void SetLayerWeight(int layer, float weight);

    // States of a layer. Every call that takes a layer validates it first
    // and answers false (or empty) for an invalid one; a call that answers
    // false leaves its record untouched.
    bool IsInTransition(int layer) const;
    // Without validation.
    bool IsInTransitionInternal(int layer) const;
    bool GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const;
    // Without layer validation; false for a state index past the states.
    bool GetAnimatorStateInfoFromStateIndex(int layer, int stateIndex, AnimatorStateInfo& info) const;
    bool GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const;
    // By full path, path or name hash.
    bool HasState(int layer, int id) const;
    NorvoStr GetAnimatorStateName(int layer, bool current) const;
    // Appends the clips of the layer's current (or next) state with their
    // effective weights; clips of weight 0 and other assets are left out.
    // False when the layer has no such state.
    bool GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips) const;
    // Requests for the next evaluation. Layer -1 takes the first
    // unsynchronized layer that has the state; a normalized time of minus
    // infinity keeps the state running when it is already current.
    void GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime);
    void GotoStateInFixedTime(int layer, int stateID, float fixedTime, float transitionDuration, float transitionTime);
    // The first unsynchronized layer that has the state, and its index there.
    static bool GetLayerAndStateIndex(const kinetra::animation::ControllerConstant* constant, int stateID, int* layer, int* state);

private:
    void BuildControllerState();
    // Detaches every input and destroys those it made itself.
    void DestroyGeneratedGraph();
    int ContextInstanceID() const;
    // Picks and checks the layer of a state request; false rejects it.
    bool ValidateGoToState(int& layer, int& stateID);
    void FreeMixerTable();

    RuntimeAnimatorController* m_AnimatorController;
    int m_AnimatorControllerID = 0;
    int m_ListingAnimatorID = 0;
    Memory m_Memory;
    dynamic_array<int> m_BehaviourInstanceIDs;
    StateMachineBehaviourPlayer m_BehaviourPlayer;
    StateMachineMixerSet* m_StateMachineMixers;
    std::uint32_t m_StateMachineMixerCount;
    // Counts every rebuild of the controller state, so an evaluation can tell
    // that a behaviour replaced the state it runs on.
    std::uint32_t m_RebuildCount;
};
