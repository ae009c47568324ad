/*
 * Ties a mixer asset to the audio system through two pieces of state: m_Constant, the serialized
 * description of groups, snapshots and parameters, and m_Runtime, the live memory made from it.
 * Both are created on demand: RuntimeReady leads to EnsureValidRuntime, which first needs
 * EnsureValidConstant, and the constant is checked before it is used for a build. Playback calls
 * go through that gate and then hand the two to the audio::mixer functions, which do the signal
 * work. The run time depends on the constant, so it has to be destroyed first. Mixers chain by
 * outputting into a group of another mixer, so code that follows the chain must cope with loops.
 */
#include "Runtime/Audio/AudioMixer.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerRouting.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>
#include <cstring>

namespace
{
    const char* const kMixerNotInitialized = "Mixer is not initialized";

    // The kit's system while it runs and audio is on; null otherwise, and
    // then every operation that needs the run time stays silent.
    audiokit::System* MixerKitSystem()
    {
        AudioManager* manager = GetAudioManagerPtr();
        // Callers test this result rather than the manager, so turning audio off looks the same to
        // them as having no manager.
        if (manager == nullptr || manager->IsAudioDisabled())
            return nullptr;
        return manager->GetFMODSystem();
    }

    AudioMixerGroup* MixerGroupFromInstanceID(int instanceID)
    {
        return PPtr<AudioMixerGroup>(instanceID);
    }

    // Gives null when the ID finds no group or the group has no mixer. Otherwise the call may
    // build the mixer's run time, because GetFMODChannelGroup goes through RuntimeReady.
    audiokit::ChannelGroup* RoutedMixerGroup(int groupInstanceID)
    {
        AudioMixerGroup* group = MixerGroupFromInstanceID(groupInstanceID);
        AudioMixer* mixer = group != nullptr ? static_cast<AudioMixer*>(group->GetAudioMixerReference()) : nullptr;
        return mixer != nullptr ? mixer->GetFMODChannelGroup(group->GetGroupID()) : nullptr;
    }

    void ResumeRoutedMixer(int groupInstanceID)
    {
        AudioMixerGroup* group = MixerGroupFromInstanceID(groupInstanceID);
        if (AudioMixer* mixer = group != nullptr ? static_cast<AudioMixer*>(group->GetAudioMixerReference()) : nullptr)
            mixer->ResumeProcessing();
    }

    // Handed out by address in RegisterClass, so it needs static storage.
    const AudioMixerRouting s_MixerRouting = {&RoutedMixerGroup, &ResumeRoutedMixer};

    // A linear search is enough here, since the list holds just the mixers passed on one output
    // chain.
    bool MixerSeen(const dynamic_array<const AudioMixer*>& seen, const AudioMixer* mixer)
    {
        for (const AudioMixer* m : seen)
            if (m == mixer)
                return true;
        return false;
    }
}

AudioMixer::AudioMixer(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(label), m_Snapshots(label), m_Node(this), m_SuspendThreshold(-80.0f),
      m_EnableSuspend(true)
{
}

AudioMixer::~AudioMixer()
{
    // MainThreadCleanup released both already; this covers objects that never ran it.
    DestroyRuntime();
    DestroyConstant();
}

Object* AudioMixer::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<AudioMixer>(label, mode);
}

void AudioMixer::RegisterClass()
{
    // The base class has to be known before this class names it as its parent; the test keeps it
    // from being registered twice.
    if (Object::ClassIDToRTTI(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(AudioMixer)), &PRODUCE, false,
                          false);
    // Sources reach mixer groups by instance ID through this table.
    SetAudioMixerRouting(&s_MixerRouting);
}

NORVO_DEFINE_CLASS_REGISTRATION(AudioMixer)

