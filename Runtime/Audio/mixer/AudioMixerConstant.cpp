/*
 * Builds, frees, searches and validates a mixer's constant. Creation and destruction must use the
 * same allocator, because every array is its own block from it. Name lookups either walk a packed
 * buffer of strings or compare CRC-32 hashes, and they bound themselves by the stored sizes and
 * counts. CheckAudioMixerConstant tests array presence and counts first, then every index it
 * follows, so its later loops can rely on what the earlier ones proved.
 */
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include <cstring>
#include <new>

namespace audio
{
namespace mixer
{
namespace
{
    template<class T>
    void MixerConstantRelease(OffsetPtr<T>& array, kinetra::memory::Allocator& allocator)
    {
        // A null array is skipped, so partly filled constants can be released too. The reset keeps
        // the pointer from naming the freed block.
        if (T* elements = array.Get())
            allocator.Deallocate(elements);
        array.Reset();
    }

    // Returns false in every case, so a failed rule can be stored and returned in one statement.
    // The caller may pass null when it does not want the text.
    bool MixerConstantBroken(core::string* brokenRule, const std::string& rule)
    {
        if (brokenRule != nullptr)
            *brokenRule = core::string(rule.c_str());
        return false;
    }

    // At least `count` NUL-terminated strings inside the buffer.
    bool MixerConstantHasNames(const char* buffer, std::uint32_t size, std::uint32_t count)
    {
        // Finding the last name proves that all earlier ones are there. The four bytes "A", NUL,
        // "B", NUL satisfy a count of 2 but not 3. A count of 0 passes even with a null buffer.
        return count == 0 || GetAudioMixerBufferName(buffer, size, count - 1) != nullptr;
    }

    int MixerConstantFindHash(const std::uint32_t* hashes, std::uint32_t count, const char* name)
    {
        if (hashes == nullptr || name == nullptr)
            return -1;
        // Only hashes are compared, so two names with the same CRC-32 cannot be told apart and the
        // first one wins.
        const std::uint32_t wanted = kinetra::processCRC32(name, std::strlen(name));
        for (std::uint32_t i = 0; i < count; ++i)
            if (hashes[i] == wanted)
                return int(i);
        return -1;
    }
}

AudioMixerConstant* CreateAudioMixerConstant(kinetra::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AudioMixerConstant), alignof(AudioMixerConstant));
    // Placement new gives the fields their defaults: zero counts and the -1 or no-index markers.
    // DestroyAudioMixerConstant therefore has to run the destructor by hand.
    return memory != nullptr ? new (memory) AudioMixerConstant() : nullptr;
}

void DestroyAudioMixerConstant(AudioMixerConstant* constant, kinetra::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The inner arrays go first, because the pointers to them lie inside the effect and snapshot
    // blocks that are released further down. The loops trust effectCount and snapshotCount, which
    // must match the arrays.
    if (EffectConstant* effects = constant->effects.Get())
        for (std::uint32_t i = 0; i < constant->effectCount; ++i)
            MixerConstantRelease(effects[i].parameterIndices, allocator);
    if (SnapshotConstant* snapshots = constant->snapshots.Get())
        for (std::uint32_t i = 0; i < constant->snapshotCount; ++i)
        {
            MixerConstantRelease(snapshots[i].values, allocator);
            MixerConstantRelease(snapshots[i].transitionTypes, allocator);
            MixerConstantRelease(snapshots[i].transitionIndices, allocator);
        }
    MixerConstantRelease(constant->groups, allocator);
    MixerConstantRelease(constant->groupGUIDs, allocator);
    MixerConstantRelease(constant->effects, allocator);
    MixerConstantRelease(constant->effectGUIDs, allocator);
    MixerConstantRelease(constant->snapshots, allocator);
    MixerConstantRelease(constant->snapshotGUIDs, allocator);
    MixerConstantRelease(constant->groupNameBuffer, allocator);
    MixerConstantRelease(constant->snapshotNameBuffer, allocator);
    MixerConstantRelease(constant->pluginEffectNameBuffer, allocator);
    MixerConstantRelease(constant->exposedParameterNames, allocator);
    MixerConstantRelease(constant->exposedParameterIndices, allocator);
    // The constant's own block goes last, since every release above reads a pointer stored in it.
    constant->~AudioMixerConstant();
    allocator.Deallocate(constant);
}

