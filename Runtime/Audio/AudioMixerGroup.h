#pragma once
// One node of a mixer's group tree, as an asset of its own: sources and other
// mixers name it as their output. Its identifier ties it to its entry in the
// mixer's constant.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/dynamic_array.h"

class AudioMixer;

class AudioMixerGroup : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject, 273)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioMixerGroup(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixerGroup() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    // A clone or an object made in code takes a new identifier.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<AudioMixer> GetAudioMixerReference() const { return m_AudioMixer; }
    // Authoring in code (the corpus's mixers).
    void SetAudioMixer(AudioMixer* mixer);
    const NorvoGUID& GetGroupID() const { return m_GroupID; }
    void SetGroupID(const NorvoGUID& id) { m_GroupID = id; }
    dynamic_array<PPtr<AudioMixerGroup> >& GetChildren() { return m_Children; }

    // Appends this group once per equal entry of `guids`, then its children's
    // matches, depth first in child order. A child that does not resolve is
    // skipped, and a group met again (a loop in the data) is not walked twice.
    void GetGroupInGUIDListRecursive(const dynamic_array<NorvoGUID>& guids, dynamic_array<AudioMixerGroup*>& groups);

private:
    dynamic_array<PPtr<AudioMixerGroup> > m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    NorvoGUID m_GroupID;
};

void RegisterClass_AudioMixerGroup();