template<class TransferFunction>
void AudioMixer::TransferConstant(TransferFunction& transfer)
{
    // A pass that only remaps object references leaves the constant alone.
    if (transfer.IsRemapPPtrTransfer())
        return;
    if (transfer.IsReading())
    {
        // Arrays inside the constant are allocated through the transfer's user data while reading.
        // They must come from m_Allocator, because DestroyConstant releases the constant with it.
        // The former user data is put back afterwards so that the rest of the transfer finds what
        // it had.
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<OffsetPtrReadAllocator*>(&m_Allocator));
        if (m_Constant == nullptr)
            m_Constant = audio::mixer::CreateAudioMixerConstant(m_Allocator);
        if (m_Constant != nullptr)
            transfer.Transfer(*m_Constant, "m_MixerConstant");
        transfer.SetUserData(previous);
        // New data cancels the earlier verdict; the next GetValidConstant checks it again.
        m_ConstantCheck = 0;
        return;
    }
    // Writing must put out a constant even if none was built yet. If the build fails, the error is
    // logged and a newly created constant is written instead, so the layout of the stream stays
    // the same.
    if (transfer.IsWriting() && m_Constant == nullptr)
    {
        m_Constant = BuildMixerConstant();
        if (m_Constant == nullptr)
        {
            ErrorString(Format("Unable to generate valid runtime data for serialization of AudioMixer: %s.", GetName()));
            m_Constant = audio::mixer::CreateAudioMixerConstant(m_Allocator);
        }
    }
    if (m_Constant != nullptr)
        transfer.Transfer(*m_Constant, "m_MixerConstant");
    else
    {
        // The layout without a constant of its own.
        audio::mixer::AudioMixerConstant empty;
        transfer.Transfer(empty, "m_MixerConstant");
    }
}

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    // The order of these fields and the two Align calls make up the serialized layout, shared by
    // reading and writing. Moving one changes the format of stored mixers.
    Super::Transfer(transfer);
    TRANSFER(m_OutputGroup);
    TRANSFER(m_MasterGroup);
    TRANSFER(m_Snapshots);
    TRANSFER(m_StartSnapshot);
    TRANSFER(m_SuspendThreshold);
    TRANSFER(m_EnableSuspend);
    transfer.Align();
    TransferConstant(transfer);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)

void AudioMixer::Reset()
{
    // These values match the ones in the constructor; change both together.
    Super::Reset();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    // The reference is resolved first, so one that points to a missing object is replaced just
    // like an unset one. The first snapshot takes its place, or a null reference if the mixer has
    // no snapshots.
    AudioMixerSnapshot* start = m_StartSnapshot;
    if (start == nullptr)
        m_StartSnapshot = m_Snapshots.empty() ? PPtr<AudioMixerSnapshot>() : m_Snapshots[0];
}

void AudioMixer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Damaged data is reported as it arrives, not at first use.
    GetValidConstant();
    // Paired with RemoveAudioMixer in MainThreadCleanup.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioMixer(this);
}

void AudioMixer::MainThreadCleanup()
{
    // The run time goes first because tearing it down still reads the constant.
    DestroyRuntime();
    DestroyConstant();
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        manager->CleanupDependentMixers(this);
        manager->RemoveAudioMixer(this);
    }
    m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

const audio::mixer::AudioMixerConstant* AudioMixer::GetValidConstant()
{
    // m_ConstantCheck holds the verdict: 0 is not checked yet, 1 is valid, -1 is damaged. The
    // check and its error message therefore happen once per constant, and later calls just return
    // the pointer or null. Code that replaces m_Constant must set the verdict back to 0, or the
    // new data would inherit the old result.
    if (m_Constant == nullptr)
        return nullptr;
    if (m_ConstantCheck == 0)
    {
        core::string rule;
        m_ConstantCheck = audio::mixer::CheckAudioMixerConstant(*m_Constant, &rule) ? 1 : -1;
        if (m_ConstantCheck < 0)
            ErrorStringObject(Format("AudioMixer %s has damaged data and will not play: %s.", GetName(), rule.c_str()),
                              this);
    }
    return m_ConstantCheck > 0 ? m_Constant : nullptr;
}

