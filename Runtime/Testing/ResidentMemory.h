#pragma once
// The process's resident memory, for tests that bound what a transfer
// keeps. Under AddressSanitizer the freed blocks it quarantines are handed
// back first, so only live memory counts.
#include <cstdint>

std::uint64_t ResidentBytesOfLiveMemory();

// The live memory now above (or below) an earlier ResidentBytesOfLiveMemory,
// in megabytes.
double ResidentMegabytesSince(std::uint64_t before);

// Whether freed memory leaves the resident count: not under ThreadSanitizer,
// whose allocator keeps freed blocks and cannot be asked to hand them back.
bool ResidentMemoryDropsFreedBlocks();

// What a sanitizer's shadow adds to the resident memory for blocks of that
// many bytes touched (AddressSanitizer: an eighth; ThreadSanitizer: at most
// four and a half times); 0 in other builds.
std::uint64_t SanitizerShadowOf(std::uint64_t bytes);

// The bytes the C library's heap holds from the system in its arenas (not the
// blocks it maps for themselves): what it keeps of freed blocks shows there. 0
// under a sanitizer, whose allocator is its own.
std::uint64_t CLibraryHeapArenaBytes();
