/*
 * Keeps a process-wide total of live heap bytes and its peak in two atomics, fed by hooks in the
 * sanitizer runtime. A meter makes sure the hooks are in, notes the total at its construction and
 * pulls the peak down to it. The peak is shared, so building a second meter restarts it for the
 * first as well.
 */
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"

#include <atomic>
#include <cstddef>

// Weak, so the program links without a sanitizer runtime and the address is then null.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                                                  size_t),
                                                                               void (*freeHook)(const volatile void*));
extern "C" __attribute__((weak)) size_t __sanitizer_get_allocated_size(const volatile void* pointer);

namespace audiokit_testing
{
namespace
{
std::atomic<int64_t> gHeapLiveBytes{0};
std::atomic<int64_t> gHeapPeakBytes{0};

void CountHeapAllocation(const volatile void*, size_t size)
{
    const int64_t live = gHeapLiveBytes.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    int64_t peak = gHeapPeakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop also ends once another thread has stored a
    // higher one.
    while (live > peak && !gHeapPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
    {}
}

void CountHeapRelease(const volatile void* pointer)
{
    // Blocks allocated before the hooks went in are subtracted too, so the total can drop below
    // zero; only differences from m_Start mean anything.
    if (pointer != nullptr)
        gHeapLiveBytes.fetch_sub(int64_t(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

// The runtime keeps a few hook slots and never gives one back: installed once.
bool InstallHeapHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_get_allocated_size != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(CountHeapAllocation, CountHeapRelease) != 0;
    return installed;
}
} // namespace

HeapPeakMeter::HeapPeakMeter()
{
    if (!InstallHeapHooks())
        return;
    m_Start = gHeapLiveBytes.load();
    gHeapPeakBytes.store(m_Start);
}

bool HeapPeakMeter::Available()
{
    return InstallHeapHooks();
}

int64_t HeapPeakMeter::PeakAboveStart() const
{
    return Available() ? gHeapPeakBytes.load() - m_Start : 0;
}

int64_t HeapPeakMeter::LiveAboveStart() const
{
    return Available() ? gHeapLiveBytes.load() - m_Start : 0;
}
} // namespace audiokit_testing
