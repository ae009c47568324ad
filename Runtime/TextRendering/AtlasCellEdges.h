#pragma once
// The edges of the cells placed in one packing square, kept for the two
// questions the glyph search asks of every placed cell: does a candidate
// overlap one, and how far may a cell slide before it meets one. Edges sit
// in blocks of kBlockSize per side, padded with cells that overlap nothing,
// so that each block is tested whole without branches (the compiler turns
// the fixed-length loops into vector compares).
//
// Each block also keeps the box around its cells: a block whose box cannot
// meet the question is passed over without reading its edges, and cells
// placed one after another lie close together, so most blocks are.
//
// Every edge lies inside the square (at most 4096), so int sums hold and an
// edge fits 16 bits: eight of them are compared at once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TextRenderingPrivate
{
    class AtlasCellEdges
    {
    public:
        static constexpr size_t kBlockSize = 16;

        void Clear()
        {
            m_Blocks.clear();
            m_Bounds.clear();
            m_Count = 0;
        }

        // Inline where a glyph is placed; a new block, once in sixteen
        // cells, is made out of line.
        [[gnu::always_inline]] void Add(int x, int y, int width, int height)
        {
            if (m_Count % kBlockSize == 0)
                StartBlock();
            Block& block = m_Blocks.back();
            const size_t slot = m_Count % kBlockSize;
            block.left[slot] = ToEdge(x);
            block.top[slot] = ToEdge(y);
            block.right[slot] = ToEdge(x + width);
            block.bottom[slot] = ToEdge(y + height);
            Bounds& bounds = m_Bounds.back();
            bounds.left = std::min(bounds.left, x);
            bounds.top = std::min(bounds.top, y);
            bounds.right = std::max(bounds.right, x + width);
            bounds.bottom = std::max(bounds.bottom, y + height);
            ++m_Count;
        }

        size_t Count() const { return m_Count; }

        // Whether [left, right) x [top, bottom) overlaps a placed cell: each
        // one's start lies strictly before the other's end on both axes (so
        // a cell of no width still blocks what straddles it). Newest blocks
        // first: the search walks where the last cells went.
        bool Overlaps(int left, int top, int right, int bottom) const
        {
            const Question question = MakeQuestion(left, top, right, bottom);
            for (size_t at = m_Blocks.size(); at-- > 0;)
            {
                // No cell starts before the box's start or ends after its end.
                const Bounds& bounds = m_Bounds[at];
                if (!(left < bounds.right && bounds.left < right && top < bounds.bottom && bounds.top < bottom))
                    continue;
                if (BlockOverlaps(m_Blocks[at], question))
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
            // Nothing at or past 0 to find.
            if (lastPlace < 0)
                return -1;
            const int acrossEnd = across + breadth;
            const Lanes lastLanes = Broadcast(lastPlace), acrossLanes = Broadcast(across),
                        acrossEndLanes = Broadcast(acrossEnd);
            const Lanes lengthLanes = Broadcast(length);
            int found = -1;
            // Newest first: the nearest cells went last, and a block whose
            // cells cannot block beyond what is found already is passed over.
            for (size_t at = m_Blocks.size(); at-- > 0;)
            {
                const Bounds& bounds = m_Bounds[at];
                const int boundsAcross = kHorizontal ? bounds.top : bounds.left;
                const int boundsAcrossEnd = kHorizontal ? bounds.bottom : bounds.right;
                const int boundsStart = kHorizontal ? bounds.left : bounds.top;
                const int boundsEnd = kHorizontal ? bounds.right : bounds.bottom;
                if (!(across < boundsAcrossEnd && boundsAcross < acrossEnd) ||
                    std::min(lastPlace, boundsEnd - 1) <= found || boundsStart - length + 1 > lastPlace)
                    continue;
                const Block& block = m_Blocks[at];
                const Edge* usedStart = kHorizontal ? block.left : block.top;
                const Edge* usedEnd = kHorizontal ? block.right : block.bottom;
                const Edge* usedAcross = kHorizontal ? block.top : block.left;
                const Edge* usedAcrossEnd = kHorizontal ? block.bottom : block.right;
                Lanes best = Broadcast(-1);
                for (size_t i = 0; i < kBlockSize; i += kLanes)
                {
                    const Lanes end = LoadLanes(usedEnd + i) - 1;
                    const Lanes blocked = lastLanes < end ? lastLanes : end;
                    const Lanes counts = (acrossLanes < LoadLanes(usedAcrossEnd + i)) &
                                         (LoadLanes(usedAcross + i) < acrossEndLanes) &
                                         (blocked >= LoadLanes(usedStart + i) - lengthLanes + 1);
                    const Lanes candidate = counts ? blocked : Broadcast(-1);
                    best = best < candidate ? candidate : best;
                }
                found = std::max(found, LargestLane(best));
            }
            return found;
        }

    private:
        [[gnu::noinline]] void StartBlock()
        {
            m_Blocks.push_back(PaddingBlock());
            m_Bounds.push_back(Bounds());
        }

        typedef std::int16_t Edge;
        struct alignas(16) Block
        {
            Edge left[kBlockSize];
            Edge top[kBlockSize];
            Edge right[kBlockSize];
            Edge bottom[kBlockSize];
        };

        // Beyond any edge, and far from overflow in sums: a padding cell
        // ends before it starts, and an empty box is turned inside out, so
        // neither meets anything or lies in any band.
        static constexpr int kFarBound = 1 << 28;
        // The same for the 16-bit edges of padding cells. A question's
        // values are held nearer than that, on the same side of every edge,
        // which keeps every answer, and the lanes' sums stay in 16 bits.
        static constexpr Edge kFarEdge = 0x3800;
        static constexpr int kNearEdge = 0x3000;

        static Edge ToEdge(int value) { return Edge(std::clamp(value, -kNearEdge, kNearEdge)); }

        static Block PaddingBlock()
        {
            Block block;
            std::fill(std::begin(block.left), std::end(block.left), kFarEdge);
            std::fill(std::begin(block.top), std::end(block.top), kFarEdge);
            std::fill(std::begin(block.right), std::end(block.right), Edge(-kFarEdge));
            std::fill(std::begin(block.bottom), std::end(block.bottom), Edge(-kFarEdge));
            return block;
        }

        // Eight lanes at a time, written out: the compiler's own loop tested
        // one cell after another.
        typedef Edge Lanes __attribute__((vector_size(16)));
        static constexpr size_t kLanes = sizeof(Lanes) / sizeof(Edge);
        static_assert(kBlockSize == 2 * kLanes);

        static Lanes LoadLanes(const Edge* from)
        {
            Lanes lanes;
            std::memcpy(&lanes, from, sizeof(lanes));
            return lanes;
        }

        static Lanes Broadcast(int value)
        {
            const Edge edge = ToEdge(value);
            return Lanes{edge, edge, edge, edge, edge, edge, edge, edge};
        }

        static int LargestLane(Lanes lanes)
        {
#if defined(__SSE2__)
            // Halves folded onto each other: three steps instead of eight.
            __m128i folded = __m128i(lanes);
            folded = _mm_max_epi16(folded, _mm_shuffle_epi32(folded, 0x4E));
            folded = _mm_max_epi16(folded, _mm_shuffle_epi32(folded, 0xB1));
            folded = _mm_max_epi16(folded, _mm_shufflelo_epi16(folded, 0xB1));
            return int(Edge(_mm_cvtsi128_si32(folded)));
#else
            int largest = lanes[0];
            for (size_t lane = 1; lane < kLanes; ++lane)
                largest = std::max(largest, int(lanes[lane]));
            return largest;
#endif
        }

        // An overlap question's edges in every lane.
        struct Question
        {
            Lanes left;
            Lanes top;
            Lanes right;
            Lanes bottom;
        };

        // The four edges clamped and spread together: asked before every
        // search, where four clamps and spreads one by one cost as much as a
        // block's test.
        static Question MakeQuestion(int left, int top, int right, int bottom)
        {
#if defined(__SSE2__)
            // Saturating to 16 bits first keeps the clamp's answer, whose
            // bounds lie inside 16 bits.
            __m128i edges = _mm_setr_epi32(left, top, right, bottom);
            edges = _mm_packs_epi32(edges, edges);
            edges = _mm_min_epi16(_mm_max_epi16(edges, _mm_set1_epi16(Edge(-kNearEdge))),
                                  _mm_set1_epi16(Edge(kNearEdge)));
            const __m128i pairs = _mm_unpacklo_epi16(edges, edges);
            return Question{Lanes(_mm_shuffle_epi32(pairs, 0x00)), Lanes(_mm_shuffle_epi32(pairs, 0x55)),
                            Lanes(_mm_shuffle_epi32(pairs, 0xAA)), Lanes(_mm_shuffle_epi32(pairs, 0xFF))};
#else
            return Question{Broadcast(left), Broadcast(top), Broadcast(right), Broadcast(bottom)};
#endif
        }

        static bool BlockOverlaps(const Block& block, const Question& q)
        {
            const Lanes low = (q.left < LoadLanes(block.right)) & (LoadLanes(block.left) < q.right) &
                              (q.top < LoadLanes(block.bottom)) & (LoadLanes(block.top) < q.bottom);
            const Lanes high = (q.left < LoadLanes(block.right + kLanes)) & (LoadLanes(block.left + kLanes) < q.right) &
                               (q.top < LoadLanes(block.bottom + kLanes)) & (LoadLanes(block.top + kLanes) < q.bottom);
            const Lanes hit = low | high;
            std::uint64_t halves[2];
            std::memcpy(halves, &hit, sizeof(halves));
            return (halves[0] | halves[1]) != 0;
        }

        // The box around a block's cells.
        struct Bounds
        {
            int left = kFarBound;
            int top = kFarBound;
            int right = -kFarBound;
            int bottom = -kFarBound;
        };

        std::vector<Block> m_Blocks;
        std::vector<Bounds> m_Bounds;
        size_t m_Count = 0;
    };
}
