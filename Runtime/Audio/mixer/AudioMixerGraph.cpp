// Building and tearing down a mixer's graph: one kit group per mixer group
// under a muted holding group, each group's effects in chain order with an
// optional metering fader last, wet/dry pairs of connections and the
// side-chain buffers sends fill.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/mixer/AudioMixerKitCheck.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <limits>

namespace audio
{
namespace mixer
{
// Marks entries of appliedValues and exposedValues that hold no value yet. Minus infinity differs
// from every finite float but, unlike NaN, equals itself, so a plain compare finds the mark.
const float UNINITIALIZED_SNAPSHOT = -std::numeric_limits<float>::infinity();

namespace
{
    // Sets failed but never clears it, so a caller can make a row of allocations and test once at
    // the end. A count of 0 returns null without counting as a failure. No constructor runs: T has
    // to be valid as all zero bytes.
    template<class T>
    T* MixerAllocate(kinetra::memory::Allocator& allocator, std::uint64_t count, bool& failed)
    {
        if (count == 0)
            return nullptr;
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
        {
            failed = true;
            return nullptr;
        }
        void* block = allocator.Allocate(std::size_t(count) * sizeof(T), alignof(T) < 4 ? 4 : alignof(T));
        if (block == nullptr)
        {
            failed = true;
            return nullptr;
        }
        std::memset(block, 0, std::size_t(count) * sizeof(T));
        return static_cast<T*>(block);
    }

    // Used both to count the buffers and to hand them out, so the two steps agree on who gets one.
    // A plug-in qualifies by the flag in its definition; one that is not registered counts as no
    // reader.
    bool TakesSideChain(const AudioMixerConstant& constant, const EffectConstant& effect)
    {
        if (effect.type == kMixerEffectTypeDuckVolume || effect.type == kMixerEffectTypeReceive)
            return true;
        if (effect.type < kMixerEffectTypeFirstPlugin)
            return false;
        const AudioEffectInternalDefinition* definition = FindAudioEffectDefinition(constant, effect.type);
        return definition != nullptr &&
               (definition->GetDefinition().flags & kNorvoAudioEffectDefinitionFlags_IsSideChainTarget) != 0;
    }

    // One of the mixer's own units, from a definition made for this call only;
    // the unit keeps the shared description alive.
    audiokit::DSP* CreateMixerUnit(MixerEffectKind kind, audiokit::System* system, void* effectData,
                                   float* sideChainBuffer, std::uint32_t sideChainFloats)
    {
        const NorvoAudioEffectDefinition record = MixerEffectDefinition(kind);
        AudioEffectInternalDefinition definition(&record, false);
        return definition.CreateDSP(system, effectData, sideChainBuffer, nullptr, sideChainFloats);
    }

    // Bypass goes on before the unit joins the group's chain, so the mixer thread does not process
    // with it while the graph is half built; CreateAudioMixerMemory lifts it at the end. A null
    // unit is ignored, which lets callers pass a failed creation straight in.
    void AddBypassedUnit(audiokit::DSP* dsp, audiokit::ChannelGroup* group)
    {
        if (dsp == nullptr)
            return;
        MIXER_KIT_CHECK(dsp->setBypass(true));
        if (group != nullptr)
            MIXER_KIT_CHECK(group->addDSP(dsp, nullptr));
    }

    // Times become per-sample factors. At 48000 Hz the mean square is smoothed over 14400 samples
    // (0.3 s), the peak releases over 81600 (1.7 s) and the hold lasts 96000 (2 s).
    void SetFaderCoefficients(ChannelGroupData& data, int sampleRate)
    {
        const float rate = float(sampleRate);
        data.meanSquareCoefficient = AudioMeasurement_GetTimeConstant(0.99f, int(0.3f * rate));
        data.peakReleaseCoefficient = 1.0f - AudioMeasurement_GetTimeConstant(0.9f, int(1.7f * rate));
        // Multiplied in once per sample, this gives 10^-0.5 after one second, a fall of 10 dB per
        // second at whatever sample rate.
        data.holdDecayCoefficient = FastPow10(-0.5f / rate);
        data.holdSamples = std::int32_t(2.0f * rate);
    }

