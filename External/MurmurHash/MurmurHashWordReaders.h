#pragma once
// Word sources shared by the MurmurHash variants. Every variant reads its key
// as little-endian words; the readers differ only in how they touch memory,
// so the published "aligned" and "neutral" forms give the same results as the
// plain ones on any alignment and byte order.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace murmur
{
    inline uint32_t FromLittleEndian(uint32_t value)
    {
        if constexpr (std::endian::native == std::endian::big)
            return __builtin_bswap32(value);
        return value;
    }

    inline uint64_t FromLittleEndian(uint64_t value)
    {
        if constexpr (std::endian::native == std::endian::big)
            return __builtin_bswap64(value);
        return value;
    }

    inline uint32_t Load32(const uint8_t* bytes)
    {
        uint32_t value;
        std::memcpy(&value, bytes, sizeof(value));
        return FromLittleEndian(value);
    }

    inline uint64_t Load64(const uint8_t* bytes)
    {
        uint64_t value;
        std::memcpy(&value, bytes, sizeof(value));
        return FromLittleEndian(value);
    }

    // Up to 8 bytes packed little-endian into the low bits; the rest stays 0.
    inline uint64_t LoadPartial(const uint8_t* bytes, size_t count)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= uint64_t(bytes[i]) << (8 * i);
        return value;
    }

    inline uint32_t RotateLeft(uint32_t value, int bits) { return std::rotl(value, bits); }
    inline uint64_t RotateLeft(uint64_t value, int bits) { return std::rotl(value, bits); }

    // Negative lengths are treated as an empty key rather than read past.
    inline size_t KeyLength(int length) { return length > 0 ? size_t(length) : 0; }

    // Whole 32-bit words in order, then the final length % 4 bytes.
    class UnalignedWordReader
    {
    public:
        UnalignedWordReader(const void* key, size_t length) : m_Key(static_cast<const uint8_t*>(key)), m_End(m_Key + length) {}
        bool HasWord() const { return m_End - m_Key >= 4; }
        uint32_t NextWord()
        {
            uint32_t word = Load32(m_Key);
            m_Key += 4;
            return word;
        }
        uint32_t Tail() const { return uint32_t(LoadPartial(m_Key, size_t(m_End - m_Key))); }

    private:
        const uint8_t* m_Key;
        const uint8_t* m_End;
    };

    // Assembles every word from single bytes: no multi-byte load at all.
    class BytewiseWordReader
    {
    public:
        BytewiseWordReader(const void* key, size_t length) : m_Key(static_cast<const uint8_t*>(key)), m_End(m_Key + length) {}
        bool HasWord() const { return m_End - m_Key >= 4; }
        uint32_t NextWord()
        {
            uint32_t word = uint32_t(m_Key[0]) | uint32_t(m_Key[1]) << 8 | uint32_t(m_Key[2]) << 16 | uint32_t(m_Key[3]) << 24;
            m_Key += 4;
            return word;
        }
        uint32_t Tail() const { return uint32_t(LoadPartial(m_Key, size_t(m_End - m_Key))); }

    private:
        const uint8_t* m_Key;
        const uint8_t* m_End;
    };

    // Loads only from 4-byte aligned addresses. For a misaligned key, each
    // word is the carried top bytes of the previous aligned load joined with
    // the low bytes of the next one; nothing outside the key is touched.
    class AlignedWordReader
    {
    public:
        AlignedWordReader(const void* key, size_t length)
            : m_Key(static_cast<const uint8_t*>(key)), m_Length(length), m_Offset(0),
              m_Lead((4 - (reinterpret_cast<uintptr_t>(key) & 3)) & 3), m_Carry(0)
        {
            m_Carry = uint32_t(LoadPartial(m_Key, m_Lead < length ? m_Lead : length));
        }
        bool HasWord() const { return m_Length - m_Offset >= 4; }
        uint32_t NextWord()
        {
            uint32_t word;
            if (m_Lead == 0)
                word = LoadAligned(m_Key + m_Offset);
            else if (m_Offset + m_Lead + 4 <= m_Length)
            {
                uint32_t aligned = LoadAligned(m_Key + m_Offset + m_Lead);
                word = m_Carry | (aligned << (8 * m_Lead));
                m_Carry = aligned >> (32 - 8 * m_Lead);
            }
            else
                word = uint32_t(LoadPartial(m_Key + m_Offset, 4));
            m_Offset += 4;
            return word;
        }
        uint32_t Tail() const { return uint32_t(LoadPartial(m_Key + m_Offset, m_Length - m_Offset)); }

    private:
        static uint32_t LoadAligned(const uint8_t* bytes)
        {
            return Load32(static_cast<const uint8_t*>(__builtin_assume_aligned(bytes, 4)));
        }

        const uint8_t* m_Key;
        size_t m_Length;
        size_t m_Offset;
        size_t m_Lead;
        uint32_t m_Carry;
    };
}
