#pragma once
// The state-machine controller asset: the controller constant as a blob in
// the controller's own chained allocator, the clips its motions play, the
// bindings of those clips (built once, on awake), the table of strings behind
// its name hashes and the behaviours of its states.
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"

#include <cstdint>
#include <map>

class AnimatorController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, 91)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::map<std::uint32_t, NorvoStr> TOSMap;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static void InitializeClass();
    static void RegisterMessageCallbacks();

    void ThreadedCleanup() {}
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    kinetra::animation::ControllerConstant* GetAsset() override { return m_Controller; }
    NorvoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSetBindings; }
    const AnimationClipVector& GetAnimationClips() const override { return m_AnimationClips; }
    NorvoStr StringFromID(unsigned int id) const override;
    const BehaviourVector& GetBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    AnimationClipVector GetAnimationClipsToRegister() const override;
    // The behaviours whose script class is klass or derives from it, in
    // stored order; a class that is no state machine behaviour gets an error
    // and nothing.
    BehaviourVector GetBehaviours(MonoClass* klass) const;

    // Releases the constant, its bindings and every list; the stored size stays.
    void ClearAsset();
    void OnInvalidateAnimatorController();

    const TOSMap& GetTOS() const { return m_TOS; }
    std::uint32_t GetControllerSize() const { return m_ControllerSize; }
    // Inspection of the constant's storage, for statistics and tests.
    const kinetra::memory::ChainedAllocator& GetControllerAllocator() const { return m_Allocator; }

private:
    void DropConstant();
    template<class TransferFunction> void ReadAsset(TransferFunction& transfer);
    bool LoadedConstantIsUsable() const;

    AnimationClipVector m_AnimationClips;
    kinetra::memory::ChainedAllocator m_Allocator;
    kinetra::animation::ControllerConstant* m_Controller;
    std::uint32_t m_ControllerSize;
    NorvoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings;
    TOSMap m_TOS;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    BehaviourVector m_StateMachineBehaviours;
};

// True when the reference or its behaviour's script reference names nothing
// that is loaded or can be loaded.
bool HasInvalidBehaviourPredicate(const PPtr<MonoBehaviour>& behaviour);

void RegisterClass_AnimatorController();