const char* GetAudioMixerBufferName(const char* buffer, std::uint32_t size, std::uint32_t index)
{
    if (buffer == nullptr)
        return nullptr;
    std::uint32_t at = 0;
    // Each NUL passed skips one name, and empty names count as entries. With "Master", an empty
    // name and "SFX" packed into 12 bytes, index 1 starts at byte 7 and gives an empty string,
    // index 2 starts at byte 8, and index 3 runs off the end and gives null.
    for (std::uint32_t skipped = 0; at < size; ++at)
    {
        if (skipped == index)
            break;
        if (buffer[at] == 0)
            ++skipped;
    }
    // The name must end inside the buffer.
    for (std::uint32_t end = at; end < size; ++end)
        if (buffer[end] == 0)
            return buffer + at;
    return nullptr;
}

const char* GetAudioMixerGroupName(const AudioMixerConstant& constant, std::uint32_t group)
{
    // The index is not compared with groupCount; the end of the buffer is what bounds it.
    return GetAudioMixerBufferName(constant.groupNameBuffer.Get(), constant.groupNameBufferSize, group);
}

const char* GetAudioMixerSnapshotName(const AudioMixerConstant& constant, std::uint32_t snapshot)
{
    return GetAudioMixerBufferName(constant.snapshotNameBuffer.Get(), constant.snapshotNameBufferSize, snapshot);
}

int FindAudioMixerSnapshot(const AudioMixerConstant& constant, const char* name)
{
    const SnapshotConstant* snapshots = constant.snapshots.Get();
    if (snapshots == nullptr || name == nullptr)
        return -1;
    // Compares the hash kept in each snapshot record; the snapshot name buffer plays no part in
    // the search.
    const std::uint32_t wanted = kinetra::processCRC32(name, std::strlen(name));
    for (std::uint32_t i = 0; i < constant.snapshotCount; ++i)
        if (snapshots[i].nameHash == wanted)
            return int(i);
    return -1;
}

int FindAudioMixerExposedParameter(const AudioMixerConstant& constant, const char* name)
{
    // The result is a position among the exposed parameters. The parameter itself is
    // exposedParameterIndices at that position.
    return MixerConstantFindHash(constant.exposedParameterNames.Get(), constant.numExposedParameters, name);
}

