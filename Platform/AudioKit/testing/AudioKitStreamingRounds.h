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
} // namespace audiokit_testing
