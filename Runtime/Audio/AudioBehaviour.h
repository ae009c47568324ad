#pragma once
// The common base of the audio components: the listener, the source and the
// filters. No fields and nothing stored beyond the behaviour's own.
#include "Runtime/GameCode/Behaviour.h"

class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour, 180)
public:
    AudioBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~AudioBehaviour() override = default;
};

void RegisterClass_AudioBehaviour();
