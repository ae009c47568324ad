#include "Runtime/Testing/ResidentMemory.h"

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Exported by the AddressSanitizer run time; g++ 12 ships no header for it.
extern "C" void __sanitizer_purge_allocator();
#endif

std::uint64_t ResidentBytesOfLiveMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#endif
    unsigned long long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    const bool read = std::fscanf(statm, "%llu %llu", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * std::uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

std::uint64_t SanitizerShadowOf(std::uint64_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return bytes / 8;
#elif defined(__SANITIZE_THREAD__)
    // At most four 8-byte shadow words per 8 bytes, and the heap's metadata
    // (half as much) besides.
    return bytes * 9 / 2;
#else
    (void)bytes;
    return 0;
#endif
}

double ResidentMegabytesSince(std::uint64_t before)
{
    return (double(ResidentBytesOfLiveMemory()) - double(before)) / (1 << 20);
}

bool ResidentMemoryDropsFreedBlocks()
{
#if defined(__SANITIZE_THREAD__)
    return false;
#else
    return true;
#endif
}

std::uint64_t CLibraryHeapArenaBytes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return 0;
#else
    return mallinfo2().arena;
#endif
}
