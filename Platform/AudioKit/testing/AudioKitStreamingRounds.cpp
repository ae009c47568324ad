#include "Platform/AudioKit/testing/AudioKitStreamingRounds.h"
#include "Platform/AudioKit/AudioKitInternal.h"

namespace audiokit_testing
{
std::uint32_t TakeMostSeeksInAStreamingRound(audiokit::System& system)
{
    return audiokit::detail::Impl(&system)->mostSeeksInAStreamRound.exchange(0);
}
} // namespace audiokit_testing
