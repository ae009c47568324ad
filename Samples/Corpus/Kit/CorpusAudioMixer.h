#pragma once
// An audio mixer of a corpus game as its editor stores it: the mixer asset
// carrying its constant, an asset per group (the master first) and one per
// snapshot, each tied to its entry of the constant by its identifier. A
// group's parameters are its volume (decibels) and pitch; an exposed
// parameter names a group's volume.
#include <string>
#include <vector>

class AudioMixer;
class AudioMixerGroup;
class AudioMixerSnapshot;
class CorpusGameWriter;

struct CorpusMixerGroup
{
    std::string name;
    // The index of the parent group; -1 for the master, which comes first.
    int parent;
};

struct CorpusMixerSnapshot
{
    std::string name;
    // The volume of each group, in decibels, in group order.
    std::vector<float> volumes;
};

struct CorpusMixerExposed
{
    std::string name;
    // The group whose volume scripts set by that name.
    int group;
};

class CorpusAudioMixer
{
public:
    // The mixer's assets, added to the game's shared assets; the first
    // snapshot is the one it starts in.
    CorpusAudioMixer(CorpusGameWriter& game, const char* name, const std::vector<CorpusMixerGroup>& groups,
                     const std::vector<CorpusMixerSnapshot>& snapshots, const std::vector<CorpusMixerExposed>& exposed);

    AudioMixer& Mixer() const { return *m_Mixer; }
    // The group or snapshot of that name; one the mixer does not hold is the
    // scene writer's mistake, and the game is not written.
    AudioMixerGroup& Group(const char* name) const;
    AudioMixerSnapshot& Snapshot(const char* name) const;

private:
    void Mistaken(const char* what, const char* name) const;

    CorpusGameWriter& m_Game;
    AudioMixer* m_Mixer = nullptr;
    std::vector<AudioMixerGroup*> m_Groups;
    std::vector<AudioMixerSnapshot*> m_Snapshots;
};
