#pragma once
// 128-bit content hash, computed with SpookyHash. All zero means "no hash".
#include "Runtime/Core/Containers/String.h"
#include <bit>
#include <cstddef>
#include <cstdint>

// The word views read the bytes in the host's order; serialized data and the
// text form rely on that order being little-endian.
static_assert(std::endian::native == std::endian::little, "Hash128 word views assume a little-endian host");

struct Hash128
{
    union
    {
        uint8_t bytes[16];
        uint32_t u32[4];
        uint64_t u64[2];
    } hashData;

    Hash128() { Reset(); }
    Hash128(uint64_t first, uint64_t second)
    {
        hashData.u64[0] = first;
        hashData.u64[1] = second;
    }
    Hash128(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3)
    {
        hashData.u32[0] = word0;
        hashData.u32[1] = word1;
        hashData.u32[2] = word2;
        hashData.u32[3] = word3;
    }
    // Bytes past length are zero.
    Hash128(const char* bytes, size_t length) { Set(bytes, length); }

    // Copies min(length, 16) bytes to the start; the rest become zero.
    void Set(const char* bytes, size_t length);
    void Reset();
    bool IsValid() const { return hashData.u64[0] != 0 || hashData.u64[1] != 0; }
    uint32_t PackToUInt32() const { return hashData.u32[0] ^ hashData.u32[1] ^ hashData.u32[2] ^ hashData.u32[3]; }

    friend bool operator==(const Hash128& a, const Hash128& b)
    {
        return a.hashData.u64[0] == b.hashData.u64[0] && a.hashData.u64[1] == b.hashData.u64[1];
    }
    // First half, then second half, both unsigned.
    friend bool operator<(const Hash128& a, const Hash128& b)
    {
        if (a.hashData.u64[0] != b.hashData.u64[0])
            return a.hashData.u64[0] < b.hashData.u64[0];
        return a.hashData.u64[1] < b.hashData.u64[1];
    }
};
static_assert(sizeof(Hash128) == 16, "Hash128 is serialized as 16 bytes");

// 32 lowercase hex digits, bytes 0 to 15 in order, high nibble first.
core::string Hash128ToString(const Hash128& hash);
// The text of the hash made of these four words (the script API's form).
core::string Hash128ToString(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3);

// Reads byte pairs of hex digits (either case) into bytes 0 up; a character
// that is no hex digit counts as 0, an odd last character and anything past
// 32 characters are ignored, bytes not reached stay zero.
Hash128 StringToHash128(const char* text, size_t length);
Hash128 StringToHash128(const core::string& text);