// The order of the rules matters: pointers and counts are proved before any element is read, and
// the first failure ends the check.
bool CheckAudioMixerConstant(const AudioMixerConstant& c, core::string* brokenRule)
{
    const GroupConstant* groups = c.groups.Get();
    const EffectConstant* effects = c.effects.Get();
    const SnapshotConstant* snapshots = c.snapshots.Get();
    if (c.groupCount == 0 || groups == nullptr)
        return MixerConstantBroken(brokenRule, "the mixer has no groups");
    // At least one snapshot is required, because the first one supplies the value count that
    // bounds the parameter indices below.
    if (c.snapshotCount == 0 || snapshots == nullptr)
        return MixerConstantBroken(brokenRule, "the mixer has no snapshots");
    // Unlike groups and snapshots, effects may be absent altogether.
    if (c.effectCount > 0 && effects == nullptr)
        return MixerConstantBroken(brokenRule, "the effects were not read");
    if (c.groupGUIDCount != c.groupCount || c.groupGUIDs.IsNull())
        return MixerConstantBroken(brokenRule, Format("%u group identifiers for %u groups", c.groupGUIDCount, c.groupCount));
    if (c.effectGUIDCount != c.effectCount || (c.effectCount > 0 && c.effectGUIDs.IsNull()))
        return MixerConstantBroken(brokenRule, Format("%u effect identifiers for %u effects", c.effectGUIDCount, c.effectCount));
    if (c.snapshotGUIDCount != c.snapshotCount || c.snapshotGUIDs.IsNull())
        return MixerConstantBroken(brokenRule,
                                   Format("%u snapshot identifiers for %u snapshots", c.snapshotGUIDCount, c.snapshotCount));
    // Hashes and indices are parallel arrays, so a position found in one must exist in the other.
    if (c.exposedParameterIndexCount != c.numExposedParameters ||
        (c.numExposedParameters > 0 && (c.exposedParameterNames.IsNull() || c.exposedParameterIndices.IsNull())))
        return MixerConstantBroken(brokenRule, Format("%u exposed parameter indices for %u names",
                                                      c.exposedParameterIndexCount, c.numExposedParameters));
    if (!MixerConstantHasNames(c.groupNameBuffer.Get(), c.groupNameBufferSize, c.groupCount))
        return MixerConstantBroken(brokenRule, "fewer group names than groups");
    if (!MixerConstantHasNames(c.snapshotNameBuffer.Get(), c.snapshotNameBufferSize, c.snapshotCount))
        return MixerConstantBroken(brokenRule, "fewer snapshot names than snapshots");

    // Every snapshot must hold this many values. One parameter index then reads the same parameter
    // in any snapshot, and n is the limit for all such indices.
    const std::uint32_t n = snapshots[0].valueCount;
    for (std::uint32_t s = 0; s < c.snapshotCount; ++s)
    {
        const SnapshotConstant& snapshot = snapshots[s];
        if (snapshot.valueCount != n || (n > 0 && snapshot.values.IsNull()))
            return MixerConstantBroken(brokenRule, Format("snapshot %u has %u values, not %u", s, snapshot.valueCount, n));
        // One loop walks both arrays by transitionCount, so their lengths have to agree and
        // neither may be null when there are entries.
        if (snapshot.transitionIndexCount != snapshot.transitionCount ||
            (snapshot.transitionCount > 0 && (snapshot.transitionTypes.IsNull() || snapshot.transitionIndices.IsNull())))
            return MixerConstantBroken(brokenRule, Format("snapshot %u has unequal transition arrays", s));
        for (std::uint32_t t = 0; t < snapshot.transitionCount; ++t)
            if (snapshot.transitionIndices[t] >= n)
                return MixerConstantBroken(brokenRule, Format("snapshot %u names parameter %u of %u", s,
                                                              snapshot.transitionIndices[t], n));
    }

    for (std::uint32_t g = 0; g < c.groupCount; ++g)
    {
        const GroupConstant& group = groups[g];
        // Fails when exactly one side is true: group 0 with parent 2 is broken, and so is group 3
        // with parent -1.
        if ((g == 0) != (group.parentConstantIndex == -1))
            return MixerConstantBroken(brokenRule, "group 0 must be the only root");
        // The negative test comes before the cast, which would turn -2 into a huge unsigned
        // number.
        if (group.parentConstantIndex != -1 &&
            (group.parentConstantIndex < 0 || std::uint32_t(group.parentConstantIndex) >= c.groupCount))
            return MixerConstantBroken(brokenRule, Format("group %u has parent %d", g, group.parentConstantIndex));
        if (group.volumeIndex >= n || group.pitchIndex >= n)
            return MixerConstantBroken(brokenRule, Format("group %u names a parameter past %u", g, n));
    }
    // Parents are valid now; a walk longer than the group count is a loop.
    for (std::uint32_t g = 0; g < c.groupCount; ++g)
    {
        std::int32_t at = std::int32_t(g);
        std::uint32_t steps = 0;
        // With three groups the longest sound chain, 2 to 1 to 0 to -1, takes three steps. If
        // groups 1 and 2 name each other, the walk stops after four steps with a group still in
        // hand, and the check fails.
        while (at != -1 && steps <= c.groupCount)
        {
            at = groups[at].parentConstantIndex;
            ++steps;
        }
        if (at != -1)
            return MixerConstantBroken(brokenRule, Format("the parents of group %u form a loop", g));
    }

    for (std::uint32_t e = 0; e < c.effectCount; ++e)
    {
        const EffectConstant& effect = effects[e];
        // The default group index is the no-index marker, so an effect that was never given a
        // group fails here.
        if (effect.groupConstantIndex >= c.groupCount)
            return MixerConstantBroken(brokenRule, Format("effect %u is in group %u", e, effect.groupConstantIndex));
        // The marker means there is no such effect and is let through; any other value must be a
        // real effect.
        if ((effect.sendTargetEffectIndex != kNoEffectIndex && effect.sendTargetEffectIndex >= c.effectCount) ||
            (effect.prevEffectIndex != kNoEffectIndex && effect.prevEffectIndex >= c.effectCount))
            return MixerConstantBroken(brokenRule, Format("effect %u names an effect past %u", e, c.effectCount));
        // Most effects have no wet mix: the run time skips them.
        if (effect.wetMixLevelIndex != kNoEffectIndex && effect.wetMixLevelIndex >= n)
            return MixerConstantBroken(brokenRule, Format("effect %u names parameter %u of %u", e, effect.wetMixLevelIndex, n));
        if (effect.parameterCount > 0 && effect.parameterIndices.IsNull())
            return MixerConstantBroken(brokenRule, Format("effect %u lost its parameters", e));
        // These indices have no marker for none: each must name a value that the snapshots hold.
        for (std::uint32_t p = 0; p < effect.parameterCount; ++p)
            if (effect.parameterIndices[p] >= n)
                return MixerConstantBroken(brokenRule,
                                           Format("effect %u names parameter %u of %u", e, effect.parameterIndices[p], n));
    }
    // Bounds what a lookup by name leads to, so a found position can be followed straight into a
    // snapshot's values.
    for (std::uint32_t x = 0; x < c.numExposedParameters; ++x)
        if (c.exposedParameterIndices[x] >= n)
            return MixerConstantBroken(brokenRule, Format("exposed parameter %u names parameter %u of %u", x,
                                                          c.exposedParameterIndices[x], n));
    return true;
}
} // namespace mixer
} // namespace audio
