#pragma once
// What our allocators tell AddressSanitizer: a block handed out is wholly
// addressable, whatever an earlier user left in its shadow (clang poisons the
// cookie of every new[] array), and a freed block is poisoned again, so a late
// access is reported as it is for ASan's own heap. Without ASan these vanish.
// A unit built without instrumentation in a sanitizer build (the pool) says so
// with NORVO_ASAN_UNINSTRUMENTED_UNIT, and still speaks to the runtime.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(NORVO_ASAN_UNINSTRUMENTED_UNIT)
#define NORVO_ALLOCATOR_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORVO_ALLOCATOR_POISONING 1
#endif
#endif

#if NORVO_ALLOCATOR_POISONING
extern "C" void __asan_poison_memory_region(void const volatile* start, size_t size);
extern "C" void __asan_unpoison_memory_region(void const volatile* start, size_t size);
#endif

inline void MarkAllocatorBlockLive(void* start, size_t size)
{
#if NORVO_ALLOCATOR_POISONING
    __asan_unpoison_memory_region(start, size);
#else
    (void)start;
    (void)size;
#endif
}

inline void MarkAllocatorBlockFreed(void* start, size_t size)
{
#if NORVO_ALLOCATOR_POISONING
    __asan_poison_memory_region(start, size);
#else
    (void)start;
    (void)size;
#endif
}