bool AudioMixer::EnsureValidConstant()
{
    // Builds only when there is no constant. A damaged one is kept and stays refused, so it is not
    // rebuilt on each call.
    if (m_Constant == nullptr)
    {
        m_Constant = BuildMixerConstant();
        m_ConstantCheck = 0;
    }
    return GetValidConstant() != nullptr;
}

// The gate for operations that need live audio. Without a running system it fails silently, as
// that is a normal state; with one, a run time that can't be built is logged as an error. After it
// returns true, both m_Constant and m_Runtime may be dereferenced.
bool AudioMixer::RuntimeReady()
{
    if (MixerKitSystem() == nullptr)
        return false;
    if (EnsureValidRuntime())
        return true;
    ErrorString(kMixerNotInitialized);
    return false;
}

bool AudioMixer::EnsureValidRuntime()
{
    audiokit::System* system = MixerKitSystem();
    // Tested before m_Runtime, so an existing run time is not reported as usable while audio is
    // off.
    if (system == nullptr)
        return false;
    if (m_Runtime != nullptr)
        return true;
    if (!EnsureValidConstant())
        return false;
    // m_Runtime is set before the follow-up calls below, so a RuntimeReady reached from one of
    // them returns at once instead of building a second time.
    m_Runtime = audio::mixer::CreateAudioMixerMemory(*m_Constant, system, m_Allocator, GetInitialSnapshotIndex(),
                                                     m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // Built again after the kit restarted: the mix goes on where it stood.
    if (audio::mixer::RestoreMixState(*m_Constant, m_SavedMix, *m_Runtime))
        audio::mixer::UpdateAudioMixerMemory(
            *m_Constant, *m_Runtime, 0.0f, system,
            audio::mixer::AudioMixerSuspendThreshold(m_EnableSuspend, m_SuspendThreshold));
    // Cleared whether or not it was restored, so a saved mix is applied to one build at most.
    m_SavedMix.Clear();
    OnRuntimeChanged();
    // A new run time has not yet received the mute, solo and bypass flags of the constant, so they
    // are pushed into it here.
    UpdateMuteSolo();
    if (MixerKitSystem() != nullptr && m_Runtime != nullptr)
        audio::mixer::UpdateBypass(*m_Constant, *m_Runtime);
    return true;
}

int AudioMixer::GetInitialSnapshotIndex()
{
    return GetSnapshotIndex(m_StartSnapshot);
}

int AudioMixer::GetSnapshotIndex(AudioMixerSnapshot* snapshot)
{
    // A null snapshot quietly means index 0, which lets a mixer without a start snapshot still
    // begin somewhere. An unknown name also yields 0, but with an error. Callers thus always get a
    // non-negative index.
    if (!EnsureValidConstant() || snapshot == nullptr)
        return 0;
    const int index = audio::mixer::GetSnapshotIndex(*m_Constant, snapshot->GetName());
    if (index >= 0)
        return index;
    ErrorString(Format("Snapshot name does not exist: %s", snapshot->GetName()));
    return 0;
}

void AudioMixer::SetCurrentSnapshot(AudioMixerSnapshot* snapshot)
{
    if (!RuntimeReady())
        return;
    // A time of 0 makes this a jump. Unlike TransitionToSnapshot, it does not ask
    // AllowSnapshotTransitionsFromAPI, so OnEnterPlayModePreStart can set the start snapshot
    // regardless of that answer.
    audio::mixer::TransitionToSnapshot(*m_Runtime, GetSnapshotIndex(snapshot), 0.0f);
    UpdateCurrentSnapshot(snapshot);
}

void AudioMixer::TransitionToSnapshot(AudioMixerSnapshot* snapshot, float timeToReach)
{
    if (!RuntimeReady())
        return;
    if (!AllowSnapshotTransitionsFromAPI())
        return;
    audio::mixer::TransitionToSnapshot(*m_Runtime, GetSnapshotIndex(snapshot), timeToReach);
    UpdateCurrentSnapshot(snapshot);
}

// Entry i of weights belongs to snapshots[i], so weights must hold at least as many values as
// there are snapshots.
void AudioMixer::SetWeightedMix(const dynamic_array<PPtr<AudioMixerSnapshot> >& snapshots, const float* weights,
                                float timeToReach)
{
    if (!RuntimeReady())
        return;
    if (!AllowSnapshotTransitionsFromAPI())
        return;
    dynamic_array<int> indices(kMemTempAlloc);
    indices.resize_uninitialized(snapshots.size());
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        AudioMixerSnapshot* snapshot = snapshots[i];
        const char* name = snapshot != nullptr ? snapshot->GetName() : "";
        indices[i] = audio::mixer::GetSnapshotIndex(*m_Constant, name);
        // One unknown name abandons the whole request. Since the mix is set only after the loop,
        // the current one stays as it was; there is no fallback to index 0 as in GetSnapshotIndex.
        if (indices[i] < 0)
        {
            ErrorString(Format("Snapshot name does not exist: %s", name));
            return;
        }
    }
    audio::mixer::SetWeightedMix(*m_Constant, *m_Runtime, indices.data(), weights, int(indices.size()), timeToReach);
}

