#pragma once
// The audio mixer asset: it owns the mixer's constant and builds its run
// time in the kit on first use, routes its master into another mixer's group
// or the audio manager's "FX_UseVol", and forwards snapshot transitions,
// weighted mixes and exposed parameters to the run time. The audio manager
// lists it on awakening and updates it every frame. While the kit does not
// run every operation that reaches the run time does nothing, silently.
#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Audio/mixer/AudioMixerMixState.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/dynamic_array.h"

class AudioMixerGroup;
class AudioMixerSnapshot;
namespace audiokit
{
    class ChannelGroup;
}
namespace audio
{
namespace mixer
{
    struct AudioMixerConstant;
    struct AudioMixerMemory;
    struct VUInfo;
}
}

class AudioMixer : public NamedObject
{
    DECLARE_OBJECT_CLASS(AudioMixer, NamedObject, 240)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioMixer(MemLabelId label, ObjectCreationMode mode);
    ~AudioMixer() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Called after every snapshot change; nothing in the player.
    virtual void UpdateCurrentSnapshot(AudioMixerSnapshot*) {}
    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    virtual bool AllowSnapshotTransitionsFromAPI() const { return true; }
    virtual void OnEditingInPlayModeChanged() {}
    virtual int GetInitialSnapshotIndex();
    // Called after the run time is created; nothing in the player.
    virtual void OnRuntimeChanged() {}
    virtual void OnEnterPlayModePreStart();
    virtual void OnExitPlayMode();
    // Builds a constant from authoring data, which a player has none of.
    virtual audio::mixer::AudioMixerConstant* BuildMixerConstant() { return nullptr; }

    // A constant the run time may rely on: read, and its checks passed.
    bool EnsureValidConstant();
    bool EnsureValidRuntime();
    int GetSnapshotIndex(AudioMixerSnapshot* snapshot);
    void SetCurrentSnapshot(AudioMixerSnapshot* snapshot);
    void TransitionToSnapshot(AudioMixerSnapshot* snapshot, float timeToReach);
    // One weight per snapshot, in the same order.
    void SetWeightedMix(const dynamic_array<PPtr<AudioMixerSnapshot> >& snapshots, const float* weights,
                        float timeToReach);
    // False, the output untouched, when the name is unknown or the parameter has no live value.
    bool GetFloat(const char* name, float* value);

    // Once per frame, by the audio manager, with the scaled frame time.
    void Update(float deltaTime);
    // Wakes this mixer and every mixer down its output chain.
    void ResumeProcessing();
    bool IsSuspended();
    audiokit::ChannelGroup* GetFMODChannelGroup(const NorvoGUID& groupGUID);
    int GetGroupVUInfo(const NorvoGUID& groupGUID, bool fader, audio::mixer::VUInfo& info);
    void UpdateMuteSolo();
    void UpdateBypass();
    // Connects the master group to the output group, or to "FX_UseVol".
    void SetupGroups();
    PPtr<AudioMixerGroup> GetOutputAudioMixerGroup() const { return m_OutputGroup; }
    void SetOutputAudioMixerGroup(PPtr<AudioMixerGroup> group);
    // Whether routing `mixer` into `group` closes a loop of mixers.
    static bool CheckForCyclicReferences(AudioMixer* mixer, AudioMixerGroup* group);
    void FindGroupsWithPartialPath(const char* subPath, dynamic_array<AudioMixerGroup*>& groups);
    PPtr<AudioMixerSnapshot> FindSnapshotFromName(const char* name) const;
    core::string GetGroupNameFromGUID(const NorvoGUID& groupGUID);
    core::string GetGroupPathFromGUID(const NorvoGUID& groupGUID);
    bool PatchLiveLinkValue(int snapshotIndex, int parameterIndex, float value);
    // Drops the run time and keeps the constant: the next use rebuilds it,
    // with the snapshot, transition and exposed values it had.
    void CleanupMemory();
    // Drops the run time and the constant, then the mixers that output here.
    void Cleanup();

    PPtr<AudioMixerGroup> GetMasterGroup() const { return m_MasterGroup; }
    const dynamic_array<PPtr<AudioMixerSnapshot> >& GetSnapshots() const { return m_Snapshots; }
    PPtr<AudioMixerSnapshot> GetStartSnapshot() const { return m_StartSnapshot; }
    float GetSuspendThreshold() const { return m_SuspendThreshold; }
    bool GetEnableSuspend() const { return m_EnableSuspend; }
    // Null until read; also while the stored data failed its checks.
    const audio::mixer::AudioMixerConstant* GetValidConstant();
    audio::mixer::AudioMixerMemory* GetRuntime() const { return m_Runtime; }

    // Authoring in code (tests and tools): the pieces a file would carry.
    void SetMasterGroup(AudioMixerGroup* group);
    void SetSnapshots(const dynamic_array<PPtr<AudioMixerSnapshot> >& snapshots) { m_Snapshots = snapshots; }
    void SetStartSnapshot(AudioMixerSnapshot* snapshot);
    // Takes ownership; the constant must come from this mixer's allocator.
    void AdoptConstant(audio::mixer::AudioMixerConstant* constant);
    audio::mixer::AudioMixerAllocator& GetAllocator() { return m_Allocator; }

    ListNode<AudioMixer>& GetManagerNode() { return m_Node; }

private:
    template<class TransferFunction>
    void TransferConstant(TransferFunction& transfer);
    // The mixer a group belongs to, loaded when needed; null when either is missing.
    static AudioMixer* OwnerOf(AudioMixerGroup* group);
    // The run time, built when needed; false while audio is off (silently) or
    // when it cannot be built ("Mixer is not initialized").
    bool RuntimeReady();
    // The parameter's index; unknown names warn, attached to the mixer, and give -1.
    int FindExposedParameter(const char* name);
    void DestroyRuntime();
    void DestroyConstant();
    bool ResumeOwnProcessing();

    audio::mixer::AudioMixerAllocator m_Allocator;
    PPtr<AudioMixerGroup> m_MasterGroup;
    dynamic_array<PPtr<AudioMixerSnapshot> > m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    audio::mixer::AudioMixerConstant* m_Constant = nullptr;
    audio::mixer::AudioMixerMemory* m_Runtime = nullptr;
    // The mix of a run time dropped by CleanupMemory, for the next one.
    audio::mixer::AudioMixerMixState m_SavedMix;
    ListNode<AudioMixer> m_Node;
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold;
    bool m_EnableSuspend;
    // 0: not checked since read; 1: passed; -1: failed (logged once).
    int m_ConstantCheck = 0;
    bool m_CleaningUp = false;
};

void RegisterClass_AudioMixer();
