#pragma once
// The edges of the cells placed in one packing square, kept for the two
// questions the glyph search asks of every placed cell: does a candidate
// overlap one, and how far may a cell slide before it meets one. Edges sit
// in blocks of kBlockSize per side, padded with cells that overlap nothing,
// so that each block is tested whole without branches (the compiler turns
// the fixed-length loops into vector compares).
//
// Every edge lies inside the square (at most 4096), so int sums hold.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace TextRenderingPrivate
{
    class AtlasCellEdges
    {
    public:
        static constexpr size_t kBlockSize = 16;

        void Clear()
        {
            m_Blocks.clear();
            m_Count = 0;
        }

        void Add(int x, int y, int width, int height)
        {
            if (m_Count % kBlockSize == 0)
                m_Blocks.push_back(PaddingBlock());
            Block& block = m_Blocks.back();
            const size_t slot = m_Count % kBlockSize;
            block.left[slot] = x;
            block.top[slot] = y;
            block.right[slot] = x + width;
            block.bottom[slot] = y + height;
            ++m_Count;
        }

        size_t Count() const { return m_Count; }

        // Whether [left, right) x [top, bottom) overlaps a placed cell: each
        // one's start lies strictly before the other's end on both axes (so
        // a cell of no width still blocks what straddles it). Newest blocks
        // first: the search walks where the last cells went.
        bool Overlaps(int left, int top, int right, int bottom) const
        {
            for (auto block = m_Blocks.rbegin(); block != m_Blocks.rend(); ++block)
            {
                int hit = 0;
                for (size_t i = 0; i < kBlockSize; ++i)
                    hit |= int(left < block->right[i]) & int(block->left[i] < right) & int(top < block->bottom[i]) &
                           int(block->top[i] < bottom);
                if (hit != 0)
                    return true;
            }
            return false;
        }

        // Sliding a cell of the given length from place `along` towards 0
        // (left when horizontal, up otherwise), inside the band [across,
        // across + breadth): the largest place below along at which it would
        // overlap a placed cell of the band, or -1 when there is none. A
        // placed cell [u, u + U) blocks every place in [u - length + 1, u + U - 1].
        template<bool kHorizontal>
        int LastBlockedPlace(int along, int across, int length, int breadth) const
        {
            const int lastPlace = along - 1;
            const int acrossEnd = across + breadth;
            int found = -1;
            for (const Block& block : m_Blocks)
            {
                const int* usedStart = kHorizontal ? block.left : block.top;
                const int* usedEnd = kHorizontal ? block.right : block.bottom;
                const int* usedAcross = kHorizontal ? block.top : block.left;
                const int* usedAcrossEnd = kHorizontal ? block.bottom : block.right;
                for (size_t i = 0; i < kBlockSize; ++i)
                {
                    const int blocked = std::min(lastPlace, usedEnd[i] - 1);
                    const bool counts = (across < usedAcrossEnd[i]) & (usedAcross[i] < acrossEnd) & (blocked >= usedStart[i] - length + 1);
                    found = std::max(found, counts ? blocked : -1);
                }
            }
            return found;
        }

    private:
        struct Block
        {
            int left[kBlockSize];
            int top[kBlockSize];
            int right[kBlockSize];
            int bottom[kBlockSize];
        };

        // A padding cell ends before it starts: it overlaps nothing and lies
        // in no band, and its sums stay far from overflow.
        static Block PaddingBlock()
        {
            const int kFar = 1 << 28;
            Block block;
            std::fill(std::begin(block.left), std::end(block.left), kFar);
            std::fill(std::begin(block.top), std::end(block.top), kFar);
            std::fill(std::begin(block.right), std::end(block.right), -kFar);
            std::fill(std::begin(block.bottom), std::end(block.bottom), -kFar);
            return block;
        }

        std::vector<Block> m_Blocks;
        size_t m_Count = 0;
    };
}