int AudioMixer::FindExposedParameter(const char* name)
{
    // Dereferences m_Constant without a test, so callers must have passed RuntimeReady first. A
    // miss is a warning tied to this object, and the negative index is passed back.
    const int index = audio::mixer::GetExposedPropertyIndex(*m_Constant, name);
    if (index < 0)
        DebugStringToFile(Format("Exposed name does not exist: %s", name != nullptr ? name : ""), 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
    return index;
}

bool AudioMixer::SetFloat(const char* name, float value)
{
    if (!RuntimeReady())
        return false;
    if (!AllowSnapshotTransitionsFromAPI())
        return false;
    const int index = FindExposedParameter(name);
    if (index < 0)
        return false;
    audio::mixer::SetExposedProperty(*m_Runtime, index, value);
    return true;
}

bool AudioMixer::ClearFloat(const char* name)
{
    if (!RuntimeReady())
        return false;
    const int index = FindExposedParameter(name);
    if (index < 0)
        return false;
    audio::mixer::ClearExposedProperty(*m_Runtime, index);
    return true;
}

bool AudioMixer::GetFloat(const char* name, float* value)
{
    if (value == nullptr || !RuntimeReady())
        return false;
    const int index = FindExposedParameter(name);
    if (index < 0)
        return false;
    const float live = audio::mixer::GetExposedPropertyValue(*m_Runtime, index);
    // This marker means the parameter has no live value yet. The caller's variable is left
    // untouched then, as on every other failure.
    if (live == audio::mixer::UNINITIALIZED_SNAPSHOT)
        return false;
    *value = live;
    return true;
}

void AudioMixer::Update(float deltaTime)
{
    if (!RuntimeReady())
        return;
    // Worked out anew for each update, so a changed threshold or switch applies from the next one.
    const float threshold = audio::mixer::AudioMixerSuspendThreshold(m_EnableSuspend, m_SuspendThreshold);
    audio::mixer::UpdateAudioMixerMemory(*m_Constant, *m_Runtime, deltaTime, MixerKitSystem(), threshold);
}

bool AudioMixer::ResumeOwnProcessing()
{
    if (!RuntimeReady())
        return false;
    audio::mixer::SetSuspended(*m_Runtime, false);
    return true;
}

void AudioMixer::ResumeProcessing()
{
    if (MixerKitSystem() == nullptr)
        return;
    // Down the output chain; a loop in the data ends at a mixer seen before.
    // A mixer without a run time passes nothing on, so the chain wakes no further.
    dynamic_array<const AudioMixer*> seen(kMemTempAlloc);
    // If A outputs into B and B back into A, A and B are each resumed once, and the walk ends when
    // it meets A again.
    for (AudioMixer* mixer = this; mixer != nullptr && !MixerSeen(seen, mixer);)
    {
        seen.push_back(mixer);
        if (!mixer->ResumeOwnProcessing())
            return;
        mixer = OwnerOf(mixer->m_OutputGroup);
    }
}

bool AudioMixer::IsSuspended()
{
    // A mixer with no run time counts as suspended. Asking does not build one, unlike the calls
    // that go through RuntimeReady.
    if (MixerKitSystem() == nullptr || m_Runtime == nullptr)
        return true;
    return audio::mixer::IsSuspended(*m_Runtime);
}

audiokit::ChannelGroup* AudioMixer::GetFMODChannelGroup(const NorvoGUID& groupGUID)
{
    if (!RuntimeReady())
        return nullptr;
    return audio::mixer::FindChannelGroup(*m_Constant, *m_Runtime, groupGUID);
}

int AudioMixer::GetGroupVUInfo(const NorvoGUID& groupGUID, bool fader, audio::mixer::VUInfo& info)
{
    // On failure the result is 0 and info is not written.
    if (!RuntimeReady())
        return 0;
    return audio::mixer::GetGroupVUInfo(*m_Constant, *m_Runtime, groupGUID, fader, info);
}

void AudioMixer::UpdateMuteSolo()
{
    // Returns without building anything. Flags changed before there is a run time are not lost,
    // because EnsureValidRuntime calls this after each build.
    if (MixerKitSystem() == nullptr || m_Runtime == nullptr || GetValidConstant() == nullptr)
        return;
    const audio::mixer::AudioMixerConstant& c = *m_Constant;
    // One soloed group anywhere switches the whole mixer to solo mode, in which the mute flags are
    // ignored.
    bool soloMode = false;
    for (std::uint32_t g = 0; g < c.groupCount; ++g)
        soloMode = soloMode || c.groups[g].solo;
    for (std::uint32_t g = 0; g < c.groupCount; ++g)
    {
        // The constant's parents are checked acyclic; the walk is bounded all the same.
        bool marked = false;
        std::uint32_t steps = 0;
        // Walks from the group up through its parents, with -1 ending the walk, so a flag on a
        // parent also covers the groups below it. Say group 2 is a child of group 1, and group 3
        // is its sibling. With solo on 1, group 2 finds the mark and is not muted, while group 3
        // finds none and is muted. With no solo but mute on 1, group 2 is muted and group 3 is
        // not.
        for (std::int32_t at = std::int32_t(g); at != -1 && steps <= c.groupCount; at = c.groups[at].parentConstantIndex, ++steps)
            marked = marked || (soloMode ? c.groups[at].solo : c.groups[at].mute);
        audio::mixer::SetResultingMuteState(c, *m_Runtime, int(g), soloMode ? !marked : marked);
    }
    if (AudioManager* manager = MixerKitSystem() != nullptr ? GetAudioManagerPtr() : nullptr)
        manager->OnMixerChanged();
}

void AudioMixer::UpdateBypass()
{
    if (!RuntimeReady())
        return;
    audio::mixer::UpdateBypass(*m_Constant, *m_Runtime);
}

AudioMixer* AudioMixer::OwnerOf(AudioMixerGroup* group)
{
    // Null both for no group and for a group without a mixer, which is what ends the walks along
    // the output chain.
    return group != nullptr ? static_cast<AudioMixer*>(group->GetAudioMixerReference()) : nullptr;
}

void AudioMixer::SetupGroups()
{
    if (!RuntimeReady())
        return;
    // The device target is fetched up front because it serves both the case of no output and the
    // fallback at the end.
    AudioManager& manager = GetAudioManager();
    audiokit::ChannelGroup* defaultTarget = manager.GetChannelGroup_FX_UseVolume();
    AudioMixerGroup* output = m_OutputGroup;
    AudioMixer* owner = OwnerOf(output);
    // A group that is missing or has no mixer counts as no output at all.
    if (owner == nullptr)
    {
        audio::mixer::AssignOutputGroup(*m_Constant, *m_Runtime, defaultTarget);
        return;
    }
    // A loop in loaded data would hang the master under itself.
    if (!CheckForCyclicReferences(this, output))
    {
        // The owner's GetFMODChannelGroup builds its run time, or reports why not.
        if (audiokit::ChannelGroup* target = owner->GetFMODChannelGroup(output->GetGroupID()))
        {
            audio::mixer::AssignOutputGroup(*m_Constant, *m_Runtime, target);
            return;
        }
    }
    // Reached by two ways: the output leads back to this mixer, or its owner could not supply the
    // channel group. Either way the mixer stays audible through the default target, and
    // m_OutputGroup keeps its value.
    ErrorString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()));
    audio::mixer::AssignOutputGroup(*m_Constant, *m_Runtime, defaultTarget);
}

