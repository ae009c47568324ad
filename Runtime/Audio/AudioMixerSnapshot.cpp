#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NorvoGUIDSerialization.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioMixerSnapshot::AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioMixerSnapshot::~AudioMixerSnapshot() = default;

Object* AudioMixerSnapshot::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<AudioMixerSnapshot>(label, mode);
}

void AudioMixerSnapshot::RegisterClass()
{
    if (Object::ClassIDToRTTI(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(AudioMixerSnapshot)), &PRODUCE,
                          false, false);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioMixerSnapshot)

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_AudioMixer);
    TRANSFER(m_SnapshotID);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)

void AudioMixerSnapshot::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & kAwakeCreatedByCode)
        m_SnapshotID.Init();
}

void AudioMixerSnapshot::SetAudioMixer(AudioMixer* mixer)
{
    m_AudioMixer = mixer;
}
