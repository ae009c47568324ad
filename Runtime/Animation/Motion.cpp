/*
 * Registers the Motion class, unlinks its users on cleanup and serializes just the base class's
 * data, so the user list is never stored.
 */
#include "Runtime/Animation/Motion.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

void Motion::RegisterClass()
{
    // The base must be registered before Motion can name it as parent; the check avoids
    // registering it twice.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Motion)), &ProduceNothing, true, false);
}

Motion::~Motion() = default;

void Motion::MainThreadCleanup()
{
    m_UserList.Clear();
    Super::MainThreadCleanup();
}

template<class TransferFunction>
void Motion::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(Motion)
template void Motion::Transfer(StreamedBinaryWrite<true>& transfer);

NORVO_DEFINE_CLASS_REGISTRATION(Motion)
