/*
 * Converts hashes to and from their hex text and fills them from raw bytes. Text is handled byte
 * by byte, so a full 32-digit text turns back into the same hash.
 */
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/HexDigits.h"
#include <cstring>

void Hash128::Set(const char* bytes, size_t length)
{
    // Cleared first, so short or null input leaves zeros.
    Reset();
    if (bytes != nullptr)
        std::memcpy(hashData.bytes, bytes, length < 16 ? length : 16);
}

void Hash128::Reset()
{
    hashData.u64[0] = 0;
    hashData.u64[1] = 0;
}

core::string Hash128ToString(const Hash128& hash)
{
    char text[32];
    for (int i = 0; i < 16; ++i)
    {
        text[2 * i] = LowercaseHexDigit(hash.hashData.bytes[i] >> 4);
        // The whole byte is passed, relying on the helper to use only its low four bits.
        text[2 * i + 1] = LowercaseHexDigit(hash.hashData.bytes[i]);
    }
    return core::string(text, 32);
}

core::string Hash128ToString(uint32_t word0, uint32_t word1, uint32_t word2, uint32_t word3)
{
    return Hash128ToString(Hash128(word0, word1, word2, word3));
}

Hash128 StringToHash128(const char* text, size_t length)
{
    Hash128 hash;
    if (text == nullptr)
        return hash;
    // Seven characters give three bytes; 40 give 16.
    size_t count = length <= 32 ? length / 2 : 16;
    for (size_t i = 0; i < count; ++i)
    {
        int high = HexDigitValue(text[2 * i]);
        int low = HexDigitValue(text[2 * i + 1]);
        // "g5" gives 0x05: a bad digit clears only its own half.
        hash.hashData.bytes[i] = uint8_t((high < 0 ? 0 : high) << 4 | (low < 0 ? 0 : low));
    }
    return hash;
}

Hash128 StringToHash128(const core::string& text)
{
    return StringToHash128(text.c_str(), text.size());
}
