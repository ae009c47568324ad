/*
 * Looks up a state's behaviour range by binary search and empties the whole description.
 */
#include "Runtime/Animation/StateMachineBehaviourVectorDescription.h"

#include <algorithm>

const StateRange* StateMachineBehaviourVectorDescription::FindRange(const StateKey& key) const
{
    const auto& pairs = m_StateMachineBehaviourRanges.m_Pairs;
    // The search needs pairs sorted by state, then layer; it stops at the first entry not below
    // key, which may be a different key.
    auto found = std::lower_bound(pairs.begin(), pairs.end(), key,
                                  [](const std::pair<StateKey, StateRange>& entry, const StateKey& k) { return entry.first < k; });
    return found != pairs.end() && found->first == key ? &found->second : nullptr;
}

void StateMachineBehaviourVectorDescription::Clear()
{
    std::vector<std::pair<StateKey, StateRange>>().swap(m_StateMachineBehaviourRanges.m_Pairs);
    m_StateMachineBehaviourIndices.clear_and_free();
}
