/*
 * Keeps a controller asset's constant and clip bindings in one chained allocator, and passes word
 * of changed motions on to the objects that use the controller. On awake the clips are registered
 * first and then bound against the constant. Cleanup nulls the pointers into the chunks and frees
 * the chunks with them. Messages about modified or deleted motions come in through handlers
 * registered for the class and go out as kDidModifyAnimatorController, the same message a changed
 * parameter causes.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <string>

namespace
{
const std::size_t kControllerChunkBytes = 4096;

// The cast is unchecked: it relies on this handler being registered under AnimatorController's own
// kClassID. Users hear the same message for a modified and a deleted motion, so they can't tell
// the two apart.
void ForwardMotionChange(void* receiver, int, MessageData&)
{
    static_cast<AnimatorController*>(receiver)->NotifyObjectUsers(kDidModifyAnimatorController);
}

// Every blend-tree leaf names a clip of the list, or none.
bool LeavesNameListedClips(const kinetra::animation::ControllerConstant& constant, std::size_t clipCount)
{
    for (std::uint32_t m = 0; m < constant.m_StateMachineCount; ++m)
    {
        const kinetra::statemachine::StateMachineConstant& machine = *constant.m_StateMachineArray[m];
        for (std::uint32_t s = 0; s < machine.m_StateConstantCount; ++s)
        {
            const kinetra::statemachine::StateConstant& state = *machine.m_StateConstantArray[s];
            for (std::uint32_t t = 0; t < state.m_BlendTreeConstantCount; ++t)
            {
                const kinetra::animation::BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[t];
                for (std::uint32_t n = 0; n < tree.m_NodeCount; ++n)
                {
                    const kinetra::animation::BlendTreeNodeConstant& node = *tree.m_NodeArray[n];
                    // Only nodes without children are checked, and 0xFFFFFFFF stands for no clip.
                    // With three clips in the list, IDs 0 to 2 pass and 3 fails the whole
                    // constant.
                    if (node.m_ChildCount == 0 && node.m_ClipID != 0xFFFFFFFFu && node.m_ClipID >= clipCount)
                        return false;
                }
            }
        }
    }
    return true;
}
bool IsClassOrDerived(MonoClass* klass, MonoClass* base)
{
    // A null on either side answers false, so an unresolved base class rejects every class instead
    // of accepting it.
    return klass != nullptr && base != nullptr && (klass == base || scripting_class_is_subclass_of(klass, base));
}

const char* ScriptClassName(MonoClass* klass) { return klass != nullptr ? scripting_class_get_name(klass) : "<null>"; }
} // namespace

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode), m_AnimationClips(kMemDynamicArray), m_Allocator(kControllerChunkBytes),
      m_Controller(nullptr), m_ControllerSize(0), m_AnimationSetBindings(nullptr), m_StateMachineBehaviours(kMemDynamicArray)
{
}

AnimatorController::~AnimatorController()
{
    // The constant and the bindings are plain data inside the chunks.
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.ReleaseChunks();
}

void AnimatorController::RegisterClass()
{
    RegisterObjectClass<AnimatorController>(kClassConcrete);
}

void AnimatorController::InitializeClass()
{
    RegisterMessageCallbacks();
}

void AnimatorController::RegisterMessageCallbacks()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMotion, &ForwardMotionChange, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMotion, &ForwardMotionChange, 0);
}

void RegisterClass_AnimatorController()
{
    RegisterInitializeClassCallback(AnimatorController::kClassID, &AnimatorController::RegisterClass,
                                    &AnimatorController::InitializeClass, nullptr, nullptr);
}

void AnimatorController::MainThreadCleanup()
{
    ClearAsset();
    Super::MainThreadCleanup();
}

void AnimatorController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Bindings that exist are kept, so a second awake doesn't build them again. Without a constant
    // there is nothing to bind, and the clips aren't registered here either.
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    RegisterAnimationClips();
    // The bindings are allocated from the same chunks as the constant, so neither can outlive a
    // ReleaseChunks call.
    m_AnimationSetBindings = NorvoEngine::Animation::CreateAnimationSetBindings(m_Controller, m_AnimationClips, m_Allocator);
}

NorvoStr AnimatorController::StringFromID(unsigned int id) const
{
    // An unknown id gives an empty string, not an error.
    const TOSMap::const_iterator found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second : NorvoStr();
}

RuntimeAnimatorController::AnimationClipVector AnimatorController::GetAnimationClipsToRegister() const
{
    // The copy uses the member list's memory label. The caller may change it without touching
    // m_AnimationClips.
    AnimationClipVector copy(m_AnimationClips.get_memory_label());
    copy.assign(m_AnimationClips.begin(), m_AnimationClips.end());
    return copy;
}

void AnimatorController::DropConstant()
{
    // Both pointers lead into the chunks and must be nulled along with them. A stale bindings
    // pointer would also make AwakeFromLoad skip the rebuild.
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.ReleaseChunks();
}

void AnimatorController::ClearAsset()
{
    DropConstant();
    m_TOS.clear();
    m_AnimationClips.clear_and_free();
    m_StateMachineBehaviours.clear_and_free();
    m_StateMachineBehaviourVectorDescription.Clear();
}

bool AnimatorController::LoadedConstantIsUsable() const
{
    // m_Controller must not be null here. The structural check has to come first: the clip check
    // follows the constant's nested arrays without testing a pointer.
    return kinetra::animation::IsValidControllerConstant(*m_Controller) && LeavesNameListedClips(*m_Controller, m_AnimationClips.size());
}

void AnimatorController::OnInvalidateAnimatorController()
{
    NotifyObjectUsers(kDidModifyAnimatorController);
}

RuntimeAnimatorController::BehaviourVector AnimatorController::GetBehaviours(MonoClass* klass) const
{
    BehaviourVector found(kMemDynamicArray);
    const CoreScriptingClasses* core = GetCoreScriptingClassesPtr();
    MonoClass* stateMachineBehaviour = core != nullptr ? core->stateMachineBehaviour : nullptr;
    // When the core classes aren't there the base is null, so the call ends here with the error
    // and an empty list.
    if (!IsClassOrDerived(klass, stateMachineBehaviour))
    {
        ErrorStringObject(std::string("'") + ScriptClassName(klass) + "' is not a sub class of '" +
                              ScriptClassName(stateMachineBehaviour) + "'",
                          this);
        return found;
    }
    for (const PPtr<MonoBehaviour>& reference : m_StateMachineBehaviours)
    {
        // A reference that resolves to no object is skipped without a message.
        MonoBehaviour* behaviour = reference;
        if (behaviour != nullptr && IsClassOrDerived(behaviour->GetClass(), klass))
            found.push_back(reference);
    }
    return found;
}

bool HasInvalidBehaviourPredicate(const PPtr<MonoBehaviour>& reference)
{
    // ID 0 names nothing, so it is settled before the reference is resolved.
    if (reference.GetInstanceID() == 0)
        return true;
    MonoBehaviour* behaviour = reference;
    if (behaviour == nullptr)
        return true;
    const PPtr<MonoScript> script = behaviour->GetScript();
    if (script.GetInstanceID() == 0)
        return true;
    // A nonzero ID isn't enough: the script must also resolve to an object.
    return static_cast<MonoScript*>(script) == nullptr;
}
