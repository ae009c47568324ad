#pragma once
// Tests and the sample builder's corpus games only (never the player): builds
// mixer constants from plain lists, and writes and reads them in the stored
// layout, in either byte order.
#include "Runtime/Audio/mixer/AudioMixerAllocator.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace mixertest
{
struct TestEffect
{
    std::int32_t type = -1;
    std::uint32_t group = 0;
    std::uint32_t sendTarget = audio::mixer::kNoEffectIndex;
    std::uint32_t wetMixLevel = 0;
    std::uint32_t previous = audio::mixer::kNoEffectIndex;
    bool bypass = false;
    std::vector<std::uint32_t> parameters;
};

struct TestSnapshot
{
    std::string name;
    std::vector<float> values;
    std::vector<std::uint32_t> transitionTypes, transitionIndices;
};

struct TestMixer
{
    std::vector<audio::mixer::GroupConstant> groups;
    std::vector<TestEffect> effects;
    std::uint32_t sideChains = 0;
    std::vector<TestSnapshot> snapshots;
    std::string groupNames, snapshotNames, pluginNames; // NUL-separated, with the last NUL
    std::vector<std::string> exposedNames;
    std::vector<std::uint32_t> exposedIndices;

    // Master (volume 0, pitch 1) and Music under it (2, 3), one snapshot of four values.
    static TestMixer Basic()
    {
        TestMixer m;
        audio::mixer::GroupConstant master;
        master.volumeIndex = 0;
        master.pitchIndex = 1;
        audio::mixer::GroupConstant music;
        music.parentConstantIndex = 0;
        music.volumeIndex = 2;
        music.pitchIndex = 3;
        m.groups = {master, music};
        m.groupNames = std::string("Master\0Music\0", 13);
        m.snapshots = {{"Snapshot", {0.0f, 1.0f, -6.0f, 1.0f}, {}, {}}};
        m.snapshotNames = std::string("Snapshot\0", 9);
        return m;
    }
};

template<class T>
inline T* MixerTestArray(audio::mixer::AudioMixerAllocator& allocator, const T* source, size_t count)
{
    if (count == 0)
        return nullptr;
    T* elements = static_cast<T*>(allocator.Allocate(count * sizeof(T), alignof(T) < 4 ? 4 : alignof(T)));
    for (size_t i = 0; i < count; ++i)
        new (elements + i) T(source[i]);
    return elements;
}

inline NorvoGUID MixerTestGUID(std::uint32_t kind, std::uint32_t index)
{
    NorvoGUID guid;
    guid.data[0] = 0xA0D10000u + kind;
    guid.data[1] = index;
    guid.data[2] = 0x12345678u;
    guid.data[3] = ~index;
    return guid;
}

inline audio::mixer::AudioMixerConstant* BuildMixerConstant(const TestMixer& m, audio::mixer::AudioMixerAllocator& allocator)
{
    using namespace audio::mixer;
    AudioMixerConstant* c = CreateAudioMixerConstant(allocator);
    c->groupCount = c->groupGUIDCount = std::uint32_t(m.groups.size());
    c->groups = MixerTestArray(allocator, m.groups.data(), m.groups.size());
    std::vector<NorvoGUID> guids;
    for (size_t i = 0; i < m.groups.size(); ++i)
        guids.push_back(MixerTestGUID(1, std::uint32_t(i)));
    c->groupGUIDs = MixerTestArray(allocator, guids.data(), guids.size());

    std::vector<EffectConstant> effects(m.effects.size());
    c->effectCount = c->effectGUIDCount = std::uint32_t(m.effects.size());
    c->effects = MixerTestArray(allocator, effects.data(), effects.size());
    guids.clear();
    for (size_t i = 0; i < m.effects.size(); ++i)
    {
        const TestEffect& t = m.effects[i];
        EffectConstant& e = c->effects[i];
        e.type = t.type;
        e.groupConstantIndex = t.group;
        e.sendTargetEffectIndex = t.sendTarget;
        e.wetMixLevelIndex = t.wetMixLevel;
        e.prevEffectIndex = t.previous;
        e.bypass = t.bypass;
        e.parameterCount = std::uint32_t(t.parameters.size());
        e.parameterIndices = MixerTestArray(allocator, t.parameters.data(), t.parameters.size());
        guids.push_back(MixerTestGUID(2, std::uint32_t(i)));
    }
    c->effectGUIDs = MixerTestArray(allocator, guids.data(), guids.size());
    c->numSideChainBuffers = m.sideChains;

    std::vector<SnapshotConstant> snapshots(m.snapshots.size());
    c->snapshotCount = c->snapshotGUIDCount = std::uint32_t(m.snapshots.size());
    c->snapshots = MixerTestArray(allocator, snapshots.data(), snapshots.size());
    guids.clear();
    for (size_t i = 0; i < m.snapshots.size(); ++i)
    {
        const TestSnapshot& t = m.snapshots[i];
        SnapshotConstant& s = c->snapshots[i];
        s.nameHash = kinetra::processCRC32(t.name.data(), t.name.size());
        s.valueCount = std::uint32_t(t.values.size());
        s.values = MixerTestArray(allocator, t.values.data(), t.values.size());
        s.transitionCount = std::uint32_t(t.transitionTypes.size());
        s.transitionIndexCount = std::uint32_t(t.transitionIndices.size());
        s.transitionTypes = MixerTestArray(allocator, t.transitionTypes.data(), t.transitionTypes.size());
        s.transitionIndices = MixerTestArray(allocator, t.transitionIndices.data(), t.transitionIndices.size());
        guids.push_back(MixerTestGUID(3, std::uint32_t(i)));
    }
    c->snapshotGUIDs = MixerTestArray(allocator, guids.data(), guids.size());

    c->groupNameBufferSize = std::uint32_t(m.groupNames.size());
    c->groupNameBuffer = MixerTestArray(allocator, m.groupNames.data(), m.groupNames.size());
    c->snapshotNameBufferSize = std::uint32_t(m.snapshotNames.size());
    c->snapshotNameBuffer = MixerTestArray(allocator, m.snapshotNames.data(), m.snapshotNames.size());
    c->pluginEffectNameBufferSize = std::uint32_t(m.pluginNames.size());
    c->pluginEffectNameBuffer = MixerTestArray(allocator, m.pluginNames.data(), m.pluginNames.size());

    std::vector<std::uint32_t> hashes;
    for (const std::string& name : m.exposedNames)
        hashes.push_back(kinetra::processCRC32(name.data(), name.size()));
    c->numExposedParameters = std::uint32_t(hashes.size());
    c->exposedParameterNames = MixerTestArray(allocator, hashes.data(), hashes.size());
    c->exposedParameterIndexCount = std::uint32_t(m.exposedIndices.size());
    c->exposedParameterIndices = MixerTestArray(allocator, m.exposedIndices.data(), m.exposedIndices.size());
    return c;
}

inline std::vector<std::uint8_t> WriteMixerConstant(audio::mixer::AudioMixerConstant& constant, bool swap)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    if (swap)
    {
        StreamedBinaryWrite<true> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(constant, "m_MixerConstant");
        write.GetCachedWriter().CompleteWriting();
    }
    else
    {
        StreamedBinaryWrite<false> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(constant, "m_MixerConstant");
        write.GetCachedWriter().CompleteWriting();
    }
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// A fresh constant read from the bytes; the bytes consumed through `consumed`.
inline audio::mixer::AudioMixerConstant* ReadMixerConstant(const std::vector<std::uint8_t>& stored, bool swap,
                                                           audio::mixer::AudioMixerAllocator& allocator,
                                                           unsigned long* consumed = nullptr)
{
    audio::mixer::AudioMixerConstant* constant = audio::mixer::CreateAudioMixerConstant(allocator);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(stored.data(), stored.data() + stored.size());
    MemoryCacheReader source(bytes);
    unsigned long end = 0;
    if (swap)
    {
        StreamedBinaryRead<true> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&allocator));
        read.Transfer(*constant, "m_MixerConstant");
        end = read.GetCachedReader().End();
    }
    else
    {
        StreamedBinaryRead<false> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        read.SetUserData(static_cast<OffsetPtrReadAllocator*>(&allocator));
        read.Transfer(*constant, "m_MixerConstant");
        end = read.GetCachedReader().End();
    }
    if (consumed != nullptr)
        *consumed = end;
    return constant;
}
} // namespace mixertest
