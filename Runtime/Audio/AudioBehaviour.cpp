/*
 * Registers the audio components' common base class by its ID, registering its own parent first
 * when that has no runtime type yet.
 */
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

void AudioBehaviour::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(AudioBehaviour)), &ProduceNothing,
                          true, false);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioBehaviour)