    // Hands the side-chain storage to the effects that read one, in effect
    // order, never past the buffers allocated.
    void HandOutSideChains(const AudioMixerConstant& constant, AudioMixerMemory& memory)
    {
        // Counts buffers, not effects. When it reaches sideChainCount the loop ends, and later
        // readers keep the null pointer they were zeroed to; a send aimed at one of those is left
        // out.
        std::uint32_t next = 0;
        for (std::uint32_t e = 0; e < constant.effectCount && next < memory.sideChainCount; ++e)
        {
            if (!TakesSideChain(constant, constant.effects[e]))
                continue;
            // With 8 channels and blocks of 1024 frames a slice is 8192 floats, so the third
            // reader starts at float 16384.
            memory.effectMemory[e].sideChainBuffer = memory.sideChainBuffers + std::size_t(next) * memory.sideChainFloats;
            memory.effectMemory[e].sideChainFloats = memory.sideChainFloats;
            ++next;
        }
    }

    // Leaves slot.dsp null when no unit could be made; the later passes test for that. The caller
    // makes sure the group exists, and side chains must be handed out first, because a send may
    // aim at an effect further down the list.
    void CreateEffectUnit(const AudioMixerConstant& constant, AudioMixerMemory& memory, audiokit::System* system,
                          std::uint32_t e, int sampleRate)
    {
        const EffectConstant& effect = constant.effects[e];
        EffectMemory& slot = memory.effectMemory[e];
        const std::uint32_t g = effect.groupConstantIndex;
        audiokit::ChannelGroup* group = memory.channelGroups[g];
        slot.dsp = nullptr;
        if (effect.type == kMixerEffectTypeDuckVolume || effect.type == kMixerEffectTypeReceive)
        {
            const MixerEffectKind kind = effect.type == kMixerEffectTypeDuckVolume ? kMixerEffectDuckVolume : kMixerEffectReceive;
            slot.dsp = CreateMixerUnit(kind, system, &slot, slot.sideChainBuffer, slot.sideChainFloats);
            AddBypassedUnit(slot.dsp, group);
        }
        else if (effect.type == kMixerEffectTypeSend)
        {
            // A send without a target that reads a side chain is left out silently.
            if (effect.sendTargetEffectIndex == kNoEffectIndex)
                return;
            const EffectMemory& target = memory.effectMemory[effect.sendTargetEffectIndex];
            // The target has no buffer when it reads no side chain or when the buffers ran out.
            // Returning here also skips the error at the end.
            if (target.sideChainBuffer == nullptr)
                return;
            // Copies the pointer, not the samples: sends with the same target add into one buffer,
            // and the receiver reads that same memory.
            slot.sideChainBuffer = target.sideChainBuffer;
            slot.sideChainFloats = target.sideChainFloats;
            slot.dsp = CreateMixerUnit(kMixerEffectSend, system, &slot, slot.sideChainBuffer, slot.sideChainFloats);
            AddBypassedUnit(slot.dsp, group);
        }
        else if (effect.type == kMixerEffectTypeEmbeddedFader)
        {
            ChannelGroupData& fader = memory.faderData[g];
            slot.dsp = CreateMixerUnit(kMixerEffectEmbeddedFader, system, &fader, nullptr, 0);
            SetFaderCoefficients(fader, sampleRate);
            // The group's gain moves from the VU fader to this one. With the flag on both, a gain
            // of 0.5 would be applied twice and come out as 0.25.
            fader.flags |= ChannelGroupData::kApplyGain;
            memory.vuData[g].flags &= ~ChannelGroupData::kApplyGain;
            AddBypassedUnit(slot.dsp, group);
        }
        else if (effect.type < kMixerEffectTypeFirstPlugin)
        {
            // Type 0 and the other negative types have no unit of their own:
            // a pass-through keeps the chain's shape.
            const int kitType = effect.type >= 1 && effect.type <= kMixerEffectTypeLastKit ? effect.type : 1;
            audiokit::DSP* dsp = nullptr;
            if (system->createDSPByType(audiokit::DSPType(kitType), &dsp) != audiokit::kOK || dsp == nullptr)
                ErrorString("Could not initialise internal audio effect");
            else
            {
                slot.dsp = dsp;
                MIXER_KIT_CHECK(group->addDSP(dsp, nullptr));
            }
        }
        else
        {
            const char* const kMissing = "Audio effect %s could not be found. Check that the project contains the correct "
                                         "native audio plugin libraries and that the importer settings are set up correctly.";
            AudioEffectInternalDefinition* definition = FindAudioEffectDefinition(constant, effect.type);
            if (definition == nullptr)
            {
                const char* name = GetAudioMixerBufferName(constant.pluginEffectNameBuffer.Get(),
                                                           constant.pluginEffectNameBufferSize,
                                                           std::uint32_t(effect.type - kMixerEffectTypeFirstPlugin));
                ErrorString(Format(kMissing, name != nullptr ? name : ""));
                return;
            }
            // Plug-ins get no effect data from the mixer, and a side-chain buffer only if
            // HandOutSideChains gave them one.
            slot.dsp = definition->CreateDSP(system, nullptr, slot.sideChainBuffer, nullptr, slot.sideChainFloats);
            if (slot.dsp == nullptr)
                ErrorString(Format(kMissing, definition->GetName()));
            else
                MIXER_KIT_CHECK(group->addDSP(slot.dsp, nullptr));
        }
        if (slot.dsp == nullptr)
        {
            const int shown = effect.type < 0 ? 1 : (effect.type >= kMixerEffectTypeFirstPlugin ? 0 : effect.type);
            ErrorString(Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not "
                               "seem to support it.\n",
                               shown));
        }
    }

