/*
 * Defines the mixer's records and how each is transferred to or from serialized data. The records
 * refer to each other by index: groups to a parent group, effects to their group and to other
 * effects. Volumes, pitches, wet levels and effect parameters are indices into a snapshot's
 * values, so switching snapshots changes the numbers without touching groups or effects.
 * AudioMixerConstant::Transfer hands over whole arrays, and the traits at the end lead each
 * element to its own Transfer.
 */
#pragma once
// The read-only description of one audio mixer: groups, effects, snapshots,
// their names and every snapshot's parameter values. Arrays are offset
// pointers into separate blocks of the mixer's allocator. Data read from a
// file is checked with CheckAudioMixerConstant before anything relies on it.
#include "Runtime/BaseClasses/NorvoGUIDSerialization.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>

namespace audio
{
namespace mixer
{
// The largest 32-bit value, so it fails any test of the form index < count unless the marker is
// allowed for explicitly.
constexpr std::uint32_t kNoEffectIndex = 0xFFFFFFFFu;

// One group in the tree; its volume and pitch are not stored here but looked up in a snapshot.
struct GroupConstant
{
    // Index into the groups array. Only group 0 may keep -1, which marks the root.
    std::int32_t parentConstantIndex = -1;
    // A position, not a volume: with 4 here, snapshot s keeps this group's volume in
    // snapshots[s].values[4].
    std::uint32_t volumeIndex = 0;
    std::uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EffectConstant
{
    std::int32_t type = -1;
    // The default does not pass the check, so code that builds an effect must set it.
    std::uint32_t groupConstantIndex = kNoEffectIndex;
    // Index into the effects array, or the marker when the effect sends nowhere.
    std::uint32_t sendTargetEffectIndex = kNoEffectIndex;
    // Index into a snapshot's values, not into the effects, although it shares the same marker for
    // none.
    std::uint32_t wetMixLevelIndex = kNoEffectIndex;
    std::uint32_t prevEffectIndex = kNoEffectIndex;
    bool bypass = false;
    std::uint32_t parameterCount = 0;
    // Holds parameterCount entries, each an index into a snapshot's values. The block is released
    // before the effects array that contains this pointer.
    OffsetPtr<std::uint32_t> parameterIndices;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SnapshotConstant
{
    // CRC-32 of the snapshot's name, which FindAudioMixerSnapshot searches by. The text is kept in
    // the mixer's snapshotNameBuffer.
    std::uint32_t nameHash = 0;
    // Must be the same in all snapshots of a mixer.
    std::uint32_t valueCount = 0;
    OffsetPtr<float> values;
    std::uint32_t transitionType = 0;
    std::uint32_t transitionCount = 0;
    OffsetPtr<std::uint32_t> transitionTypes;
    // Entry t names the parameter that entry t of transitionTypes belongs to, as an index below
    // valueCount.
    OffsetPtr<std::uint32_t> transitionIndices;
    // As read: the two transition arrays share a count when they agree.
    std::uint32_t transitionIndexCount = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// DestroyAudioMixerConstant finds the nested arrays through effectCount and snapshotCount, so a
// count and its array have to change together.
struct AudioMixerConstant
{
    std::uint32_t groupCount = 0;
    OffsetPtr<GroupConstant> groups;
    OffsetPtr<NorvoGUID> groupGUIDs;
    std::uint32_t effectCount = 0;
    OffsetPtr<EffectConstant> effects;
    OffsetPtr<NorvoGUID> effectGUIDs;
    std::uint32_t numSideChainBuffers = 0;
    std::uint32_t snapshotCount = 0;
    OffsetPtr<SnapshotConstant> snapshots;
    OffsetPtr<NorvoGUID> snapshotGUIDs;
    // Bytes including the terminators, not the number of names: "Master" and "SFX" take 7 + 4 =
    // 11.
    std::uint32_t groupNameBufferSize = 0;
    OffsetPtr<char> groupNameBuffer;
    std::uint32_t snapshotNameBufferSize = 0;
    OffsetPtr<char> snapshotNameBuffer;
    std::uint32_t pluginEffectNameBufferSize = 0;
    OffsetPtr<char> pluginEffectNameBuffer;
    std::uint32_t numExposedParameters = 0;
    // Holds CRC-32 hashes of the names, not text.
    OffsetPtr<std::uint32_t> exposedParameterNames;
    // Runs parallel to the hashes: entry x is the value index for the name whose hash is entry x.
    OffsetPtr<std::uint32_t> exposedParameterIndices;

    // The counts of the parallel arrays, kept apart so a file whose arrays
    // disagree is caught by the check; code that builds a constant sets both.
    std::uint32_t groupGUIDCount = 0;
    std::uint32_t effectGUIDCount = 0;
    std::uint32_t snapshotGUIDCount = 0;
    std::uint32_t exposedParameterIndexCount = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// An empty constant from the allocator; null when it has no memory.
AudioMixerConstant* CreateAudioMixerConstant(kinetra::memory::Allocator& allocator);
// Returns every array and then the constant to the allocator.
void DestroyAudioMixerConstant(AudioMixerConstant* constant, kinetra::memory::Allocator& allocator);

// True when the run time may rely on the constant; otherwise `brokenRule`
// names the first rule that fails.
bool CheckAudioMixerConstant(const AudioMixerConstant& constant, core::string* brokenRule);

// Entry i of a buffer of NUL-terminated names, or null past its end.
const char* GetAudioMixerBufferName(const char* buffer, std::uint32_t size, std::uint32_t index);
const char* GetAudioMixerGroupName(const AudioMixerConstant& constant, std::uint32_t group);
const char* GetAudioMixerSnapshotName(const AudioMixerConstant& constant, std::uint32_t snapshot);
// The lowest index whose name hash (CRC-32 of the name) matches; -1 for none.
int FindAudioMixerSnapshot(const AudioMixerConstant& constant, const char* name);
int FindAudioMixerExposedParameter(const AudioMixerConstant& constant, const char* name);

template<class TransferFunction>
void GroupConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(parentConstantIndex);
    TRANSFER(volumeIndex);
    TRANSFER(pitchIndex);
    TRANSFER(mute);
    TRANSFER(solo);
    TRANSFER(bypassEffects);
    // The flags need not end on an aligned position, so the stream is aligned before the next
    // record.
    transfer.Align();
}

template<class TransferFunction>
void EffectConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(type);
    TRANSFER(groupConstantIndex);
    TRANSFER(sendTargetEffectIndex);
    TRANSFER(wetMixLevelIndex);
    TRANSFER(prevEffectIndex);
    TRANSFER(bypass);
    // Aligned after the lone flag, so that the array that follows starts on a boundary.
    transfer.Align();
    // Binds the pointer and its count together; parameterCount has no transfer call of its own and
    // travels with the array.
    OffsetPtrArrayTransfer<std::uint32_t> indices(parameterIndices, parameterCount);
    transfer.Transfer(indices, "parameterIndices");
}

template<class TransferFunction>
void SnapshotConstant::Transfer(TransferFunction& transfer)
{
    TRANSFER(nameHash);
    {
        OffsetPtrArrayTransfer<float> array(values, valueCount);
        transfer.Transfer(array, "values");
    }
    {
        OffsetPtrArrayTransfer<std::uint32_t> array(transitionTypes, transitionCount);
        transfer.Transfer(array, "transitionTypes");
    }
    {
        // Uses its own count. Sharing transitionCount would let the second array overwrite the
        // length of the first and hide a mismatch from the check.
        OffsetPtrArrayTransfer<std::uint32_t> array(transitionIndices, transitionIndexCount);
        transfer.Transfer(array, "transitionIndices");
    }
}

template<class TransferFunction>
void AudioMixerConstant::Transfer(TransferFunction& transfer)
{
    {
        // Each element goes through GroupConstant::Transfer by way of the traits below.
        OffsetPtrArrayTransfer<GroupConstant> array(groups, groupCount);
        transfer.Transfer(array, "groups");
    }
    {
        // The identifiers bring their own length, which must later equal groupCount.
        OffsetPtrArrayTransfer<NorvoGUID> array(groupGUIDs, groupGUIDCount);
        transfer.Transfer(array, "groupGUIDs");
    }
    {
        OffsetPtrArrayTransfer<EffectConstant> array(effects, effectCount);
        transfer.Transfer(array, "effects");
    }
    {
        OffsetPtrArrayTransfer<NorvoGUID> array(effectGUIDs, effectGUIDCount);
        transfer.Transfer(array, "effectGUIDs");
    }
    TRANSFER(numSideChainBuffers);
    {
        // Every snapshot transfers arrays of its own in turn, which is why destruction has to
        // visit each snapshot before releasing this one.
        OffsetPtrArrayTransfer<SnapshotConstant> array(snapshots, snapshotCount);
        transfer.Transfer(array, "snapshots");
    }
    {
        OffsetPtrArrayTransfer<NorvoGUID> array(snapshotGUIDs, snapshotGUIDCount);
        transfer.Transfer(array, "snapshotGUIDs");
    }
    {
        // Moves plain characters with their terminators. Nothing here ensures that the last name
        // ends inside the buffer; the name lookup tests that.
        OffsetPtrArrayTransfer<char> array(groupNameBuffer, groupNameBufferSize);
        transfer.Transfer(array, "groupNameBuffer");
    }
    {
        OffsetPtrArrayTransfer<char> array(snapshotNameBuffer, snapshotNameBufferSize);
        transfer.Transfer(array, "snapshotNameBuffer");
    }
    {
        OffsetPtrArrayTransfer<char> array(pluginEffectNameBuffer, pluginEffectNameBufferSize);
        transfer.Transfer(array, "pluginEffectNameBuffer");
    }
    {
        OffsetPtrArrayTransfer<std::uint32_t> array(exposedParameterNames, numExposedParameters);
        transfer.Transfer(array, "exposedParameterNames");
    }
    {
        // Kept apart from numExposedParameters, which the hashes above have just set, so that
        // unequal arrays can be noticed.
        OffsetPtrArrayTransfer<std::uint32_t> array(exposedParameterIndices, exposedParameterIndexCount);
        transfer.Transfer(array, "exposedParameterIndices");
    }
}
} // namespace mixer
} // namespace audio

// Lets the serializer treat a record as an array element or field by forwarding to its member
// Transfer. It reports that the type cannot contain object references, which holds while the
// records carry only numbers, flags, identifiers and arrays of these; adding a PPtr field would
// make that answer wrong.
#define AUDIO_MIXER_RECORD_SERIALIZE_TRAITS(type, typeName)              \
    template<>                                                           \
    class SerializeTraits<type> : public SerializeTraitsBase<type>       \
    {                                                                    \
    public:                                                              \
        static const char* GetTypeString() { return typeName; }          \
        static bool MightContainPPtr() { return false; }                 \
        template<class TransferFunction>                                 \
        static void Transfer(type& data, TransferFunction& transfer)     \
        {                                                                \
            data.Transfer(transfer);                                     \
        }                                                                \
    };
// Expanded after the namespaces close, because the specializations belong to a template named
// outside them. A new record type used in an offset array needs its own line here.
AUDIO_MIXER_RECORD_SERIALIZE_TRAITS(audio::mixer::GroupConstant, "GroupConstant")
AUDIO_MIXER_RECORD_SERIALIZE_TRAITS(audio::mixer::EffectConstant, "EffectConstant")
AUDIO_MIXER_RECORD_SERIALIZE_TRAITS(audio::mixer::SnapshotConstant, "SnapshotConstant")
AUDIO_MIXER_RECORD_SERIALIZE_TRAITS(audio::mixer::AudioMixerConstant, "AudioMixerConstant")
#undef AUDIO_MIXER_RECORD_SERIALIZE_TRAITS