void AudioMixer::SetOutputAudioMixerGroup(PPtr<AudioMixerGroup> group)
{
    // Without a running system the new group is not stored either.
    if (MixerKitSystem() == nullptr || group == m_OutputGroup)
        return;
    // Checked before anything is stored, so a refused group leaves the old routing in place. A
    // null group passes the check, and SetupGroups then routes to the default target.
    if (CheckForCyclicReferences(this, group))
    {
        ErrorString(Format("Cannot set Output Mixer for AudioMixer: %s, creates curcular routing.", GetName()));
        return;
    }
    m_OutputGroup = group;
    SetupGroups();
}

// Tells whether sending mixer into group would lead back to mixer. If B already outputs into A,
// then asking for A with a group of B visits B, then A, and returns true. A group of the mixer
// itself is found at the first step. A loop that doesn't contain mixer gives false.
bool AudioMixer::CheckForCyclicReferences(AudioMixer* mixer, AudioMixerGroup* group)
{
    if (mixer == nullptr || group == nullptr)
        return false;
    // Other mixers may already form a loop of their own: stop at one seen before.
    dynamic_array<const AudioMixer*> seen(kMemTempAlloc);
    for (AudioMixer* owner = OwnerOf(group); owner != nullptr; owner = OwnerOf(owner->m_OutputGroup))
    {
        if (owner == mixer)
            return true;
        if (MixerSeen(seen, owner))
            return false;
        seen.push_back(owner);
    }
    return false;
}

