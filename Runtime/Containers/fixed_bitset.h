#pragma once
// A bit set of a fixed number of bits held in exactly ceil(Bits / bits per
// word) unsigned words and nothing else, so arrays of it pack tightly.
// Bit i is bit i mod W of word i / W. Bits past Bits in the last word stay
// clear, so they never affect ordering, equality or any().
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <type_traits>

template<size_t Bits, typename Word = unsigned int>
class fixed_bitset
{
    static_assert(std::is_unsigned_v<Word>, "words are unsigned");
    static_assert(Bits > 0, "a bit set holds at least one bit");

public:
    static constexpr size_t kBitsPerWord = std::numeric_limits<Word>::digits;
    static constexpr size_t kWordCount = (Bits + kBitsPerWord - 1) / kBitsPerWord;

    constexpr fixed_bitset() : m_Words{} {}
    // Words from index 0 up; missing words are 0, extra ones ignored.
    constexpr fixed_bitset(std::initializer_list<Word> words) : m_Words{}
    {
        size_t i = 0;
        for (Word w : words)
        {
            if (i == kWordCount)
                break;
            m_Words[i++] = w;
        }
        clear_unused_bits();
    }

    static constexpr size_t size() { return Bits; }
    static constexpr size_t word_count() { return kWordCount; }

    constexpr Word word(size_t index) const { return m_Words[index]; }
    constexpr void set_word(size_t index, Word value)
    {
        m_Words[index] = value;
        clear_unused_bits();
    }

    // Bits outside the set read false and ignore writes.
    constexpr bool test(size_t bit) const
    {
        return bit < Bits && ((m_Words[bit / kBitsPerWord] >> (bit % kBitsPerWord)) & Word(1)) != 0;
    }
    constexpr void set(size_t bit, bool value = true)
    {
        if (bit >= Bits)
            return;
        Word mask = Word(Word(1) << (bit % kBitsPerWord));
        if (value)
            m_Words[bit / kBitsPerWord] |= mask;
        else
            m_Words[bit / kBitsPerWord] &= Word(~mask);
    }
    constexpr void reset(size_t bit) { set(bit, false); }
    constexpr void reset()
    {
        for (Word& w : m_Words)
            w = 0;
    }

    constexpr bool any() const
    {
        for (Word w : m_Words)
            if (w != 0)
                return true;
        return false;
    }
    constexpr bool none() const { return !any(); }

    constexpr fixed_bitset& operator|=(const fixed_bitset& other)
    {
        for (size_t i = 0; i < kWordCount; ++i)
            m_Words[i] |= other.m_Words[i];
        return *this;
    }
    constexpr fixed_bitset& operator&=(const fixed_bitset& other)
    {
        for (size_t i = 0; i < kWordCount; ++i)
            m_Words[i] &= other.m_Words[i];
        return *this;
    }
    constexpr fixed_bitset& operator^=(const fixed_bitset& other)
    {
        for (size_t i = 0; i < kWordCount; ++i)
            m_Words[i] ^= other.m_Words[i];
        return *this;
    }
    friend constexpr fixed_bitset operator|(fixed_bitset a, const fixed_bitset& b) { return a |= b; }
    friend constexpr fixed_bitset operator&(fixed_bitset a, const fixed_bitset& b) { return a &= b; }
    friend constexpr fixed_bitset operator^(fixed_bitset a, const fixed_bitset& b) { return a ^= b; }

    friend constexpr bool operator==(const fixed_bitset& a, const fixed_bitset& b)
    {
        for (size_t i = 0; i < kWordCount; ++i)
            if (a.m_Words[i] != b.m_Words[i])
                return false;
        return true;
    }
    friend constexpr bool operator!=(const fixed_bitset& a, const fixed_bitset& b) { return !(a == b); }

    // Orders like the unsigned number whose most significant digit is the
    // highest word.
    friend constexpr bool operator<(const fixed_bitset& a, const fixed_bitset& b)
    {
        for (size_t i = kWordCount; i-- > 0;)
            if (a.m_Words[i] != b.m_Words[i])
                return a.m_Words[i] < b.m_Words[i];
        return false;
    }

private:
    constexpr void clear_unused_bits()
    {
        constexpr size_t used = Bits % kBitsPerWord;
        if constexpr (used != 0)
            m_Words[kWordCount - 1] &= Word((Word(1) << used) - 1);
    }

    Word m_Words[kWordCount];
};
