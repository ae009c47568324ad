/*
 * Walks a playable graph depth first, calling the visitor on a node before its inputs, and gathers
 * a shape hash and a multithreading flag on the way. Both results live in the traverser and
 * restart when the output is null, so one object serves one walk at a time.
 */
#include "Runtime/Director/Core/PlayableTraverser.h"

#include "Runtime/Director/Core/Playable.h"

#include <cstring>

std::uint64_t PlayableTopologyTerm(const Playable* input, unsigned position)
{
    // The rotation makes the same node count differently at input 1 and input 2. Position 64 gives
    // shift 0, which is handled apart because shifting by 64 bits is undefined.
    const std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(input)) * 0x106689D45497FDB5ull;
    const unsigned shift = position % 64u;
    return shift == 0 ? h : (h << shift) | (h >> (64u - shift));
}

namespace
{
    // A positive float by its bits: -0.0, negatives and negative NaNs fail.
    bool IsPositiveWeight(float weight)
    {
        std::int32_t bits;
        std::memcpy(&bits, &weight, sizeof(bits));
        return bits > 0;
    }
}

void RecursivePlayableTraverser::Traverse(FrameData& frameData, Playable* playable, Playable* output, DirectorPlayer* player, int port,
                                          void* userData, float weight)
{
    if (playable == nullptr || playable == Playable::kPlayerMarker)
        return;
    if (output == nullptr)
    {
        m_TopologyHash = 0;
        m_AllMultithreadable = true;
    }
    if (m_AllMultithreadable && !playable->IsMultithreadable())
        m_AllMultithreadable = false;
    // Weights multiply along the path, so a 0 higher up leaves the nodes below unvisited even when
    // they are entered.
    if (weight > 0.0f)
        m_Visitor(frameData, playable, output, player, port, userData);

    // The record is read again for every input: a visitor may have grown it.
    for (size_t i = 0; i < playable->GetInputs().size(); ++i)
    {
        const PlayableConnection input = playable->GetInputs()[i];
        // Added before the weight is tested, so inputs at weight 0 count as well.
        m_TopologyHash ^= PlayableTopologyTerm(input.playable, unsigned(i + 1));
        Playable* child = Playable::IsPlayable(input.playable) ? input.playable : nullptr;
        if (child != nullptr && m_FollowPlayingInputs && child->GetPlayState() == kPlayStatePlaying)
            Traverse(frameData, child, playable, player, port, userData, input.weight * weight);
        else if (IsPositiveWeight(input.weight))
            Traverse(frameData, child, playable, player, port, userData, input.weight * weight);
    }
}
