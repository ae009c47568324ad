/*
 * Hands the kit's internal streaming and render counters to tests. The two Take functions work on
 * one system and clear what they read, so each call covers the stretch since the previous one; the
 * others take no system.
 */
#include "Platform/AudioKit/testing/AudioKitStreamingRounds.h"
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit_testing
{
std::uint32_t TakeMostSeeksInAStreamingRound(audiokit::System& system)
{
    // Reading and clearing are one exchange, so a value stored between the two steps cannot be
    // lost.
    return audiokit::detail::Impl(&system)->mostSeeksInAStreamRound.exchange(0);
}

std::uint64_t TakeMostCatchUpFramesInAStreamingRound(audiokit::System& system)
{
    return audiokit::detail::Impl(&system)->mostCatchUpFramesInAStreamRound.exchange(0);
}

std::uint64_t CatchUpFramesARoundMaySpend()
{
    return audiokit::detail::CatchUpFramesPerStreamRound();
}

std::uint64_t SeeksLandedOnCallersThreads()
{
    return audiokit::detail::SeeksLandedOutsideStreamingWork();
}

std::uint64_t TrackerFramesRendered()
{
    return audiokit::detail::TrackerFramesRendered();
}
} // namespace audiokit_testing
