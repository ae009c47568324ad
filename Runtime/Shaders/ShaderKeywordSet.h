#pragma once
// A set of shader keyword indices (0..127) as four 32-bit words. Keyword i is
// bit i % 32 of word i / 32; the all-zero set means no keywords.
#include <bit>
#include <cstdint>

class ShaderKeywordSet
{
public:
    enum { kWordCount = 4, kBitCount = kWordCount * 32 };

    ShaderKeywordSet() { Reset(); }

    // Indices outside 0..127 are ignored, so a bad index never writes past the set.
    void Enable(int index)
    {
        if (IsValidIndex(index))
            m_Bits[index >> 5] |= Mask(index);
    }
    void Disable(int index)
    {
        if (IsValidIndex(index))
            m_Bits[index >> 5] &= ~Mask(index);
    }
    bool IsEnabled(int index) const { return IsValidIndex(index) && (m_Bits[index >> 5] & Mask(index)) != 0; }

    void Reset()
    {
        for (uint32_t& word : m_Bits)
            word = 0;
    }
    bool IsEmpty() const { return (m_Bits[0] | m_Bits[1] | m_Bits[2] | m_Bits[3]) == 0; }
    int CountEnabled() const
    {
        return std::popcount(m_Bits[0]) + std::popcount(m_Bits[1]) + std::popcount(m_Bits[2]) + std::popcount(m_Bits[3]);
    }

    uint32_t GetWord(int word) const { return m_Bits[word]; }

    bool operator==(const ShaderKeywordSet& other) const
    {
        return m_Bits[0] == other.m_Bits[0] && m_Bits[1] == other.m_Bits[1] && m_Bits[2] == other.m_Bits[2] &&
               m_Bits[3] == other.m_Bits[3];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

private:
    static bool IsValidIndex(int index) { return index >= 0 && index < kBitCount; }
    static uint32_t Mask(int index) { return 1u << (index & 31); }

    uint32_t m_Bits[kWordCount];
};

static_assert(sizeof(ShaderKeywordSet) == 16, "keyword sets are hashed and copied as four words");
