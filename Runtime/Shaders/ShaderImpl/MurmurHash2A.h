#pragma once
// The incremental-style MurmurHash2A over a byte range (4-byte words read in
// host order). Values are only stable within one run of one build.
#include <cstddef>
#include <cstdint>

namespace Prismal
{
    enum : uint32_t { kStateHashSeed = 0x9747b28cu };
    uint32_t MurmurHash2A(const void* data, size_t length, uint32_t seed);
}
