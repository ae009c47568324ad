/*
 * Computes a 128-bit hash in one call or from a stream of pieces, with the same result for both.
 * Messages under 192 bytes take a cheaper path with four state words; longer ones run through
 * twelve words in 96-byte blocks and end with a padded block. The streaming form therefore holds
 * back its input until the length rules out the short path. Init must come before Update, and
 * Final reads the state without changing it.
 */
#include "Runtime/Utilities/SpookyV2.h"
#include <bit>
#include <cstring>

namespace
{
    // Chosen by the algorithm's author: odd, with irregular bits.
    const uint64_t kConstant = 0xDEADBEEFDEADBEEFull;

    // Copying through memcpy allows any alignment. The swap on big-endian machines keeps the hash
    // values the same on every platform.
    inline uint64_t LoadWord(const uint8_t* bytes)
    {
        uint64_t value;
        std::memcpy(&value, bytes, sizeof(value));
        if constexpr (std::endian::native == std::endian::big)
            value = __builtin_bswap64(value);
        return value;
    }

    // Takes at most 8 bytes, since a larger count would shift by 64 or more. Bytes 0x01, 0x02 give
    // 0x0201, and a count of 0 gives 0 without reading.
    inline uint64_t LoadPartial(const uint8_t* bytes, size_t count)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= uint64_t(bytes[i]) << (8 * i);
        return value;
    }

    // Entry i belongs to step i of its loop. These values are part of the hash's definition:
    // changing one changes the results and invalidates stored hashes.
    const int kMixRotation[12] = {11, 32, 43, 31, 17, 28, 39, 57, 55, 54, 22, 46};
    const int kEndRotation[12] = {44, 15, 34, 21, 38, 33, 10, 13, 38, 53, 42, 54};
    const int kShortMixRotation[12] = {50, 52, 30, 41, 54, 48, 38, 37, 62, 34, 5, 36};
    const int kShortEndRotation[11] = {15, 52, 26, 51, 28, 9, 47, 54, 32, 25, 63};

    // Mixes one 96-byte block into the twelve state words.
    inline void Mix(const uint8_t* block, uint64_t* s)
    {
#pragma GCC unroll 12
        // Each step reads words that earlier steps have changed, so the steps can't be reordered.
        // The indices wrap around: step 11 changes words 1, 10, 11 and 0.
        for (int i = 0; i < 12; ++i)
        {
            s[i] += LoadWord(block + 8 * i);
            s[(i + 2) % 12] ^= s[(i + 10) % 12];
            s[(i + 11) % 12] ^= s[i];
            s[i] = std::rotl(s[i], kMixRotation[i]);
            s[(i + 11) % 12] += s[(i + 1) % 12];
        }
    }

    inline void EndPartial(uint64_t* h)
    {
#pragma GCC unroll 12
        for (int i = 0; i < 12; ++i)
        {
            h[(i + 11) % 12] += h[(i + 1) % 12];
            h[(i + 2) % 12] ^= h[(i + 11) % 12];
            h[(i + 1) % 12] = std::rotl(h[(i + 1) % 12], kEndRotation[i]);
        }
    }

    // Adds the final (padded) block and mixes until every input bit reaches
    // every result bit.
    inline void End(const uint8_t* block, uint64_t* h)
    {
        for (int i = 0; i < 12; ++i)
            h[i] += LoadWord(block + 8 * i);
        EndPartial(h);
        EndPartial(h);
        EndPartial(h);
    }

    // The updated word goes 2, 3, 0, 1 and round again, three times in all. It begins with words 2
    // and 3, to which the caller has just added input.
    inline void ShortMix(uint64_t* h)
    {
#pragma GCC unroll 12
        for (int j = 0; j < 12; ++j)
        {
            int a = (2 + j) % 4;
            h[a] = std::rotl(h[a], kShortMixRotation[j]);
            h[a] += h[(a + 1) % 4];
            h[(a + 2) % 4] ^= h[a];
        }
    }

    // The eleventh step works on words 0 and 1, the two that are returned.
    inline void ShortEnd(uint64_t* h)
    {
#pragma GCC unroll 11
        for (int j = 0; j < 11; ++j)
        {
            int a = (2 + j) % 4;
            int b = (a + 1) % 4;
            h[b] ^= h[a];
            h[a] = std::rotl(h[a], kShortEndRotation[j]);
            h[b] += h[a];
        }
    }

    void SeedState(uint64_t seed1, uint64_t seed2, uint64_t* s)
    {
        for (size_t i = 0; i < SpookyHash::kStateWords; i += 3)
        {
            s[i] = seed1;
            s[i + 1] = seed2;
            s[i + 2] = kConstant;
        }
    }

    // The final block: the leftover bytes, zeros, and the leftover count in
    // the block's last byte.
    void EndWithRemainder(const uint8_t* rest, size_t count, uint64_t* h)
    {
        // The count is at most 95, so the last byte is free to hold it. A 200-byte message leaves
        // 8 bytes after two blocks: they fill bytes 0 to 7, and byte 95 becomes 8. The count tells
        // trailing zeros in the message from padding.
        uint8_t block[SpookyHash::kBlockSize] = {};
        std::memcpy(block, rest, count);
        block[SpookyHash::kBlockSize - 1] = uint8_t(count);
        End(block, h);
    }
}