    // Effects with a wet level get a parallel dry connection around them.
    void WireWetDry(const AudioMixerConstant& constant, AudioMixerMemory& memory)
    {
        for (std::uint32_t e = 0; e < constant.effectCount; ++e)
        {
            const EffectConstant& effect = constant.effects[e];
            EffectMemory& slot = memory.effectMemory[e];
            slot.wetConnection = nullptr;
            slot.dryConnection = nullptr;
            // A send takes wetLevel as its target level, so this value matters for effects that
            // the next test skips as well.
            slot.wetLevel = slot.dsp != nullptr ? 1.0f : 0.0f;
            if (slot.dsp == nullptr || effect.wetMixLevelIndex == kNoEffectIndex || effect.type == kMixerEffectTypeDuckVolume ||
                effect.type == kMixerEffectTypeReceive || effect.type == kMixerEffectTypeSend)
                continue;
            audiokit::DSP* in = nullptr;
            audiokit::DSP* out = nullptr;
            audiokit::DSPConnection* wet = nullptr;
            // Input 0 is the unit that feeds the effect, output 0 the unit it feeds, and wet the
            // connection to the latter. Both neighbours must exist, so all units have to be in
            // their chains by now.
            if (!MIXER_KIT_CHECK(slot.dsp->getInput(0, &in, nullptr)) ||
                !MIXER_KIT_CHECK(slot.dsp->getOutput(0, &out, &wet)) || in == nullptr || out == nullptr)
                continue;
            slot.wetConnection = wet;
            audiokit::DSPConnection* dry = nullptr;
            // The following unit then sums two paths, the effect's output through wet and the
            // unprocessed signal through dry; the levels of the two connections make the mix.
            if (MIXER_KIT_CHECK(out->addInput(in, &dry)))
                slot.dryConnection = dry;
        }
    }

