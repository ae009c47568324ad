#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NorvoGUIDSerialization.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

AudioMixerGroup::AudioMixerGroup(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Children(label)
{
}

AudioMixerGroup::~AudioMixerGroup() = default;

Object* AudioMixerGroup::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<AudioMixerGroup>(label, mode);
}

void AudioMixerGroup::RegisterClass()
{
    if (Object::ClassIDToRTTI(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(AudioMixerGroup)), &PRODUCE,
                          false, false);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioMixerGroup)

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_AudioMixer);
    TRANSFER(m_GroupID);
    TRANSFER(m_Children);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)

void AudioMixerGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & kAwakeCreatedByCode)
        m_GroupID.Init();
}

void AudioMixerGroup::SetAudioMixer(AudioMixer* mixer)
{
    m_AudioMixer = mixer;
}

void AudioMixerGroup::GetGroupInGUIDListRecursive(const dynamic_array<NorvoGUID>& guids,
                                                  dynamic_array<AudioMixerGroup*>& groups)
{
    dynamic_array<AudioMixerGroup*> pending(kMemTempAlloc);
    dynamic_array<int> visited(kMemTempAlloc);
    pending.push_back(this);
    while (!pending.empty())
    {
        AudioMixerGroup* group = pending.back();
        pending.pop_back();
        const int id = group->GetInstanceID();
        bool seen = false;
        for (int v : visited)
            seen = seen || v == id;
        if (seen)
            continue;
        visited.push_back(id);
        for (const NorvoGUID& guid : guids)
            if (guid == group->m_GroupID)
                groups.push_back(group);
        // Children go on the stack last first, so the first is walked next.
        for (size_t i = group->m_Children.size(); i-- > 0;)
            if (AudioMixerGroup* child = group->m_Children[i])
                pending.push_back(child);
    }
}
