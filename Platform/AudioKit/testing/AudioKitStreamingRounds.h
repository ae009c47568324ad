#pragma once
// Tests only: what the kit's streaming thread did in its rounds, counted by
// the thread itself, so a test judges its order, never how long it took.
#include <cstdint>

namespace audiokit
{
class System;
}

namespace audiokit_testing
{
// The most seeks one round of the streaming thread carried out since the
// last call (or the kit's start); the count starts again from 0.
std::uint32_t TakeMostSeeksInAStreamingRound(audiokit::System& system);
// The most tracker frames one round of the streaming thread rendered for
// rings catching up with a seek since the last call; starts again from 0.
std::uint64_t TakeMostCatchUpFramesInAStreamingRound(audiokit::System& system);
// What a round's catching-up budget lets it render.
std::uint64_t CatchUpFramesARoundMaySpend();
// Seeks of tracker voices (decoders that land in the background) carried
// out so far on a caller's own thread instead of the streaming thread or a
// stepped fill, by every kit of the process.
std::uint64_t SeeksLandedOnCallersThreads();
// The frames rendered so far for every tracker decoder of the process.
std::uint64_t TrackerFramesRendered();
} // namespace audiokit_testing
