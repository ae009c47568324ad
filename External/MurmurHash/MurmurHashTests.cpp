/*
 * Checks the MurmurHash variants through one common function shape, so a single table can drive
 * them all. The As32 and As64 adapters turn hashes that return a value into ones that write to a
 * buffer, and VerificationCode folds 256 such results into one number to compare with the table.
 * The remaining tests call the hashes directly for fixed values, key alignment, chained seeds and
 * negative lengths.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/MurmurHash/MurmurHash1.h"
#include "External/MurmurHash/MurmurHash2.h"
#include "External/MurmurHash/MurmurHash3.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // The shape every variant is checked through: key, length, 32-bit seed, result bytes.
    typedef void (*HashFunction)(const void* key, int length, uint32_t seed, void* out);

    // The hash is a template argument, so each instantiation is a plain function whose address
    // fits HashFunction. The copy goes through memcpy because out is a byte pointer with no
    // promised alignment.
    template<uint32_t (*Hash)(const void*, int, uint32_t)>
    void As32(const void* key, int length, uint32_t seed, void* out)
    {
        uint32_t h = Hash(key, length, seed);
        std::memcpy(out, &h, sizeof(h));
    }

    // As As32, but the 32-bit seed widens to 64 bits with zeros on top and eight bytes are
    // written.
    template<uint64_t (*Hash)(const void*, int, uint64_t)>
    void As64(const void* key, int length, uint32_t seed, void* out)
    {
        uint64_t h = Hash(key, length, seed);
        std::memcpy(out, &h, sizeof(h));
    }

    // The SMHasher verification code: hash the keys {}, {0}, {0, 1}, ...
    // {0..254} with seeds 256 - length, hash the concatenated results with
    // seed 0, and read the first four bytes little-endian.
    uint32_t VerificationCode(HashFunction hash, int bits)
    {
        const int bytes = bits / 8;
        // One result slot per key length: 4 * 256 = 1024 bytes for a 32-bit hash, 4096 for a
        // 128-bit one.
        std::vector<uint8_t> key(256), results(bytes * 256), final(bytes);
        for (int i = 0; i < 256; ++i)
        {
            key[i] = uint8_t(i);
            // The length passed is i, so the byte just stored is not hashed until the next round.
            // The last round hashes {0..254} with seed 1.
            hash(key.data(), i, uint32_t(256 - i), &results[i * bytes]);
        }
        hash(results.data(), bytes * 256, 0, final.data());
        return uint32_t(final[0]) | uint32_t(final[1]) << 8 | uint32_t(final[2]) << 16 | uint32_t(final[3]) << 24;
    }

    struct Variant
    {
        const char* name;
        HashFunction hash;
        int bits;
        uint32_t verification;
    };

    // The aligned and neutral forms must give their base form's results.
    const Variant kVariants[] = {
        {"MurmurHash1", As32<MurmurHash1>, 32, 0x9EA7D056u},
        {"MurmurHash1Aligned", As32<MurmurHash1Aligned>, 32, 0x9EA7D056u},
        {"MurmurHash2", As32<MurmurHash2>, 32, 0x27864C1Eu},
        {"MurmurHashNeutral2", As32<MurmurHashNeutral2>, 32, 0x27864C1Eu},
        {"MurmurHashAligned2", As32<MurmurHashAligned2>, 32, 0x27864C1Eu},
        {"MurmurHash2A", As32<MurmurHash2A>, 32, 0x7FBD4396u},
        {"MurmurHash64A", As64<MurmurHash64A>, 64, 0x1F0D3804u},
        {"MurmurHash64B", As64<MurmurHash64B>, 64, 0xDD537C05u},
        {"MurmurHash3_x86_32", MurmurHash3_x86_32, 32, 0xB0F57EE3u},
        {"MurmurHash3_x86_128", MurmurHash3_x86_128, 128, 0xB3ECE62Au},
        {"MurmurHash3_x64_128", MurmurHash3_x64_128, 128, 0x6384BA69u},
    };

    uint32_t Murmur3_32(const char* text, uint32_t seed)
    {
        uint32_t h;
        MurmurHash3_x86_32(text, int(std::strlen(text)), seed, &h);
        return h;
    }
}

SUITE(MurmurHashTests)
{
    TEST(EveryVariant_GivesItsSMHasherVerificationCode)
    {
        std::string mismatches;
        for (const Variant& v : kVariants)
        {
            uint32_t code = VerificationCode(v.hash, v.bits);
            // Mismatches are gathered rather than checked one by one, so one failure message lists
            // each variant that is off along with the code it gave.
            if (code != v.verification)
                mismatches += Format("%s gives 0x%08X; ", v.name, code);
        }
        CHECK_EQUAL("", mismatches);
    }

    TEST(MurmurHash3_x86_32_KnownValues)
    {
        struct Case { const char* text; uint32_t seed; uint32_t expected; };
        // An empty key leaves just the seed to be mixed, and the final mix maps 0 to 0, hence the
        // zero in the first case.
        const Case cases[] = {
            {"", 0, 0u}, {"", 1, 0x514E28B7u}, {"foo", 0, 0xF6A5C420u}, {"hello", 0, 0x248BFA47u},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, Murmur3_32(c.text, c.seed));
    }

    // The verification codes only see keys at the vector's own alignment;
    // the aligned readers change their path with the key's address. Each key
    // ends where its heap block ends, so a read past it is caught.
    TEST(AlignedForms_MatchPlainForms_AtEveryOffsetAndLength)
    {
        // Four consecutive offsets reach each remainder of the address modulo 4.
        for (int offset = 0; offset < 4; ++offset)
            for (int length = 0; length <= 72; ++length)
            {
                std::vector<uint8_t> block(size_t(offset + length));
                // The factor 37 is odd, so no byte value repeats within a block of at most 75
                // bytes and a swapped or skipped byte changes the key.
                for (size_t i = 0; i < block.size(); ++i)
                    block[i] = uint8_t(i * 37 + 11);
                const uint8_t* key = block.data() + offset;
                CHECK_EQUAL(MurmurHash1(key, length, 0x1234u), MurmurHash1Aligned(key, length, 0x1234u));
                CHECK_EQUAL(MurmurHash2(key, length, 0x1234u), MurmurHashAligned2(key, length, 0x1234u));
                CHECK_EQUAL(MurmurHash2(key, length, 0x1234u), MurmurHashNeutral2(key, length, 0x1234u));
            }
    }

    TEST(MurmurHash2A_ChainedBlocks_DifferFromJoinedBlocks)
    {
        const char joined[] = "first blocksecond block";
        const uint32_t seed = 0x9747B28Cu;
        // "first block" is 11 characters and "second block" 12, so joined + 11 starts the second.
        // The first block's hash becomes the second one's seed.
        uint32_t chained = MurmurHash2A(joined + 11, 12, MurmurHash2A(joined, 11, seed));
        CHECK(chained != MurmurHash2A(joined, 23, seed));
        // The block order matters too.
        CHECK(chained != MurmurHash2A(joined, 11, MurmurHash2A(joined + 11, 12, seed)));
    }

    TEST(NegativeLength_HashesLikeEmptyKey)
    {
        const char key[] = "abc";
        CHECK_EQUAL(MurmurHash2(key, 0, 7u), MurmurHash2(key, -5, 7u));
        CHECK_EQUAL(MurmurHash64A(key, 0, 7u), MurmurHash64A(key, -1, 7u));
        // Murmur3_32 takes its length from strlen and can't pass a negative one, so the lambda
        // calls the hash directly with a buffer of its own.
        CHECK_EQUAL(Murmur3_32("", 7u), [&] { uint32_t h; MurmurHash3_x86_32(key, -3, 7u, &h); return h; }());
    }
}