void AudioMixer::FindGroupsWithPartialPath(const char* subPath, dynamic_array<AudioMixerGroup*>& groups)
{
    // Cleared before any test, so the caller never sees old entries when the search can't run.
    groups.clear();
    if (MixerKitSystem() == nullptr || !EnsureValidRuntime())
        return;
    dynamic_array<NorvoGUID> guids(kMemTempAlloc);
    // The search runs on the constant and yields GUIDs; the master group then turns them into
    // group objects. Without a master group the result stays empty.
    audio::mixer::GetGroupGUIDsContainingSubString(*m_Constant, subPath, guids);
    if (AudioMixerGroup* master = m_MasterGroup)
        master->GetGroupInGUIDListRecursive(guids, groups);
}

PPtr<AudioMixerSnapshot> AudioMixer::FindSnapshotFromName(const char* name) const
{
    if (name == nullptr)
        return PPtr<AudioMixerSnapshot>();
    for (const PPtr<AudioMixerSnapshot>& entry : m_Snapshots)
    {
        AudioMixerSnapshot* snapshot = entry;
        // The comparison is exact and case-sensitive. With duplicate names the first entry wins,
        // and references that resolve to nothing are skipped.
        if (snapshot != nullptr && std::strcmp(snapshot->GetName(), name) == 0)
            return entry;
    }
    return PPtr<AudioMixerSnapshot>();
}

core::string AudioMixer::GetGroupNameFromGUID(const NorvoGUID& groupGUID)
{
    // Needs only the constant, so names and paths can be looked up while audio is off. Without a
    // valid constant the result is an empty string.
    return EnsureValidConstant() ? audio::mixer::GetGroupNameFromGUID(*m_Constant, groupGUID) : core::string();
}

core::string AudioMixer::GetGroupPathFromGUID(const NorvoGUID& groupGUID)
{
    return EnsureValidConstant() ? audio::mixer::GetGroupPathFromGUID(*m_Constant, groupGUID) : core::string();
}