    void FreeMemoryArrays(AudioMixerMemory* memory, kinetra::memory::Allocator& allocator)
    {
        // A pointer is null here after a failed allocation or for a count of 0. An array added to
        // AudioMixerMemory belongs in this list too, or it leaks. The kit objects are not released
        // here.
        void* blocks[] = {memory->groupMuted,   memory->vuData,        memory->faderData,      memory->channelGroups,
                          memory->groupVUDSPs,  memory->effectMemory,  memory->sourceValues,   memory->liveValues,
                          memory->appliedValues, memory->changed,      memory->weightedValues, memory->exposedValues,
                          memory->sideChainBuffers};
        for (void* block : blocks)
            allocator.Deallocate(block);
        allocator.Deallocate(memory);
    }
}

// Works in stages that build on each other: arrays, groups, side chains, effect units, VU faders,
// wet/dry wiring, start values, then bypass off. Returns null without a system, a group or a
// snapshot, or when an allocation fails; a kit object that cannot be created stays null and later
// steps skip it. The result keeps a pointer to constant, which has to outlive it.
AudioMixerMemory* CreateAudioMixerMemory(const AudioMixerConstant& constant, audiokit::System* system,
                                         kinetra::memory::Allocator& allocator, int startSnapshot, bool enableSuspend)
{
    if (system == nullptr || constant.groupCount == 0 || constant.snapshotCount == 0)
        return nullptr;
    const int lastSnapshot = int(constant.snapshotCount - 1);
    // With 3 snapshots, -1 becomes 0 and 7 becomes 2.
    const int start = startSnapshot < 0 ? 0 : (startSnapshot > lastSnapshot ? lastSnapshot : startSnapshot);
    const std::uint32_t n = constant.snapshots[0].valueCount;
    const std::uint32_t groups = constant.groupCount;

    bool failed = false;
    AudioMixerMemory* memory = MixerAllocate<AudioMixerMemory>(allocator, 1, failed);
    if (memory == nullptr)
        return nullptr;
    memory->constant = &constant;
    memory->faderData = MixerAllocate<ChannelGroupData>(allocator, groups, failed);
    memory->vuData = MixerAllocate<ChannelGroupData>(allocator, groups, failed);
    memory->channelGroups = MixerAllocate<audiokit::ChannelGroup*>(allocator, groups, failed);
    memory->groupVUDSPs = MixerAllocate<audiokit::DSP*>(allocator, groups, failed);
    memory->effectMemory = MixerAllocate<EffectMemory>(allocator, constant.effectCount, failed);
    memory->groupMuted = MixerAllocate<std::uint8_t>(allocator, groups, failed);
    memory->valueCount = n;
    memory->sourceValues = MixerAllocate<float>(allocator, n, failed);
    memory->liveValues = MixerAllocate<float>(allocator, n, failed);
    memory->appliedValues = MixerAllocate<float>(allocator, n, failed);
    memory->changed = MixerAllocate<std::uint8_t>(allocator, n, failed);
    memory->weightedValues = MixerAllocate<float>(allocator, n, failed);
    memory->exposedValues = MixerAllocate<float>(allocator, constant.numExposedParameters, failed);

    int sampleRate = 48000;
    int outputChannels = 8;
    MIXER_KIT_CHECK(system->getSoftwareFormat(&sampleRate, nullptr, &outputChannels, nullptr, nullptr, nullptr));
    // If this stays 0, a side chain is 0 floats long, its allocation returns null without failing,
    // and sends find no buffer and are left out.
    unsigned int blockLength = 0;
    MIXER_KIT_CHECK(system->getDSPBufferSize(&blockLength, nullptr));
    // Only the effects that read a side chain need one, whatever the file claims.
    std::uint32_t readers = 0;
    for (std::uint32_t e = 0; e < constant.effectCount; ++e)
        if (TakesSideChain(constant, constant.effects[e]))
            ++readers;
    // The smaller count wins. A file that claims 5 buffers for 2 readers gets 2; one that claims 1
    // gets 1, and the second reader goes without.
    memory->sideChainCount = constant.numSideChainBuffers < readers ? constant.numSideChainBuffers : readers;
    memory->sideChainFloats = std::uint32_t(outputChannels > 0 ? outputChannels : 0) * blockLength;
    memory->sideChainBuffers =
        MixerAllocate<float>(allocator, std::uint64_t(memory->sideChainCount) * memory->sideChainFloats, failed);
    // Tested before the first kit object is created, so the failure path has only memory to give
    // back.
    if (failed)
    {
        FreeMemoryArrays(memory, allocator);
        return nullptr;
    }

    MIXER_KIT_CHECK(system->createChannelGroup("MuteGroup", &memory->muteGroup));
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->setMute(true));
    // A first pass creates the groups and a second one links them, so a parent may come later in
    // the list than its child. kApplyGain is set here, ahead of the effects, because an embedded
    // fader takes it away again.
    for (std::uint32_t g = 0; g < groups; ++g)
    {
        memory->vuData[g].flags |= ChannelGroupData::kApplyGain;
        MIXER_KIT_CHECK(system->createChannelGroup(GetAudioMixerGroupName(constant, g), &memory->channelGroups[g]));
    }
    // Group 0, the root, sits under the muted group and is silent until AssignOutputGroup adds it
    // to an output.
    if (memory->muteGroup != nullptr && memory->channelGroups[0] != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->addGroup(memory->channelGroups[0]));
    for (std::uint32_t g = 1; g < groups; ++g)
    {
        audiokit::ChannelGroup* parent = memory->channelGroups[constant.groups[g].parentConstantIndex];
        if (parent != nullptr && memory->channelGroups[g] != nullptr)
            MIXER_KIT_CHECK(parent->addGroup(memory->channelGroups[g]));
    }

