#pragma once
// Name lookups the avatar builder's units share: every one compares whole
// names exactly and takes the first match.
#include "Runtime/Animation/AvatarBuilder.h"

namespace avatarbuilder
{
inline const HumanBone* FindHumanBone(const HumanDescription& description, const NorvoStr& humanName)
{
    for (const HumanBone& bone : description.m_Human)
        if (bone.m_HumanName == humanName)
            return &bone;
    return nullptr;
}

// The first entry at or after from carrying the name, -1 when none.
inline int FirstEntryNamed(const AvatarBuilder::NamedTransformMap& map, const NorvoStr& name, std::size_t from = 0)
{
    for (std::size_t i = from; i < map.size(); ++i)
        if (map[i].name == name)
            return int(i);
    return -1;
}
} // namespace avatarbuilder
