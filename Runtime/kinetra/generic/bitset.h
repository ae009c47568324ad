/*
 * Stores N flags in an array of words and offers tests, changes, counting and whole-set operators.
 * The unused high bits of the last word are kept at zero, which any, count and the comparison rely
 * on because they work on whole words. Code that writes whole words therefore has to finish with
 * TrimTail.
 */
#pragma once
// A fixed-size bit set in 32-bit words (the pose masks are 66 bits: three words).
#include <cstddef>
#include <cstdint>

namespace kinetra
{
template<std::size_t N>
class bitset
{
public:
    // Rounds up to whole words: (66 + 31) / 32 = 3.
    static const std::size_t kWordCount = (N + 31) / 32;

    bitset() { reset(); }
    explicit bitset(bool all)
    {
        if (all)
            set();
        else
            reset();
    }

    static constexpr std::size_t size() { return N; }

    // The range check comes first and short-circuits, so a bit past the end reads as false without
    // touching memory.
    bool test(std::size_t bit) const { return bit < N && (m_Words[bit >> 5] >> (bit & 31)) & 1u; }
    // Bits at or past N are ignored.
    bitset& set(std::size_t bit, bool value = true)
    {
        if (bit < N)
        {
            const std::uint32_t mask = 1u << (bit & 31);
            m_Words[bit >> 5] = value ? (m_Words[bit >> 5] | mask) : (m_Words[bit >> 5] & ~mask);
        }
        return *this;
    }
    bitset& reset(std::size_t bit) { return set(bit, false); }
    bitset& set()
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            m_Words[i] = 0xFFFFFFFFu;
        TrimTail();
        return *this;
    }
    bitset& reset()
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            m_Words[i] = 0;
        return *this;
    }
    bool any() const
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            if (m_Words[i] != 0)
                return true;
        return false;
    }
    std::size_t count() const
    {
        std::size_t total = 0;
        for (std::size_t i = 0; i < kWordCount; ++i)
            total += std::size_t(__builtin_popcount(m_Words[i]));
        return total;
    }

    // Unlike test and set by bit, the word accessors do not check the index, which must be below
    // kWordCount.
    std::uint32_t word(std::size_t index) const { return m_Words[index]; }
    void setWord(std::size_t index, std::uint32_t value)
    {
        m_Words[index] = value;
        TrimTail();
    }

    bool operator==(const bitset& other) const
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            if (m_Words[i] != other.m_Words[i])
                return false;
        return true;
    }
    bool operator!=(const bitset& other) const { return !(*this == other); }
    bitset& operator&=(const bitset& other)
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            m_Words[i] &= other.m_Words[i];
        return *this;
    }
    bitset& operator|=(const bitset& other)
    {
        for (std::size_t i = 0; i < kWordCount; ++i)
            m_Words[i] |= other.m_Words[i];
        return *this;
    }

private:
    void TrimTail()
    {
        // For 66 bits the remainder is 2 and the mask is 3. The guard matters when N is a multiple
        // of 32: the mask would be 0 and wipe a full word.
        if (N % 32 != 0)
            m_Words[kWordCount - 1] &= (1u << (N % 32)) - 1u;
    }

    std::uint32_t m_Words[kWordCount];
};
} // namespace kinetra
