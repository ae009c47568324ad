// Finding groups and effects by identifier, their names and paths, and the
// meter readings of a group.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixerMath.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include <cmath>
#include <cstring>

namespace audio
{
namespace mixer
{
namespace
{
    // Linear scan over the raw GUID bytes; the first match wins, and a null table or a count of 0
    // gives -1.
    int FindGUID(const NorvoGUID* guids, std::uint32_t count, const NorvoGUID& wanted)
    {
        for (std::uint32_t i = 0; guids != nullptr && i < count; ++i)
            if (std::memcmp(guids[i].data, wanted.data, sizeof(wanted.data)) == 0)
                return int(i);
        return -1;
    }

    const char* GroupName(const AudioMixerConstant& constant, std::uint32_t group)
    {
        // A null name becomes "", so callers can build or append strings without a check of their
        // own.
        const char* name = GetAudioMixerGroupName(constant, group);
        return name != nullptr ? name : "";
    }

    float MeterDecibels(float linear)
    {
        // The floor is the fast power's 10^-4, about 1.0024e-4, computed once. Anything below it,
        // zero included, reads as -80 dB, so log10 never sees 0; a level of 0.5 gives about -6.02
        // dB.
        static const float s_Floor = FastPow10(-4.0f);
        return linear < s_Floor ? -80.0f : 20.0f * std::log10(linear);
    }
}

float ChannelGroupData::GetMeasuredVULevel(int channel) const
{
    // The root of the mean square is an RMS level: 0.25 gives 0.5. The channel may be
    // kMixerMeteredChannels itself, the entry of the loudest channel.
    return std::sqrt(channels[channel].meanSquare);
}

float ChannelGroupData::GetMeasuredPeakLevel(int channel) const
{
    return std::sqrt(channels[channel].meanSquareHold);
}

int FindGroupIndex(const AudioMixerConstant& constant, const NorvoGUID& groupGUID)
{
    return FindGUID(constant.groupGUIDs.Get(), constant.groupCount, groupGUID);
}

int FindEffectIndex(const AudioMixerConstant& constant, const NorvoGUID& effectGUID)
{
    return FindGUID(constant.effectGUIDs.Get(), constant.effectCount, effectGUID);
}

core::string GetGroupNameFromGUID(const AudioMixerConstant& constant, const NorvoGUID& groupGUID)
{
    const int g = FindGroupIndex(constant, groupGUID);
    // An unknown group and a group without a name both come back as an empty string.
    return g < 0 ? core::string() : core::string(GroupName(constant, std::uint32_t(g)));
}

core::string GetGroupPathFromGUID(const AudioMixerConstant& constant, const NorvoGUID& groupGUID)
{
    const int g = FindGroupIndex(constant, groupGUID);
    if (g < 0)
        return core::string();
    // Names from the group up, then joined root first; parents are checked acyclic.
    dynamic_array<const char*> names(kMemTempAlloc);
    // Parent -1 ends the walk at the root. The size test stops it after groupCount + 1 names at
    // the latest, so it would end even on a loop of parents.
    for (std::int32_t at = g; at != -1 && names.size() <= constant.groupCount; at = constant.groups[at].parentConstantIndex)
        names.push_back(GroupName(constant, std::uint32_t(at)));
    core::string path;
    for (size_t i = names.size(); i-- > 0;)
    {
        path += "/";
        path += names[i];
    }
    return path;
}

void GetGroupGUIDsContainingSubString(const AudioMixerConstant& constant, const char* subString,
                                      dynamic_array<NorvoGUID>& result)
{
    result.clear();
    const std::uint32_t count = constant.groupCount;
    if (count == 0 || subString == nullptr)
        return;
    // Children of each group in index order, without recursion: a deep tree
    // from a file must not exhaust the stack.
    dynamic_array<std::uint32_t> firstChild(kMemTempAlloc), nextSibling(kMemTempAlloc);
    firstChild.resize_initialized(count, kNoEffectIndex);
    nextSibling.resize_initialized(count, kNoEffectIndex);
    // Group 0 is the root and is never linked as a child. Going from the highest index down and
    // putting each group at the front leaves the lists ascending: with 1 and 2 under 0, 2 goes in
    // first, then 1 before it. Each group lands in at most one list, so the walk below visits none
    // twice; one with a parent out of range is not visited.
    for (std::uint32_t g = count; g-- > 1;)
    {
        const std::int32_t parent = constant.groups[g].parentConstantIndex;
        if (parent < 0 || std::uint32_t(parent) >= count)
            continue;
        nextSibling[g] = firstChild[parent];
        firstChild[parent] = g;
    }
    struct Visit
    {
        std::uint32_t group;
        size_t parentPathLength;
    };
    dynamic_array<Visit> stack(kMemTempAlloc);
    core::string path;
    stack.push_back(Visit{0, 0});
    while (!stack.empty())
    {
        const Visit visit = stack.back();
        stack.pop_back();
        // One string serves the whole walk. Cutting it to the parent's length drops what the
        // previous visit added: after "/Master/Music/Drums", a sibling of Drums starts again from
        // the 13 characters of "/Master/Music".
        path.resize(visit.parentPathLength);
        path += "/";
        path += GroupName(constant, visit.group);
        // The whole path is searched, so a match in a parent's name also selects every group below
        // it.
        if (std::strstr(path.c_str(), subString) != nullptr)
            result.push_back(constant.groupGUIDs[visit.group]);
        // Pushed in reverse so the lowest index is visited first.
        dynamic_array<std::uint32_t> children(kMemTempAlloc);
        for (std::uint32_t c = firstChild[visit.group]; c != kNoEffectIndex; c = nextSibling[c])
            children.push_back(c);
        for (size_t i = children.size(); i-- > 0;)
            stack.push_back(Visit{children[i], path.size()});
    }
}

int GetGroupVUInfo(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const NorvoGUID& groupGUID,
                   bool fader, VUInfo& info)
{
    const int g = FindGroupIndex(constant, groupGUID);
    if (g < 0)
        return 0;
    // The fader's meters are used only when its unit applies gain; otherwise the request falls
    // back to the group's VU data.
    const ChannelGroupData& data =
        fader && (memory.faderData[g].flags & ChannelGroupData::kApplyGain) ? memory.faderData[g] : memory.vuData[g];
    if (IsSuspended(memory))
    {
        // Stored readings are not consulted while suspended. The bound is inclusive because the
        // loudest channel follows the metered ones.
        for (int i = 0; i <= kMixerMeteredChannels; ++i)
            info.vuLevels[i] = info.peakLevels[i] = -80.0f;
    }
    else
        for (int i = 0; i <= kMixerMeteredChannels; ++i)
        {
            info.vuLevels[i] = MeterDecibels(data.GetMeasuredVULevel(i));
            info.peakLevels[i] = MeterDecibels(data.GetMeasuredPeakLevel(i));
        }
    AudioManager* manager = GetAudioManagerPtr();
    // Without a manager the answer is 2, not the 0 that stands for an unknown group.
    return manager != nullptr ? manager->GetSpeakerCount() : 2;
}
} // namespace mixer
} // namespace audio
