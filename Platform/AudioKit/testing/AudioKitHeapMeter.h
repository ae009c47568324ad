#pragma once
// Tests only: the peak of live heap bytes over a stretch of a test, counted
// through the sanitizer runtime's allocation hooks, so the allocations of
// every thread and of the libraries the kit calls are in it. Without a
// sanitizer runtime (the optimised tree) nothing is counted and Available()
// is false.
#include <cstdint>

namespace audiokit_testing
{
class HeapPeakMeter
{
public:
    // Counts from now.
    HeapPeakMeter();
    static bool Available();
    // The highest live heap since the start, above what was live then.
    int64_t PeakAboveStart() const;
    // The live heap now, above what was live at the start.
    int64_t LiveAboveStart() const;

private:
    int64_t m_Start = 0;
};
} // namespace audiokit_testing