    if (memory->sideChainCount > 0)
        HandOutSideChains(constant, *memory);
    for (std::uint32_t e = 0; e < constant.effectCount; ++e)
        if (memory->channelGroups[constant.effects[e].groupConstantIndex] != nullptr)
            CreateEffectUnit(constant, *memory, system, e, sampleRate);

    // Set before the loop below: it gives the root a VU fader even when an embedded fader has
    // taken over its gain.
    if (enableSuspend)
        memory->vuData[0].flags |= ChannelGroupData::kTrackSuspend;
    for (std::uint32_t g = 0; g < groups; ++g)
    {
        ChannelGroupData& vu = memory->vuData[g];
        if ((vu.flags & (ChannelGroupData::kApplyGain | ChannelGroupData::kMeter | ChannelGroupData::kTrackSuspend)) == 0)
            continue;
        // The same smoothing as an embedded fader, so the suspend level follows the output.
        SetFaderCoefficients(vu, sampleRate);
        memory->groupVUDSPs[g] = CreateMixerUnit(kMixerEffectVUFader, system, &vu, nullptr, 0);
        AddBypassedUnit(memory->groupVUDSPs[g], memory->channelGroups[g]);
    }
    // Runs after the VU faders are in place, since one of them may be the unit that follows a
    // group's last effect.
    WireWetDry(constant, *memory);

    memory->targetSnapshot = start;
    for (std::uint32_t i = 0; i < n; ++i)
        memory->appliedValues[i] = UNINITIALIZED_SNAPSHOT;
    for (std::uint32_t k = 0; k < constant.numExposedParameters; ++k)
        memory->exposedValues[k] = UNINITIALIZED_SNAPSHOT;
    memory->transitionProgress = 1.0f;
    memory->transitionTime = 0.0f;
    memory->weightedMix = false;
    // With n at 0 the array is null, and memcpy must not be given a null pointer even for 0 bytes.
    // The source values come from snapshot 0 even if start is another one; start itself goes into
    // targetSnapshot.
    if (n > 0)
        std::memcpy(memory->sourceValues, constant.snapshots[0].values.Get(), n * sizeof(float));

    // Bypass comes off only now that the units are connected and have their coefficients; lifting
    // it earlier would let the mixer thread process through a partly wired chain.
    for (std::uint32_t e = 0; e < constant.effectCount; ++e)
        if (memory->effectMemory[e].dsp != nullptr)
            MIXER_KIT_CHECK(memory->effectMemory[e].dsp->setBypass(false));
    for (std::uint32_t g = 0; g < groups; ++g)
        if (memory->groupVUDSPs[g] != nullptr)
            MIXER_KIT_CHECK(memory->groupVUDSPs[g]->setBypass(false));

    UpdateAudioMixerMemory(constant, *memory, 0.0f, system, 10000.0f);
    return memory;
}

