#pragma once
// The base of every controller asset an animator runs: the list of objects
// that use it (told "OnDidModifyAnimatorController" when it goes stale) and
// the list of clips it depends on (which tell it when they change).
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Animation/Director/AnimationClipOverride.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/UserList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"

class AnimationClip;
class MonoBehaviour;
namespace NorvoEngine { namespace Animation { struct AnimationSetBindings; } }
namespace kinetra
{
namespace animation { struct ControllerConstant; }
namespace memory { class Allocator; }
}

class RuntimeAnimatorController : public NamedObject
{
    DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, 93)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<PPtr<AnimationClip>> AnimationClipVector;
    typedef dynamic_array<PPtr<MonoBehaviour>> BehaviourVector;
    typedef dynamic_array<AnimationClipOverride> OverrideVector;

    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode);
    ~RuntimeAnimatorController() override;

    void MainThreadCleanup() override;

    virtual kinetra::animation::ControllerConstant* GetAsset() = 0;
    virtual NorvoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() = 0;
    virtual const AnimationClipVector& GetAnimationClips() const = 0;
    virtual NorvoStr StringFromID(unsigned int id) const = 0;
    virtual const BehaviourVector& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    // Only override controllers hold an override list.
    virtual const OverrideVector* GetAnimationClipOverrideVector() const { return nullptr; }
    virtual void RegisterAnimationClips();
    virtual AnimationClipVector GetAnimationClipsToRegister() const = 0;

    // A one-layer, one-state controller that loops clip index 0, with the
    // parameters and defaults of controller; every block from allocator, and
    // DestroyCustomController gives them all back. Null without a controller.
    static kinetra::animation::ControllerConstant* BuildCustomController(const AnimationClip& clip,
                                                                         const kinetra::animation::ControllerConstant* controller,
                                                                         kinetra::memory::Allocator& allocator);
    static void DestroyCustomController(kinetra::animation::ControllerConstant* constant, kinetra::memory::Allocator& allocator);

    void NotifyObjectUsers(const MessageIdentifier& message) { m_Users.SendMessage(message); }
    UserList& GetUsers() { return m_Users; }
    UserList& GetClipDependencies() { return m_ClipDependencies; }

private:
    UserList m_Users;
    UserList m_ClipDependencies;
};

void RegisterClass_RuntimeAnimatorController();
