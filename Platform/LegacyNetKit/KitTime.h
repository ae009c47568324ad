#pragma once
// The kit's clock: CLOCK_MONOTONIC in milliseconds.
#include <cstdint>

namespace legacynet
{
uint64_t GetTime();
void Sleep(unsigned milliseconds);
}