// Takes the same constant as creation, since its counts bound the loops. Units and groups go first
// and the arrays last, because the units' callbacks work on the slots, fader records and
// side-chain buffers inside them.
void DestroyAudioMixerMemory(AudioMixerMemory* memory, const AudioMixerConstant& constant, audiokit::System* system,
                             kinetra::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (std::uint32_t e = 0; e < constant.effectCount && memory->effectMemory != nullptr; ++e)
        if (memory->effectMemory[e].dsp != nullptr)
            MIXER_KIT_CHECK(memory->effectMemory[e].dsp->release());
    for (std::uint32_t g = 0; g < constant.groupCount && memory->channelGroups != nullptr; ++g)
    {
        if (memory->groupVUDSPs[g] != nullptr)
            MIXER_KIT_CHECK(memory->groupVUDSPs[g]->release());
        if (memory->channelGroups[g] != nullptr)
            MIXER_KIT_CHECK(memory->channelGroups[g]->release());
    }
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->release());
    // Gives the kit an update after the releases and before the storage its units pointed to is
    // freed.
    if (system != nullptr)
        MIXER_KIT_CHECK(system->update());
    FreeMemoryArrays(memory, allocator);
}

// The type's offset from the first plug-in type picks a name, and the name picks the definition,
// so a type does not depend on the order in which plug-ins were registered. Lower types, unnamed
// ones and unregistered names give null. The first match wins.
AudioEffectInternalDefinition* FindAudioEffectDefinition(const AudioMixerConstant& constant, int type)
{
    if (type < kMixerEffectTypeFirstPlugin)
        return nullptr;
    const char* name = GetAudioMixerBufferName(constant.pluginEffectNameBuffer.Get(), constant.pluginEffectNameBufferSize,
                                               std::uint32_t(type - kMixerEffectTypeFirstPlugin));
    if (name == nullptr)
        return nullptr;
    int count = 0;
    AudioEffectInternalDefinition** definitions = GetAudioEffectDefinitions(&count);
    for (int i = 0; definitions != nullptr && i < count; ++i)
        if (std::strcmp(definitions[i]->GetName(), name) == 0)
            return definitions[i];
    return nullptr;
}

// Moving group 0 carries the whole tree, since the other groups hang below it. A null output
// changes nothing: the mixer stays where it was, under the muted group if no output was assigned
// before.
void AssignOutputGroup(const AudioMixerConstant&, AudioMixerMemory& memory, audiokit::ChannelGroup* outputGroup)
{
    if (outputGroup != nullptr && memory.channelGroups[0] != nullptr)
        MIXER_KIT_CHECK(outputGroup->addGroup(memory.channelGroups[0]));
}

// For a group marked muted the holding group is returned, so what a caller plays through it stays
// silent. An unknown GUID gives null.
audiokit::ChannelGroup* FindChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                         const NorvoGUID& groupGUID)
{
    const int g = FindGroupIndex(constant, groupGUID);
    if (g < 0)
        return nullptr;
    return memory.groupMuted[g] ? memory.muteGroup : memory.channelGroups[g];
}

bool GetFloatBuffer(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const NorvoGUID& effectGUID,
                    const char* name, float* buffer, int numSamples)
{
    const int e = FindEffectIndex(constant, effectGUID);
    if (e < 0 || memory.effectMemory[e].dsp == nullptr)
        return false;
    NorvoAudioEffectState* state = GetAudioEffectStateOfDSP(memory.effectMemory[e].dsp);
    if (state == nullptr)
        return false;
    const EffectConstant& effect = constant.effects[e];
    NorvoAudioEffect_GetFloatBufferCallback callback = nullptr;
    // FindAudioEffectDefinition covers plug-ins only and gives null for the built-in types, so the
    // ducking callback is named directly. Other built-in effects end up with no callback, and the
    // result is false.
    if (effect.type == kMixerEffectTypeDuckVolume)
        callback = &AudioMixerDuckingGetFloatBufferCallback;
    else if (const AudioEffectInternalDefinition* definition = FindAudioEffectDefinition(constant, effect.type))
        callback = definition->GetDefinition().getfloatbuffer;
    if (callback == nullptr)
        return false;
    // The host's convention: 0 is success.
    return callback(state, name, buffer, numSamples) == 0;
}

float GetCPUUsage(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const NorvoGUID& effectGUID)
{
    // An effect that is unknown or has no unit reports 0, which a caller cannot tell from an idle
    // one.
    const int e = FindEffectIndex(constant, effectGUID);
    if (e < 0 || memory.effectMemory[e].dsp == nullptr)
        return 0.0f;
    float usage = 0.0f;
    memory.effectMemory[e].dsp->getCPUUsage(&usage);
    return usage;
}
} // namespace mixer
} // namespace audio
