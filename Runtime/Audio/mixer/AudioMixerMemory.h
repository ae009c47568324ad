#pragma once
// The run time of one mixer: the kit's channel groups and units built from
// its constant, the per-parameter values the update animates, and the data
// the mixer's own units read on the kit's mixer thread. Plain records over
// free functions; everything is main-thread only except the fields the
// units share (single aligned words, see ChannelGroupData and EffectMemory).
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerMixState.h"
#include "Runtime/kinetra/memory/Allocator.h"
#include <cstdint>
#include "Runtime/Utilities/dynamic_array.h"

class AudioEffectInternalDefinition;

namespace audio
{
namespace mixer
{
// Negative infinity: an exposed parameter without a script value, and a
// value never pushed to the kit. Only an equal compare counts; NaN never does.
extern const float UNINITIALIZED_SNAPSHOT;

// Effect types with a meaning of their own; 1 to 999 are the kit's unit
// types and 1000 on name plug-in effects.
enum MixerEffectType : std::int32_t
{
    kMixerEffectTypeDuckVolume = -5,
    kMixerEffectTypeReceive = -4,
    kMixerEffectTypeSend = -3,
    kMixerEffectTypeEmbeddedFader = -2,
    kMixerEffectTypeLastKit = 999,
    kMixerEffectTypeFirstPlugin = 1000
};

// At most this many output channels are metered.
constexpr int kMixerMeteredChannels = 8;

struct ChannelMeter
{
    float peak;
    float peakHold;
    float meanSquare;
    float meanSquareHold;
    std::int32_t peakHoldCounter;
    std::int32_t meanSquareHoldCounter;
};

// What one fader unit reads and writes.
struct ChannelGroupData
{
    enum Flags
    {
        kApplyGain = 1,
        kMeter = 2,
        kTrackSuspend = 4
    };

    float gain;        // target, written by the main thread
    float currentGain; // reached by the ramp, mixer thread only
    float meanSquareCoefficient;
    float peakReleaseCoefficient;
    float holdDecayCoefficient;
    float suspendLevel; // smoothed square of the loudest sample
    std::int32_t holdSamples;
    std::int32_t flags;
    std::int32_t suspendCountdown; // samples before suspending may start; -1 while suspended
    ChannelMeter channels[kMixerMeteredChannels + 1]; // the last: the loudest channel

    float GetMeasuredVULevel(int channel) const;
    float GetMeasuredPeakLevel(int channel) const;
};

struct EffectMemory
{
    audiokit::DSP* dsp;
    audiokit::DSPConnection* wetConnection;
    audiokit::DSPConnection* dryConnection;
    float wetLevel;  // linear; for a send its target level
    float sendLevel; // a send's current level, mixer thread only
    float* sideChainBuffer;
    // Floats of sideChainBuffer; no unit touches more.
    std::uint32_t sideChainFloats;
};

struct AudioMixerMemory
{
    audiokit::ChannelGroup** channelGroups;
    audiokit::DSP** groupVUDSPs;
    ChannelGroupData* faderData;
    ChannelGroupData* vuData; // entry 0 also tracks the mixer's suspension
    EffectMemory* effectMemory;
    std::uint32_t valueCount;
    float* sourceValues;
    float* liveValues;
    float* appliedValues;
    std::uint8_t* changed;
    float* exposedValues;
    float transitionProgress;
    float transitionTime;
    float* weightedValues;
    bool weightedMix;
    std::int32_t targetSnapshot;
    std::uint8_t* groupMuted;
    audiokit::ChannelGroup* muteGroup;
    float* sideChainBuffers;
    const AudioMixerConstant* constant;

    // Not in the stored records: sizes the builder settled, so that no unit
    // or callback touches more than was allocated.
    std::uint32_t sideChainFloats; // C x L floats per buffer
    std::uint32_t sideChainCount;  // buffers allocated
};

// One group's meter reading, in decibels: channels 0-7, then the loudest.
struct VUInfo
{
    float vuLevels[kMixerMeteredChannels + 1];
    float peakLevels[kMixerMeteredChannels + 1];
};

// ---- building ------------------------------------------------------------------
// Builds the instance; always returns one. `startSnapshot` is clamped into
// the constant's snapshots. The constant must have passed CheckAudioMixerConstant.
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, audiokit::System* system,
                                         kinetra::memory::Allocator& allocator, int startSnapshot, bool enableSuspend);
void DestroyAudioMixerMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, audiokit::System* system,
                             kinetra::memory::Allocator& allocator);

