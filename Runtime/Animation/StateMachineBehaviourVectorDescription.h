#pragma once
// Which state machine behaviours belong to which state: ranges keyed by
// (state, layer) over an index list into the controller's behaviour list.
// The ranges stay in their stored order; lookups halve them.
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <utility>
#include <vector>

struct StateKey
{
    std::uint32_t m_StateID = 0;
    std::int32_t m_LayerIndex = -1;

    friend bool operator<(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
    }
    friend bool operator==(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID == b.m_StateID && a.m_LayerIndex == b.m_LayerIndex;
    }

    DECLARE_SERIALIZE_NO_PPTR(StateKey)
};

struct StateRange
{
    std::uint32_t m_StartIndex = 0;
    std::uint32_t m_Count = 0;

    DECLARE_SERIALIZE_NO_PPTR(StateRange)
};

// Stored as a map, kept as read.
struct StateRangeList
{
    std::vector<std::pair<StateKey, StateRange>> m_Pairs;
};

struct StateMachineBehaviourVectorDescription
{
    StateRangeList m_StateMachineBehaviourRanges;
    dynamic_array<std::uint32_t> m_StateMachineBehaviourIndices{kMemDynamicArray};

    // Null when the key has no range.
    const StateRange* FindRange(const StateKey& key) const;
    void Clear();

    DECLARE_SERIALIZE_NO_PPTR(StateMachineBehaviourVectorDescription)
};

template<class TransferFunction>
void StateKey::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateID);
    TRANSFER(m_LayerIndex);
}

template<class TransferFunction>
void StateRange::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StartIndex);
    TRANSFER(m_Count);
}

template<>
class SerializeTraits<StateRangeList> : public SerializeTraitsBase<StateRangeList>
{
public:
    typedef std::pair<StateKey, StateRange> element_type;
    static const char* GetTypeString() { return "map"; }
    static bool IsContainer() { return true; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(StateRangeList& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data.m_Pairs, kNoTransferFlags);
    }
};

template<class TransferFunction>
void StateMachineBehaviourVectorDescription::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_StateMachineBehaviourRanges);
    TRANSFER(m_StateMachineBehaviourIndices);
}
