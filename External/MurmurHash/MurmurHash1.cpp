/*
 * One mixing loop serves both entry points; the reader type alone decides how the key's words are
 * loaded, which is why their results agree. The reader advances as it is used, so the words must
 * be taken before the tail.
 */
#include "External/MurmurHash/MurmurHash1.h"
#include "External/MurmurHash/MurmurHashWordReaders.h"

namespace
{
    const uint32_t kMurmur1Multiplier = 0xC6A4A793u;

    template<class Reader>
    uint32_t Hash(Reader reader, size_t length, uint32_t seed)
    {
        uint32_t h = seed ^ (uint32_t(length) * kMurmur1Multiplier);
        while (reader.HasWord())
        {
            h += reader.NextWord();
            h *= kMurmur1Multiplier;
            h ^= h >> 16;
        }
        // A 6-byte key gives one word and two tail bytes; lengths divisible by 4 skip this round.
        if ((length & 3) != 0)
        {
            h += reader.Tail();
            h *= kMurmur1Multiplier;
            h ^= h >> 16;
        }
        h *= kMurmur1Multiplier;
        h ^= h >> 10;
        h *= kMurmur1Multiplier;
        h ^= h >> 17;
        return h;
    }
}

uint32_t MurmurHash1(const void* key, int length, uint32_t seed)
{
    size_t n = murmur::KeyLength(length);
    return Hash(murmur::UnalignedWordReader(key, n), n, seed);
}

uint32_t MurmurHash1Aligned(const void* key, int length, uint32_t seed)
{
    size_t n = murmur::KeyLength(length);
    return Hash(murmur::AlignedWordReader(key, n), n, seed);
}
