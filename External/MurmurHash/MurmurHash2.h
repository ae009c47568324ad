#pragma once
// The MurmurHash2 family (Austin Appleby).
#include <cstdint>

uint32_t MurmurHash2(const void* key, int length, uint32_t seed);
// 64-bit result with 64-bit arithmetic.
uint64_t MurmurHash64A(const void* key, int length, uint64_t seed);
// 64-bit result from two 32-bit lanes; results differ from MurmurHash64A.
uint64_t MurmurHash64B(const void* key, int length, uint64_t seed);
// Incremental variant: the length is mixed in last, so a hash can seed the
// next block's hash (chained results differ from hashing the joined blocks).
uint32_t MurmurHash2A(const void* key, int length, uint32_t seed);
// Byte-order-neutral and aligned-read forms of MurmurHash2: same results.
uint32_t MurmurHashNeutral2(const void* key, int length, uint32_t seed);
uint32_t MurmurHashAligned2(const void* key, int length, uint32_t seed);
