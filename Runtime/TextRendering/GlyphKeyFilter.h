#pragma once
// A bit per hashed glyph key of the sorted glyph table: a clear bit means
// the key is not in the table, so the search is skipped. Text asks mostly
// for glyphs not cached yet, and those lookups then cost a hash.
#include <algorithm>
#include <cstdint>
#include <iterator>

namespace TextRenderingPrivate
{
    class GlyphKeyFilter
    {
    public:
        void Clear() { std::fill(std::begin(m_Bits), std::end(m_Bits), 0); }
        void Add(unsigned int index, int size, unsigned int style)
        {
            const unsigned bit = Bit(index, size, style);
            m_Bits[bit / 64] |= std::uint64_t(1) << (bit % 64);
        }
        // False only for a key never added since the last Clear.
        bool MayHold(unsigned int index, int size, unsigned int style) const
        {
            const unsigned bit = Bit(index, size, style);
            return (m_Bits[bit / 64] >> (bit % 64) & 1) != 0;
        }

    private:
        static constexpr unsigned kBits = 4096;
        static unsigned Bit(unsigned int index, int size, unsigned int style)
        {
            const std::uint32_t mixed = (index * 0x9E3779B1u) ^ (std::uint32_t(size) * 0x85EBCA77u) ^
                                        (style * 0xC2B2AE3Du);
            return (mixed ^ (mixed >> 15)) % kBits;
        }
        std::uint64_t m_Bits[kBits / 64] = {};
    };
}
