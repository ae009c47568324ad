#pragma once
// Asks the cache for every line of a range about to be read, so that a loop
// visiting records scattered over the heap overlaps their misses with the
// work in between.
#include <algorithm>
#include <cstddef>

// Always inlined: a function that only prefetches counts as having no
// effect, and calls to it would be dropped.
[[gnu::always_inline]] inline void PrefetchBytes(const void* start, size_t bytes)
{
    const size_t kLine = 64;
    const char* first = static_cast<const char*>(start);
    // The last line is asked for by the range's last byte, wherever it starts.
    for (size_t offset = 0; offset < bytes + kLine - 1; offset += kLine)
        __builtin_prefetch(first + std::min(offset, bytes - 1));
}
