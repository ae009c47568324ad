/*
 * Implements three hashes of the same shape: whole blocks are scrambled into the state, the
 * partial last block is folded in, the length is xored in and a final mix spreads the bits. The
 * 32-bit form keeps one state word, x86_128 four 32-bit lanes and x64_128 two 64-bit halves, so
 * the two 128-bit forms give different results. The hash is copied to out in the machine's byte
 * order and fills 4 bytes for the first form, 16 for the others.
 */
#include "External/MurmurHash/MurmurHash3.h"
#include "External/MurmurHash/MurmurHashWordReaders.h"
#include <cstring>

using murmur::Load32;
using murmur::Load64;
using murmur::RotateLeft;

namespace
{
    // Each step can be undone, so different inputs stay different. The overload is chosen by the
    // width of the argument.
    inline uint32_t FinalMix(uint32_t h)
    {
        h ^= h >> 16;
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
        return h;
    }

    inline uint64_t FinalMix(uint64_t k)
    {
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDull;
        k ^= k >> 33;
        k *= 0xC4CEB9FE1A85EC53ull;
        k ^= k >> 33;
        return k;
    }

    // The key's last partial block, zero-padded to a whole block.
    template<size_t BlockSize>
    struct PaddedTail
    {
        // The count must not exceed BlockSize, or the copy runs past the array; callers pass n &
        // 15 for a block of 16. The zero fill lets a whole lane be loaded even when the key covers
        // only part of it.
        PaddedTail(const uint8_t* block, size_t count) : count(count)
        {
            std::memset(bytes, 0, BlockSize);
            std::memcpy(bytes, block, count);
        }
        uint8_t bytes[BlockSize];
        size_t count;
    };

    // x86_128 lane constants: lane i scrambles with c[i], rotates by
    // kKeyRotation[i], multiplies by c[i + 1].
    const uint32_t kLaneConstants[5] = {0x239B961Bu, 0xAB0E9789u, 0x38B34AE5u, 0xA1E38B93u, 0x239B961Bu};
    const int kKeyRotation[4] = {15, 16, 17, 18};
    const int kStateRotation[4] = {19, 17, 15, 13};
    const uint32_t kStateOffset[4] = {0x561CCD1Bu, 0x0BCAA747u, 0x96CD1C35u, 0x32AC3B17u};

    inline uint32_t ScrambleLane(uint32_t k, int lane)
    {
        k *= kLaneConstants[lane];
        k = RotateLeft(k, kKeyRotation[lane]);
        return k * kLaneConstants[lane + 1];
    }

    const uint64_t kC1 = 0x87C37B91114253D5ull;
    const uint64_t kC2 = 0x4CF5AD432745937Full;

    inline uint64_t ScrambleFirst(uint64_t k) { return RotateLeft(k * kC1, 31) * kC2; }
    inline uint64_t ScrambleSecond(uint64_t k) { return RotateLeft(k * kC2, 33) * kC1; }
}

void MurmurHash3_x86_32(const void* key, int length, uint32_t seed, void* out)
{
    const uint32_t c1 = 0xCC9E2D51u;
    const uint32_t c2 = 0x1B873593u;
    size_t n = murmur::KeyLength(length);
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    size_t blocks = n / 4;

    uint32_t h = seed;
    for (size_t i = 0; i < blocks; ++i)
    {
        h ^= RotateLeft(Load32(bytes + 4 * i) * c1, 15) * c2;
        h = RotateLeft(h, 13) * 5 + 0xE6546B64u;
    }
    // The leftover bytes are xored in without the rotate, multiply and add that follow a whole
    // block.
    if ((n & 3) != 0)
        h ^= RotateLeft(uint32_t(murmur::LoadPartial(bytes + 4 * blocks, n & 3)) * c1, 15) * c2;

    h ^= uint32_t(n);
    h = FinalMix(h);
    std::memcpy(out, &h, sizeof(h));
}

void MurmurHash3_x86_128(const void* key, int length, uint32_t seed, void* out)
{
    size_t n = murmur::KeyLength(length);
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    size_t blocks = n / 16;

    uint32_t h[4] = {seed, seed, seed, seed};
    for (size_t b = 0; b < blocks; ++b)
    {
        const uint8_t* block = bytes + 16 * b;
        for (int lane = 0; lane < 4; ++lane)
        {
            h[lane] ^= ScrambleLane(Load32(block + 4 * lane), lane);
            // Lanes 0 to 2 add a neighbour not yet updated for this block, while lane 3 wraps
            // round to lane 0, which already is. Changing the lane order changes the hash.
            h[lane] = RotateLeft(h[lane], kStateRotation[lane]) + h[(lane + 1) & 3];
            h[lane] = h[lane] * 5 + kStateOffset[lane];
        }
    }

    // Tail lanes are mixed from the highest down; only lanes the tail reaches.
    PaddedTail<16> tail(bytes + 16 * blocks, n & 15);
    // With a 5-byte tail, lanes 1 and 0 are mixed, since 5 is above 4 and 0, and lanes 3 and 2 are
    // left alone.
    for (int lane = 3; lane >= 0; --lane)
        if (tail.count > size_t(4 * lane))
            h[lane] ^= ScrambleLane(Load32(tail.bytes + 4 * lane), lane);

    for (uint32_t& lane : h)
        lane ^= uint32_t(n);
    // Lane 0 collects the sum and hands it back to the others, so every lane depends on all four;
    // this is repeated after the final mix.
    h[0] += h[1] + h[2] + h[3];
    h[1] += h[0];
    h[2] += h[0];
    h[3] += h[0];
    for (uint32_t& lane : h)
        lane = FinalMix(lane);
    h[0] += h[1] + h[2] + h[3];
    h[1] += h[0];
    h[2] += h[0];
    h[3] += h[0];
    std::memcpy(out, h, sizeof(h));
}

void MurmurHash3_x64_128(const void* key, int length, uint32_t seed, void* out)
{
    size_t n = murmur::KeyLength(length);
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    size_t blocks = n / 16;

    uint64_t h1 = seed;
    uint64_t h2 = seed;
    for (size_t b = 0; b < blocks; ++b)
    {
        const uint8_t* block = bytes + 16 * b;
        h1 ^= ScrambleFirst(Load64(block));
        h1 = RotateLeft(h1, 27) + h2;
        h1 = h1 * 5 + 0x52DCE729u;
        h2 ^= ScrambleSecond(Load64(block + 8));
        // Adds the h1 just updated for this block, so the two halves cannot be processed
        // independently.
        h2 = RotateLeft(h2, 31) + h1;
        h2 = h2 * 5 + 0x38495AB5u;
    }

    PaddedTail<16> tail(bytes + 16 * blocks, n & 15);
    // Bytes from the ninth on belong to the second half; a tail of exactly 8 touches only the
    // first.
    if (tail.count > 8)
        h2 ^= ScrambleSecond(Load64(tail.bytes + 8));
    if (tail.count > 0)
        h1 ^= ScrambleFirst(Load64(tail.bytes));

    h1 ^= uint64_t(n);
    h2 ^= uint64_t(n);
    h1 += h2;
    h2 += h1;
    h1 = FinalMix(h1);
    h2 = FinalMix(h2);
    h1 += h2;
    h2 += h1;
    uint64_t result[2] = {h1, h2};
    std::memcpy(out, result, sizeof(result));
}
