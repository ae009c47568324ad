/*
 * Builds a mixer's constant from the plain lists of groups, snapshots and exposed parameters, then
 * makes the assets that go with it and adds them to the game. The constant and the assets meet
 * through identifiers made from the same list positions, so both must follow the same order. Scene
 * code later fetches groups and snapshots by name, and a name that is not found marks the whole
 * game as not to be written.
 */
#include "Samples/Corpus/Kit/CorpusAudioMixer.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioMixerSnapshot.h"
#include "Runtime/Audio/mixer/AudioMixerConstantTestBuilder.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Samples/Corpus/Kit/CorpusSceneKit.h"

namespace
{
    // Group g's volume is parameter 2g, its pitch 2g + 1.
    std::uint32_t VolumeIndex(size_t group)
    {
        return std::uint32_t(2 * group);
    }

    // Each snapshot's values must lie in the order VolumeIndex gives, volume then pitch for each
    // group. Two groups with volumes 0 and -6 give the values 0, 1, -6, 1.
    mixertest::TestMixer ConstantOf(const std::vector<CorpusMixerGroup>& groups,
                                    const std::vector<CorpusMixerSnapshot>& snapshots,
                                    const std::vector<CorpusMixerExposed>& exposed)
    {
        mixertest::TestMixer constant;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            audio::mixer::GroupConstant group;
            group.parentConstantIndex = groups[g].parent;
            group.volumeIndex = VolumeIndex(g);
            group.pitchIndex = VolumeIndex(g) + 1;
            constant.groups.push_back(group);
            // The names form one block with a zero after each, so "Master" and "Music" are stored
            // as "Master\0Music\0".
            constant.groupNames += groups[g].name + '\0';
        }
        for (const CorpusMixerSnapshot& snapshot : snapshots)
        {
            mixertest::TestSnapshot values;
            values.name = snapshot.name;
            for (size_t g = 0; g < groups.size(); ++g)
            {
                // A snapshot may list fewer volumes than there are groups; the rest play at 0
                // decibels, which is unchanged loudness.
                values.values.push_back(g < snapshot.volumes.size() ? snapshot.volumes[g] : 0.0f);
                values.values.push_back(1.0f);
            }
            constant.snapshots.push_back(values);
            constant.snapshotNames += snapshot.name + '\0';
        }
        for (const CorpusMixerExposed& parameter : exposed)
        {
            constant.exposedNames.push_back(parameter.name);
            // The group number becomes its volume's parameter number: exposing group 2 gives
            // parameter 4.
            constant.exposedIndices.push_back(VolumeIndex(size_t(parameter.group)));
        }
        return constant;
    }
}

CorpusAudioMixer::CorpusAudioMixer(CorpusGameWriter& game, const char* name,
                                   const std::vector<CorpusMixerGroup>& groups,
                                   const std::vector<CorpusMixerSnapshot>& snapshots,
                                   const std::vector<CorpusMixerExposed>& exposed)
    : m_Game(game)
{
    m_Mixer = CreateObjectFromCode<AudioMixer>();
    m_Mixer->SetName(name);
    m_Mixer->AdoptConstant(
        mixertest::BuildMixerConstant(ConstantOf(groups, snapshots, exposed), m_Mixer->GetAllocator()));
    game.AddAsset(*m_Mixer);
    for (size_t g = 0; g < groups.size(); ++g)
    {
        AudioMixerGroup* group = CreateObjectFromCode<AudioMixerGroup>();
        group->SetName(groups[g].name.c_str());
        group->SetAudioMixer(m_Mixer);
        // The constant's identifier of the same group.
        group->SetGroupID(mixertest::MixerTestGUID(1, std::uint32_t(g)));
        m_Groups.push_back(group);
        game.AddAsset(*group);
    }
    // Children are linked in a second pass, when every group exists, so a parent may come later in
    // the list. The master is skipped because its parent of -1 is no index.
    for (size_t g = 1; g < groups.size(); ++g)
        m_Groups[size_t(groups[g].parent)]->GetChildren().push_back(PPtr<AudioMixerGroup>(m_Groups[g]));
    dynamic_array<PPtr<AudioMixerSnapshot>> stored;
    for (size_t s = 0; s < snapshots.size(); ++s)
    {
        AudioMixerSnapshot* snapshot = CreateObjectFromCode<AudioMixerSnapshot>();
        snapshot->SetName(snapshots[s].name.c_str());
        snapshot->SetAudioMixer(m_Mixer);
        // Groups pass 1 as the first number and snapshots 3; the second is the position in the
        // list, as in the constant.
        snapshot->SetSnapshotID(mixertest::MixerTestGUID(3, std::uint32_t(s)));
        m_Snapshots.push_back(snapshot);
        stored.push_back(PPtr<AudioMixerSnapshot>(snapshot));
        game.AddAsset(*snapshot);
    }
    if (!m_Groups.empty())
        m_Mixer->SetMasterGroup(m_Groups.front());
    m_Mixer->SetSnapshots(stored);
    if (!m_Snapshots.empty())
        m_Mixer->SetStartSnapshot(m_Snapshots.front());
}

// The first group of that exact name is returned. After a miss the master is returned so that the
// scene code can run on, which needs a mixer with at least one group.
AudioMixerGroup& CorpusAudioMixer::Group(const char* name) const
{
    for (AudioMixerGroup* group : m_Groups)
        if (std::string(group->GetName()) == name)
            return *group;
    Mistaken("group", name);
    return *m_Groups.front();
}

AudioMixerSnapshot& CorpusAudioMixer::Snapshot(const char* name) const
{
    for (AudioMixerSnapshot* snapshot : m_Snapshots)
        if (std::string(snapshot->GetName()) == name)
            return *snapshot;
    Mistaken("snapshot", name);
    return *m_Snapshots.front();
}

// A scene writer asked for what the mixer does not hold: the game is not written.
void CorpusAudioMixer::Mistaken(const char* what, const char* name) const
{
    ErrorString(Format("The corpus mixer '%s' has no %s '%s'", m_Mixer->GetName(), what, name));
    // The game writer tests this flag at the start of its Write and returns false before it
    // creates any file.
    m_Game.m_Mistaken = true;
}
