#pragma once
// The connection record of a playable: its input ports (playable and weight)
// and output ports. Records come from, and go back to, the director's
// connection pool; while free, the node header at the start links them into
// their bucket's free list.
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Playable;

struct PlayableConnection
{
    // 1 for a new input; unused on outputs.
    float weight;
    // Null for an empty port; an output may hold the player marker.
    Playable* playable;
};

struct ConnectionList
{
    ConnectionList();

    AtomicNode m_FreeNode;
    dynamic_array<PlayableConnection> m_Inputs;
    dynamic_array<PlayableConnection> m_Outputs;
    // 0..4; the arrays were reserved for 4 << m_Bucket elements.
    std::int32_t m_Bucket = 0;
};

enum
{
    kConnectionBucketCount = 5
};

inline size_t ConnectionBucketCapacity(int bucket) { return size_t(4) << bucket; }
