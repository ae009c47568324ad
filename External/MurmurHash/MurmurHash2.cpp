/*
 * Hashes a byte key by multiplying and xoring words into a running state, then shifting and
 * multiplying so that late input also reaches the low bits. Three of the 32-bit functions share
 * Hash2 and differ only in the reader they pass, while MurmurHash2A uses Merge for its words, tail
 * and length. The two 64-bit functions have loops of their own. Readers advance as they are used,
 * so whole words always come before the tail.
 */
#include "External/MurmurHash/MurmurHash2.h"
#include "External/MurmurHash/MurmurHashWordReaders.h"

namespace
{
    const uint32_t kMurmur2Multiplier = 0x5BD1E995u;
    const int kShift = 24;

    // Scrambles a word on its own before it meets the state; the shift brings the top byte down to
    // the lowest one.
    inline uint32_t MixWord(uint32_t k)
    {
        k *= kMurmur2Multiplier;
        k ^= k >> kShift;
        return k * kMurmur2Multiplier;
    }

    template<class Reader>
    uint32_t Hash2(Reader reader, size_t length, uint32_t seed)
    {
        uint32_t h = seed ^ uint32_t(length);
        while (reader.HasWord())
        {
            h *= kMurmur2Multiplier;
            h ^= MixWord(reader.NextWord());
        }
        if ((length & 3) != 0)
        {
            h ^= reader.Tail();
            h *= kMurmur2Multiplier;
        }
        h ^= h >> 13;
        h *= kMurmur2Multiplier;
        h ^= h >> 15;
        return h;
    }

    // One step of the incremental form: h = h * m ^ mix(k).
    inline void Merge(uint32_t& h, uint32_t k)
    {
        h *= kMurmur2Multiplier;
        h ^= MixWord(k);
    }
}

uint32_t MurmurHash2(const void* key, int length, uint32_t seed)
{
    size_t n = murmur::KeyLength(length);
    return Hash2(murmur::UnalignedWordReader(key, n), n, seed);
}

uint32_t MurmurHashNeutral2(const void* key, int length, uint32_t seed)
{
    size_t n = murmur::KeyLength(length);
    return Hash2(murmur::BytewiseWordReader(key, n), n, seed);
}

uint32_t MurmurHashAligned2(const void* key, int length, uint32_t seed)
{
    size_t n = murmur::KeyLength(length);
    return Hash2(murmur::AlignedWordReader(key, n), n, seed);
}

uint32_t MurmurHash2A(const void* key, int length, uint32_t seed)
{
    size_t n = murmur::KeyLength(length);
    murmur::UnalignedWordReader reader(key, n);
    uint32_t h = seed;
    while (reader.HasWord())
        Merge(h, reader.NextWord());
    // Merged even when no bytes are left over, unlike in Hash2, where a length divisible by 4
    // skips the tail.
    Merge(h, reader.Tail());
    Merge(h, uint32_t(n));
    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* key, int length, uint64_t seed)
{
    const uint64_t m = 0xC6A4A7935BD1E995ull;
    const int r = 47;
    size_t n = murmur::KeyLength(length);
    const uint8_t* bytes = static_cast<const uint8_t*>(key);
    // Rounds down to whole 8-byte words: a 21-byte key gives 16 here and leaves 5 bytes for the
    // partial load.
    const uint8_t* wordsEnd = bytes + (n & ~size_t(7));

    uint64_t h = seed ^ (uint64_t(n) * m);
    for (; bytes != wordsEnd; bytes += 8)
    {
        uint64_t k = murmur::Load64(bytes);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    if ((n & 7) != 0)
    {
        h ^= murmur::LoadPartial(bytes, n & 7);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

uint64_t MurmurHash64B(const void* key, int length, uint64_t seed)
{
    size_t n = murmur::KeyLength(length);
    murmur::UnalignedWordReader reader(key, n);
    // The low half of the seed starts the first lane together with the length; the high half
    // starts the second.
    uint32_t h1 = uint32_t(seed) ^ uint32_t(n);
    uint32_t h2 = uint32_t(seed >> 32);

    // Words go to the two lanes alternately, starting with the first.
    size_t words = n / 4;
    for (size_t i = 0; i < words; ++i)
    {
        // A reference, so the mixing writes back to h1 or h2. A 12-byte key sends words 0 and 2 to
        // h1 and word 1 to h2.
        uint32_t& lane = (i & 1) == 0 ? h1 : h2;
        lane *= kMurmur2Multiplier;
        lane ^= MixWord(reader.NextWord());
    }
    if ((n & 3) != 0)
    {
        // The tail goes to the second lane whatever the number of words before it.
        h2 ^= reader.Tail();
        h2 *= kMurmur2Multiplier;
    }

    // Each lane is mixed with the other's latest value, so the order of these steps is part of the
    // result.
    h1 ^= h2 >> 18;
    h1 *= kMurmur2Multiplier;
    h2 ^= h1 >> 22;
    h2 *= kMurmur2Multiplier;
    h1 ^= h2 >> 17;
    h1 *= kMurmur2Multiplier;
    h2 ^= h1 >> 19;
    h2 *= kMurmur2Multiplier;
    return (uint64_t(h1) << 32) | h2;
}
