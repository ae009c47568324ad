#pragma once
// One stored setting of all of a mixer's parameters, as an asset of its own;
// the mixer finds it in its constant by the hash of its name.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/NorvoGUID.h"

class AudioMixer;

class AudioMixerSnapshot : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject, 272)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioMixerSnapshot(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixerSnapshot() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    // A clone or an object made in code takes a new identifier.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<AudioMixer> GetAudioMixerReference() const { return m_AudioMixer; }
    // Authoring in code (the corpus's mixers).
    void SetAudioMixer(AudioMixer* mixer);
    const NorvoGUID& GetSnapshotID() const { return m_SnapshotID; }
    void SetSnapshotID(const NorvoGUID& id) { m_SnapshotID = id; }

private:
    PPtr<AudioMixer> m_AudioMixer;
    NorvoGUID m_SnapshotID;
};

void RegisterClass_AudioMixerSnapshot();