// The loaded plug-in's definition for a plug-in effect type (1000 and above);
// null when none matches or the type names no string of the name buffer.
AudioEffectInternalDefinition* FindAudioEffectDefinition(const AudioMixerConstant& constant, int type);
// Routes the master group into `outputGroup`, out of the muted holding group.
void AssignOutputGroup(const AudioMixerConstant& constant, AudioMixerMemory& memory,
                       audiokit::ChannelGroup* outputGroup);
// The kit group of a group, the holding group while it is muted; null when unknown.
audiokit::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                         const NorvoGUID& groupGUID);
// Asks an effect's get-float-buffer callback; true when the callback ran and
// reported success.
bool GetFloatBuffer(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const NorvoGUID& effectGUID,
                    const char* name, float* buffer, int numSamples);
float GetCPUUsage(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const NorvoGUID& effectGUID);

// ---- update, snapshots and exposed parameters ------------------------------------
void UpdateAudioMixerMemory(const AudioMixerConstant& constant, AudioMixerMemory& memory, float deltaTime,
                            audiokit::System* system, float suspendThreshold);
// Indices must be valid: callers look them up first.
void TransitionToSnapshot(AudioMixerMemory& memory, int snapshotIndex, float time);
void SetWeightedMix(const AudioMixerConstant& constant, AudioMixerMemory& memory, const int* snapshotIndices,
                    const float* weights, int count, float time);
int GetSnapshotIndex(const AudioMixerConstant& constant, const char* name);
bool ValidateSnapshotIndex(const AudioMixerConstant& constant, int index);

int GetExposedPropertyIndex(const AudioMixerConstant& constant, const char* name);
void SetExposedProperty(AudioMixerMemory& memory, int index, float value);
void ClearExposedProperty(AudioMixerMemory& memory, int index);
float GetExposedPropertyValue(const AudioMixerMemory& memory, int index);
bool CopyExposedParameterValues(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                float* destination, std::uint32_t count);
bool SetExposedParameterValues(const AudioMixerConstant& constant, const float* source, std::uint32_t count,
                               AudioMixerMemory& memory);
void ClearExposedParameterValues(const AudioMixerConstant& constant, AudioMixerMemory& memory);
float GetLiveValue(const AudioMixerMemory& memory, int index);
void SaveMixState(const AudioMixerConstant& constant, const AudioMixerMemory& memory, AudioMixerMixState& state);
// Puts a saved mix onto a run time of the same constant; false (nothing
// changed) when the state was not saved or its sizes do not fit.
bool RestoreMixState(const AudioMixerConstant& constant, const AudioMixerMixState& state, AudioMixerMemory& memory);

// ---- mute, bypass and suspension ----------------------------------------------------
void SetResultingMuteState(const AudioMixerConstant& constant, AudioMixerMemory& memory, int groupIndex, bool muted);
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory);
bool IsAnyChannelPlaying(audiokit::ChannelGroup* channelGroup);
void SetSuspended(AudioMixerMemory& memory, bool suspended);
bool IsSuspended(const AudioMixerMemory& memory);

// ---- meters and lookups -----------------------------------------------------------
// Fills `info` and returns the speaker count; 0 (info untouched) for an unknown group.
int GetGroupVUInfo(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const NorvoGUID& groupGUID,
                   bool fader, VUInfo& info);
int FindGroupIndex(const AudioMixerConstant& constant, const NorvoGUID& groupGUID);
int FindEffectIndex(const AudioMixerConstant& constant, const NorvoGUID& effectGUID);
core::string GetGroupNameFromGUID(const AudioMixerConstant& constant, const NorvoGUID& groupGUID);
// "/Master/Music/Drums"; empty for an unknown group.
core::string GetGroupPathFromGUID(const AudioMixerConstant& constant, const NorvoGUID& groupGUID);
// Every group whose path contains `subString` (case-sensitive), parents before
// their children, children in index order.
void GetGroupGUIDsContainingSubString(const AudioMixerConstant& constant, const char* subString,
                                      dynamic_array<NorvoGUID>& result);
} // namespace mixer
} // namespace audio
