#pragma once
// The depth-first walk of a playable graph from its root: calls a visitor on
// every playable reached through positive weights and, in the same pass,
// hashes the graph's shape so the director can tell when it changed.
#include <cstdint>

class DirectorPlayer;
class Playable;
struct FrameData;

typedef void (*PlayableVisitor)(const FrameData& frameData, Playable* playable, Playable* output, DirectorPlayer* player, int port,
                                void* userData);

// The hash term of the input at 1-based position `position` holding `input`
// (null adds 0).
std::uint64_t PlayableTopologyTerm(const Playable* input, unsigned position);

class RecursivePlayableTraverser
{
public:
    // Call with the root, a null output and weight 1; read the two results after.
    void Traverse(FrameData& frameData, Playable* playable, Playable* output, DirectorPlayer* player, int port, void* userData,
                  float weight);

    PlayableVisitor m_Visitor = nullptr;
    bool m_AllMultithreadable = true;
    std::uint64_t m_TopologyHash = 0;
    // Enter playing inputs whatever their weight (they are visited only
    // through a positive weight product).
    bool m_FollowPlayingInputs = false;
};