bool AudioMixer::PatchLiveLinkValue(int snapshotIndex, int parameterIndex, float value)
{
    // Uses GetValidConstant, so a value is patched only into data that exists and never triggers a
    // build. Indices must lie below the counts: with snapshotCount 2, only 0 and 1 pass. The sign
    // is tested before the cast to unsigned.
    if (GetValidConstant() == nullptr || snapshotIndex < 0 || std::uint32_t(snapshotIndex) >= m_Constant->snapshotCount)
        return false;
    audio::mixer::SnapshotConstant& snapshot = m_Constant->snapshots[snapshotIndex];
    if (parameterIndex < 0 || std::uint32_t(parameterIndex) >= snapshot.valueCount)
        return false;
    // Changes the constant in place; nothing here pushes the value into the run time.
    snapshot.values[parameterIndex] = value;
    return true;
}

void AudioMixer::OnEnterPlayModePreStart()
{
    // Parameter values set earlier are dropped before the start snapshot is applied, so play mode
    // begins from the snapshot's own values. The test avoids building a run time just to clear it;
    // SetCurrentSnapshot builds one if needed.
    if (m_Runtime != nullptr)
        audio::mixer::ClearExposedParameterValues(*m_Constant, *m_Runtime);
    SetCurrentSnapshot(m_StartSnapshot);
}

void AudioMixer::OnExitPlayMode()
{
    if (m_Runtime != nullptr)
        audio::mixer::ClearExposedParameterValues(*m_Constant, *m_Runtime);
}

void AudioMixer::DestroyRuntime()
{
    // Makes repeated calls harmless, which matters because the cleanup paths and the destructor
    // all come through here.
    if (m_Runtime == nullptr)
        return;
    // Takes the system straight from the manager instead of MixerKitSystem, which would give null
    // while audio is disabled. The teardown must be handed the system in that state too.
    AudioManager* manager = GetAudioManagerPtr();
    audio::mixer::DestroyAudioMixerMemory(m_Runtime, *m_Constant, manager != nullptr ? manager->GetFMODSystem() : nullptr,
                                          m_Allocator);
    m_Runtime = nullptr;
}

void AudioMixer::DestroyConstant()
{
    // A saved mix describes the constant it was taken from, so it must not outlive it.
    m_SavedMix.Clear();
    audio::mixer::DestroyAudioMixerConstant(m_Constant, m_Allocator);
    m_Constant = nullptr;
    m_ConstantCheck = 0;
}

void AudioMixer::CleanupMemory()
{
    // Keeps the constant and saves the mix, so the next EnsureValidRuntime can pick it up. On a
    // second call in a row m_Runtime is null, and the mix saved by the first is not overwritten.
    if (m_Runtime != nullptr && m_Constant != nullptr)
        audio::mixer::SaveMixState(*m_Constant, *m_Runtime, m_SavedMix);
    DestroyRuntime();
}

void AudioMixer::Cleanup()
{
    // Mixers that output into each other in a loop reach here again.
    if (m_CleaningUp)
        return;
    m_CleaningUp = true;
    // Unlike CleanupMemory, this drops the constant and the saved mix as well, so nothing is
    // carried over to the next run time.
    DestroyRuntime();
    DestroyConstant();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->CleanupDependentMixers(this);
    m_CleaningUp = false;
}

void AudioMixer::SetMasterGroup(AudioMixerGroup* group)
{
    m_MasterGroup = group;
}

void AudioMixer::SetStartSnapshot(AudioMixerSnapshot* snapshot)
{
    m_StartSnapshot = snapshot;
}

// Takes ownership: DestroyConstant will later release the constant with m_Allocator, so it must
// have been allocated there. The old run time is destroyed first, while the old constant it was
// built from still exists.
void AudioMixer::AdoptConstant(audio::mixer::AudioMixerConstant* constant)
{
    DestroyRuntime();
    DestroyConstant();
    m_Constant = constant;
    m_ConstantCheck = 0;
}
