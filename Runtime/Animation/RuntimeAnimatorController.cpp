/*
 * Keeps a controller's links to the objects that use it and to the clips it depends on.
 * RegisterAnimationClips rebuilds the clip links from the list GetAnimationClipsToRegister
 * returns, and MainThreadCleanup tells the users before cutting both sets of links.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Users(this), m_ClipDependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::RegisterClass()
{
    // The base class has to be known before this one can name it as its parent; the test avoids
    // registering it twice.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(RuntimeAnimatorController)), &ProduceNothing, true,
                          false);
}

NORVO_DEFINE_CLASS_REGISTRATION(RuntimeAnimatorController)

void RuntimeAnimatorController::MainThreadCleanup()
{
    // Users drop what they built from this controller before any link goes.
    NotifyObjectUsers(kDidModifyAnimatorController);
    m_ClipDependencies.Clear();
    m_Users.Clear();
    Super::MainThreadCleanup();
}

void RuntimeAnimatorController::RegisterAnimationClips()
{
    const AnimationClipVector clips = GetAnimationClipsToRegister();
    // Old links go first, so a clip that is no longer listed stops being linked.
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(unsigned(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (reference.GetInstanceID() == 0)
            continue;
        // A reference that is set may still resolve to no clip; it is skipped like an unset one.
        AnimationClip* clip = reference;
        if (clip == nullptr)
            continue;
        clip->GetUserList().AddUser(m_ClipDependencies);
    }
}

// The clip links are not serialised; RegisterAnimationClips makes them anew.
template<class TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)
template void RuntimeAnimatorController::Transfer(StreamedBinaryWrite<true>& transfer);