void SpookyHash::Short(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    uint64_t h[4] = {*hash1, *hash2, kConstant, kConstant};
    size_t remainder = length % 32;

    // For 60 bytes, one 32-byte round leaves 28; the 16-byte step takes that to 12, of which 8 go
    // into word 2 and 4 into word 3. Below 16 bytes the remainder is already the whole length.
    if (length > 15)
    {
        const uint8_t* end = bytes + (length / 32) * 32;
        for (; bytes < end; bytes += 32)
        {
            h[2] += LoadWord(bytes);
            h[3] += LoadWord(bytes + 8);
            ShortMix(h);
            h[0] += LoadWord(bytes + 16);
            h[1] += LoadWord(bytes + 24);
        }
        if (remainder >= 16)
        {
            h[2] += LoadWord(bytes);
            h[3] += LoadWord(bytes + 8);
            ShortMix(h);
            bytes += 16;
            remainder -= 16;
        }
    }

    // The last 0 to 15 bytes go into the two low words, the length into the
    // top byte of the last one.
    h[3] += uint64_t(length) << 56;
    if (remainder == 0)
    {
        h[2] += kConstant;
        h[3] += kConstant;
    }
    else
    {
        size_t low = remainder < 8 ? remainder : 8;
        h[2] += LoadPartial(bytes, low);
        // At most 7 bytes arrive here, filling bits 0 to 55, so they don't overlap the length in
        // the top byte.
        h[3] += LoadPartial(bytes + low, remainder - low);
    }
    ShortEnd(h);
    *hash1 = h[0];
    *hash2 = h[1];
}

void SpookyHash::Hash128(const void* message, size_t length, uint64_t* hash1, uint64_t* hash2)
{
    // Must be the same limit as in Update and Final, or streamed and one-shot results would
    // differ.
    if (length < kBufferSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    uint64_t h[kStateWords];
    SeedState(*hash1, *hash2, h);

    size_t whole = (length / kBlockSize) * kBlockSize;
    for (size_t offset = 0; offset < whole; offset += kBlockSize)
        Mix(bytes + offset, h);

    EndWithRemainder(bytes + whole, length - whole, h);
    *hash1 = h[0];
    *hash2 = h[1];
}

uint64_t SpookyHash::Hash64(const void* message, size_t length, uint64_t seed)
{
    uint64_t hash1 = seed;
    uint64_t hash2 = seed;
    Hash128(message, length, &hash1, &hash2);
    return hash1;
}

uint32_t SpookyHash::Hash32(const void* message, size_t length, uint32_t seed)
{
    uint64_t hash1 = seed;
    uint64_t hash2 = seed;
    Hash128(message, length, &hash1, &hash2);
    return uint32_t(hash1);
}

// Sets just the two seeds; Update fills the other state words when the first blocks are mixed. Old
// buffer bytes may stay, as m_Buffered says how many count.
void SpookyHash::Init(uint64_t seed1, uint64_t seed2)
{
    m_Length = 0;
    m_Buffered = 0;
    m_State[0] = seed1;
    m_State[1] = seed2;
}

void SpookyHash::Update(const void* message, size_t length)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(message);
    if (length == 0)
        return;
    // With 100 bytes held, 91 more are only stored, while 92 reach 192 and start the mixing. The
    // stored count thus never exceeds 191 and fits its one byte.
    if (m_Buffered + length < kBufferSize)
    {
        std::memcpy(m_Buffer + m_Buffered, bytes, length);
        m_Buffered = uint8_t(m_Buffered + length);
        m_Length += length;
        return;
    }

    // The state is seeded lazily: a message that never fills the buffer
    // takes the short path, which wants the bare seeds.
    uint64_t h[kStateWords];
    // Asks whether earlier calls have already mixed blocks, so m_Length may be increased only
    // after this test.
    if (m_Length < kBufferSize)
        SeedState(m_State[0], m_State[1], h);
    else
        std::memcpy(h, m_State, sizeof(h));
    m_Length += length;

    if (m_Buffered != 0)
    {
        // Can't exceed length, because the two together reach at least kBufferSize here.
        size_t prefix = kBufferSize - m_Buffered;
        std::memcpy(m_Buffer + m_Buffered, bytes, prefix);
        Mix(m_Buffer, h);
        Mix(m_Buffer + kBlockSize, h);
        bytes += prefix;
        length -= prefix;
    }

    size_t whole = (length / kBlockSize) * kBlockSize;
    for (size_t offset = 0; offset < whole; offset += kBlockSize)
        Mix(bytes + offset, h);

    m_Buffered = uint8_t(length - whole);
    std::memcpy(m_Buffer, bytes + whole, m_Buffered);
    std::memcpy(m_State, h, sizeof(h));
}

void SpookyHash::Final(uint64_t* hash1, uint64_t* hash2) const
{
    // Nothing has been mixed yet, so the buffer holds the entire message and the state still holds
    // the bare seeds.
    if (m_Length < kBufferSize)
    {
        *hash1 = m_State[0];
        *hash2 = m_State[1];
        Short(m_Buffer, m_Length, hash1, hash2);
        return;
    }

    uint64_t h[kStateWords];
    std::memcpy(h, m_State, sizeof(h));
    const uint8_t* rest = m_Buffer;
    size_t count = m_Buffered;
    // Later small updates can leave more than a block waiting. Updates of 250 and 100 bytes hold
    // 58 and then 158; one block is mixed here and 62 bytes remain, just as for 350 bytes at once.
    if (count >= kBlockSize)
    {
        Mix(rest, h);
        rest += kBlockSize;
        count -= kBlockSize;
    }
    EndWithRemainder(rest, count, h);
    *hash1 = h[0];
    *hash2 = h[1];
}
