#pragma once
// A controller that plays another one with some of its clips replaced: it
// shares the wrapped controller's constant, names and behaviours, and owns
// only its override list and the bindings of the clip list that results.
#include "Runtime/Animation/Director/AnimationClipOverride.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <string>

PPtr<AnimationClip> return_override(const AnimationClipOverride& entry);
// The override when it is set and loads, else the original.
PPtr<AnimationClip> return_effective(const AnimationClipOverride& entry);

class AnimatorOverrideController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorOverrideController, RuntimeAnimatorController, 221)
    DECLARE_OBJECT_SERIALIZE()
public:

    AnimatorOverrideController(MemLabelId label, ObjectCreationMode mode);
    ~AnimatorOverrideController() override;

    static void InitializeClass();
    static void RegisterMessageCallbacks();

    void ThreadedCleanup() {}
    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    kinetra::animation::ControllerConstant* GetAsset() override;
    NorvoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() override;
    const AnimationClipVector& GetAnimationClips() const override;
    NorvoStr StringFromID(unsigned int id) const override;
    const BehaviourVector& GetBehaviours() const override;
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override;
    const OverrideVector* GetAnimationClipOverrideVector() const override { return &m_Clips; }
    AnimationClipVector GetAnimationClipsToRegister() const override { return GetOverrideClips(); }
    virtual void BuildAsset();
    virtual void ClearAsset();

    PPtr<RuntimeAnimatorController> GetAnimatorController() const { return m_Controller; }
    // A controller whose chain leads back here is refused with an error.
    void SetAnimatorController(PPtr<RuntimeAnimatorController> controller);
    const AnimationClipVector& GetOriginalClips() const;
    AnimationClipVector GetOverrideClips() const;
    const OverrideVector& GetOverrides() const { return m_Clips; }
    PPtr<AnimationClip> GetClip(const std::string& name, bool effective) const;
    PPtr<AnimationClip> GetClip(PPtr<AnimationClip> clip, bool effective) const;
    PPtr<AnimationClip> GetOriginalClip(const std::string& name) const;
    void SetClip(const std::string& name, PPtr<AnimationClip> overrideClip);
    void SetClip(PPtr<AnimationClip> original, PPtr<AnimationClip> overrideClip);
    void PerformOverrideClipListCleanup();
    void OnInvalidateAnimatorController();
    void ClearMemory() { ClearAsset(); }

    // The controller at the bottom of an override chain; null for a broken or looping one.
    static RuntimeAnimatorController* GetEffectiveController(RuntimeAnimatorController* controller);

private:
    // The wrapped controller, when it loads and its chain does not come back here.
    RuntimeAnimatorController* Wrapped() const;
    const AnimationClipOverride* FindEntry(int originalInstanceID) const;
    AnimationClipOverride* FindEntry(int originalInstanceID);

    PPtr<RuntimeAnimatorController> m_Controller;
    OverrideVector m_Clips;
    NorvoEngine::Animation::AnimationSetBindings* m_AnimationSetBindings;
    kinetra::memory::KinetraAllocator m_Allocator;
    UserListNode m_ControllerLink;
    mutable AnimationClipVector m_EffectiveClips;
};

void RegisterClass_AnimatorOverrideController();
