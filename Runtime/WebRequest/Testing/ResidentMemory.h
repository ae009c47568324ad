#pragma once
// The process's resident memory, for tests that bound what a transfer
// keeps. Under AddressSanitizer the freed blocks it quarantines are handed
// back first, so only live memory counts.
#include <cstdint>

std::uint64_t ResidentBytesOfLiveMemory();

// What AddressSanitizer's shadow adds to the resident memory for blocks of
// that many bytes touched (an eighth); 0 in other builds.
std::uint64_t SanitizerShadowOf(std::uint64_t bytes);
