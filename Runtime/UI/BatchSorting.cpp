#include "Runtime/UI/BatchSorting.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
    ProfilerInformation gCanvasSort("Canvas.Sort", kGroupRender);

    // Cell coordinates stay far inside int32 so that ranges never wrap.
    const double kCellLimit = double(1 << 30);

#if !defined(__SSE2__)
    int32_t CellCoordinate(float value)
    {
        // Clamped to whole limits first, the floor is the truncation, one
        // lower for a negative fraction: no library call per side.
        const double cell = std::max(-kCellLimit, std::min(kCellLimit, double(value) / double(int(UI::DepthSortGrid::kCellSize))));
        const int32_t truncated = int32_t(cell);
        return double(truncated) > cell ? truncated - 1 : truncated;
    }
#endif

    struct CellRange
    {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int64_t CellCount() const { return int64_t(x1 - x0) * int64_t(y1 - y0); }
    };

    CellRange CellsOf(const UI::RenderableUIInstruction& r)
    {
        CellRange range;
#if defined(__SSE2__)
        // The four sides at once, two to a register, to the same cells as
        // CellCoordinate by the same clamps and floor.
        const __m128 sides = _mm_load_ps(&r.minNegMax.x);
        // A rectangle with a NaN side overlaps nothing and goes in no cell.
        if (_mm_movemask_ps(_mm_cmpunord_ps(sides, sides)) != 0)
            return range;
        // A product by the reciprocal instead of the division, which the
        // cell loop waited on: for every float, the product's floor at this
        // cell size is the quotient's (every float was checked).
        static_assert(UI::DepthSortGrid::kCellSize == 120, "the reciprocal was checked for 120-unit cells only");
        const __m128d perCell = _mm_set1_pd(1.0 / double(int(UI::DepthSortGrid::kCellSize)));
        auto floorCells = [perCell](__m128d values) {
            const __m128d cells = _mm_max_pd(_mm_set1_pd(-kCellLimit),
                                             _mm_min_pd(_mm_set1_pd(kCellLimit), _mm_mul_pd(values, perCell)));
            const __m128i truncated = _mm_cvttpd_epi32(cells);
            // All ones (minus one) in the lanes whose truncation rounded up.
            const __m128i roundedUp = _mm_shuffle_epi32(
                _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), cells)), _MM_SHUFFLE(3, 3, 2, 0));
            return _mm_add_epi32(truncated, roundedUp);
        };
        const __m128i low = floorCells(_mm_cvtps_pd(sides));
        const __m128i high = floorCells(_mm_cvtps_pd(_mm_movehl_ps(sides, sides)));
        // Taken from the registers: storing them to read them back made the
        // cell loop wait on the store.
        range.x0 = _mm_cvtsi128_si32(low);
        range.y0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(low, _MM_SHUFFLE(1, 1, 1, 1)));
        range.x1 = -_mm_cvtsi128_si32(high);
        range.y1 = -_mm_cvtsi128_si32(_mm_shuffle_epi32(high, _MM_SHUFFLE(1, 1, 1, 1)));
#else
        const Vector4f& m = r.minNegMax;
        // A rectangle with a NaN side overlaps nothing and goes in no cell.
        if (std::isnan(m.x) || std::isnan(m.y) || std::isnan(m.z) || std::isnan(m.w))
            return range;
        range.x0 = CellCoordinate(m.x);
        range.y0 = CellCoordinate(m.y);
        range.x1 = -CellCoordinate(m.z);
        range.y1 = -CellCoordinate(m.w);
#endif
        if (range.x1 < range.x0)
            range.x1 = range.x0;
        if (range.y1 < range.y0)
            range.y1 = range.y0;
        return range;
    }

    UI::DepthSortEntry MakeEntry(const UI::RenderableUIInstruction& r, int32_t index, int32_t depth)
    {
        UI::DepthSortEntry entry;
        entry.index = index;
        entry.depth = depth;
        entry.material = r.material.GetInstanceID();
        entry.texture = r.texture.m_ID;
        return entry;
    }

    // Strict overlap of a chained box (its minNegMax) with the searched
    // one (its maxNegMin), as Overlaps.
    inline bool BoxesOverlap(const float* chainedMinNegMax, const float* searchedMaxNegMin)
    {
#if defined(__SSE2__)
        // One compare of the four sides: the chain walk does little else.
        const __m128 mins = _mm_load_ps(chainedMinNegMax);
        const __m128 maxes = _mm_load_ps(searchedMaxNegMin);
        return _mm_movemask_ps(_mm_cmplt_ps(mins, maxes)) == 0xF;
#else
        return chainedMinNegMax[0] < searchedMaxNegMin[0] && chainedMinNegMax[1] < searchedMaxNegMin[1] &&
               chainedMinNegMax[2] < searchedMaxNegMin[2] && chainedMinNegMax[3] < searchedMaxNegMin[3];
#endif
    }

    // Greater depth wins; of equal depths, the one added first (entries are
    // added in input order, so the lower position).
    bool IsDeeper(int32_t depth, int32_t entry, int32_t bestDepth, int32_t best)
    {
        return depth > bestDepth || (depth == bestDepth && entry < best);
    }

    // A slot of the cell table nobody uses has all bits set (a chain head
    // of -1); a cell made but not yet given an entry has an empty chain.
    const int32_t kUnusedSlot = -1;
    const int32_t kEmptyChain = -2;

    uint32_t CellHash(int32_t x, int32_t y)
    {
        const uint64_t key = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
        return uint32_t((key * 0x9E3779B97F4A7C15ULL) >> 32);
    }

    // The sort key's words from the least significant: texture, material
    // and depth, by their offsets in the entry; the signed ones are moved
    // so that unsigned order is theirs.
    const size_t kSortWordOffsets[3] = {offsetof(UI::DepthSortEntry, texture), offsetof(UI::DepthSortEntry, material),
                                        offsetof(UI::DepthSortEntry, depth)};
    const uint32_t kSortWordFlips[3] = {0, 0x80000000U, 0x80000000U};

    uint32_t SortWord(const UI::DepthSortEntry& entry, int word)
    {
        uint32_t value;
        std::memcpy(&value, reinterpret_cast<const char*>(&entry) + kSortWordOffsets[word], sizeof(value));
        return value ^ kSortWordFlips[word];
    }

    // Writes the inputs of entries (in index order) to out sorted as
    // DepthSortEntry's operator< sorts them: a stable radix sort by texture,
    // then material, then depth keeps the index order among equals. Bytes
    // that no two entries differ in take no pass, so a canvas of a few
    // materials and depths takes two or three; the last pass writes the
    // inputs themselves instead of their entries.
    void WriteSortedByDepthMaterialTexture(dynamic_array<UI::DepthSortEntry>& entries,
                                           const UI::RenderableUIInstruction* in, UI::RenderableUIInstruction* out)
    {
        const size_t n = entries.size();
        uint32_t differing[3] = {0, 0, 0};
        for (size_t i = 1; i < n; ++i)
        {
            differing[0] |= entries[i].texture ^ entries[0].texture;
            differing[1] |= uint32_t(entries[i].material ^ entries[0].material);
            differing[2] |= uint32_t(entries[i].depth ^ entries[0].depth);
        }
        int passes[12];
        int passCount = 0;
        for (int pass = 0; pass < 12; ++pass)
        {
            if (((differing[pass / 4] >> (8 * (pass % 4))) & 0xFF) != 0)
                passes[passCount++] = pass;
        }
        dynamic_array<UI::DepthSortEntry> scratch(kMemTempAlloc);
        if (passCount > 1)
            scratch.resize_uninitialized(n);
        UI::DepthSortEntry* from = entries.data();
        UI::DepthSortEntry* to = scratch.data();
        for (int p = 0; p < passCount; ++p)
        {
            const int word = passes[p] / 4, shift = 8 * (passes[p] % 4);
            auto bucketOf = [word, shift](const UI::DepthSortEntry& entry) { return (SortWord(entry, word) >> shift) & 0xFF; };
            uint32_t offsets[256] = {};
            for (size_t i = 0; i < n; ++i)
                ++offsets[bucketOf(from[i])];
            uint32_t start = 0;
            for (uint32_t& offset : offsets)
            {
                const uint32_t count = offset;
                offset = start;
                start += count;
            }
            // The position stands for the index (the caller guarantees they
            // are equal), so a wrong index can never reach outside the input.
            if (p == passCount - 1)
            {
                for (size_t i = 0; i < n; ++i)
                    out[offsets[bucketOf(from[i])]++] = in[from[i].index];
                return;
            }
            for (size_t i = 0; i < n; ++i)
                to[offsets[bucketOf(from[i])]++] = from[i];
            std::swap(from, to);
        }
        for (size_t k = 0; k < n; ++k)
            out[k] = in[from[k].index];
    }
}

namespace UI
{
    bool ClipRectsDiffer(const Rectf& a, const Rectf& b)
    {
        // Written so that a NaN difference also counts as differing.
        const float kTolerance = 1e-6F;
        return !(std::fabs(a.x - b.x) <= kTolerance && std::fabs(a.y - b.y) <= kTolerance &&
                 std::fabs(a.width - b.width) <= kTolerance && std::fabs(a.height - b.height) <= kTolerance);
    }

    bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b)
    {
        if (&a == &b)
            return false;
        if (!b.isFlat || b.isCanvasInjectionIndex)
            return true;
        if (a.material != b.material || a.rectClipping != b.rectClipping || a.texture != b.texture ||
            a.textureIsAlpha8 != b.textureIsAlpha8)
            return true;
        if (!a.rectClipping)
            return false;
        return ClipRectsDiffer(a.clipRect, b.clipRect);
    }

    DepthSortGrid::DepthSortGrid(int entryCount)
        : m_Cells(kMemTempAlloc), m_Links(kMemTempAlloc), m_WideHead(kEmptyChain)
    {
        const size_t count = size_t(std::max(entryCount, 0));
        // Most entries cover one to four cells, and a cell holds a few.
        m_Links.reserve(2 * count);
        size_t capacity = 64;
        while (capacity < count)
            capacity *= 2;
        m_Cells.resize_uninitialized(capacity);
        std::memset(m_Cells.data(), 0xFF, m_Cells.size() * sizeof(Cell));
    }

    inline DepthSortGrid::Link DepthSortGrid::MakeLink(const RenderableUIInstruction& r, int32_t entry, int32_t next,
                                                       int32_t depth)
    {
        Link link;
        std::memcpy(link.minNegMax, &r.minNegMax, sizeof(link.minNegMax));
        link.entry = entry;
        link.next = next;
        link.depth = depth;
        return link;
    }

    // Always inlined: a call per cell made the cell loop keep its values on
    // the stack around it.
    [[gnu::always_inline]] inline DepthSortGrid::Top DepthSortGrid::DeepestOverlap(int32_t head,
                                                                                   const VectorizedBox& box) const
    {
        Top best{-1, 0};
        const Link* links = m_Links.data();
        for (int32_t link = head; link >= 0; link = links[link].next)
        {
            const Link& chained = links[link];
            if (!BoxesOverlap(chained.minNegMax, &box.maxNegMin.x))
                continue;
            // A chain runs newest first: of equal depths the later one met
            // was added earlier.
            if (best.entry < 0 || chained.depth >= best.depth)
                best = Top{chained.entry, chained.depth};
        }
        return best;
    }

    inline DepthSortGrid::Cell& DepthSortGrid::CellAt(int32_t x, int32_t y)
    {
        const uint32_t mask = uint32_t(m_Cells.size() - 1);
        for (uint32_t slot = CellHash(x, y) & mask;; slot = (slot + 1) & mask)
        {
            Cell& cell = m_Cells[slot];
            if (cell.head == kUnusedSlot)
            {
                cell = Cell{x, y, kEmptyChain};
                ++m_UsedCells;
                return cell;
            }
            if (cell.x == x && cell.y == y)
                return cell;
        }
    }

    void DepthSortGrid::Grow()
    {
        dynamic_array<Cell> old(kMemTempAlloc);
        old.swap(m_Cells);
        m_Cells.resize_uninitialized(2 * old.size());
        std::memset(m_Cells.data(), 0xFF, m_Cells.size() * sizeof(Cell));
        m_UsedCells = 0;
        for (const Cell& cell : old)
            if (cell.head != kUnusedSlot)
                CellAt(cell.x, cell.y).head = cell.head;
    }

    int DepthSortGrid::AddAndGetDepthFor(int position, const RenderableUIInstruction* all)
    {
        const RenderableUIInstruction& r = all[position];
        VectorizedBox box;
        box.minNegMax = r.minNegMax;
        box.maxNegMin = r.maxNegMin;
        const CellRange range = CellsOf(r);
        const bool wide = range.CellCount() > kMaxCellsPerEntry;

        // A cell's depth comes from its deepest entry overlapping r, a wide
        // entry counting as a member of every cell: one deeper when r cannot
        // share that entry's draw call.
        const Top wideTop = m_WideHead >= 0 ? DeepestOverlap(m_WideHead, box) : Top{-1, 0};
        // Neighbouring cells often share their top entry: its answer is kept.
        int32_t lastTop = -1, lastDepth = 0;
        auto cellDepth = [&](Top top) {
            if (wideTop.entry >= 0 && (top.entry < 0 || IsDeeper(wideTop.depth, wideTop.entry, top.depth, top.entry)))
                top = wideTop;
            if (top.entry < 0)
                return 0;
            if (top.entry != lastTop)
            {
                lastTop = top.entry;
                lastDepth = BreaksBatch(all[top.entry], r) ? top.depth + 1 : top.depth;
            }
            return int(lastDepth);
        };

        int depth = 0;
        if (wide)
        {
            // Only cells that hold entries can go deeper than the wide
            // entries alone.
            for (const Cell& cell : m_Cells)
            {
                if (cell.head != kUnusedSlot && cell.x >= range.x0 && cell.x < range.x1 && cell.y >= range.y0 && cell.y < range.y1)
                    depth = std::max(depth, cellDepth(DeepestOverlap(cell.head, box)));
            }
            depth = std::max(depth, cellDepth(Top{-1, 0}));
            m_Links.push_back(MakeLink(r, position, m_WideHead, depth));
            m_WideHead = int32_t(m_Links.size() - 1);
            return depth + baseDepth;
        }

        // Not wide, so it covers at most kMaxCellsPerEntry cells, and no
        // slot moves while they are visited.
        const uint32_t cellCount = uint32_t(range.CellCount());
        while (2 * (m_UsedCells + cellCount) > m_Cells.size())
            Grow();
        // The entry's links, one a cell, are made at once; a failed growth
        // (already reported) leaves the entry out of the cells.
        const size_t firstLink = m_Links.size();
        m_Links.resize_uninitialized(firstLink + cellCount, true);
        const bool linked = m_Links.size() == firstLink + cellCount;
        Link* const links = m_Links.data();
        int32_t nextLink = int32_t(firstLink);
        // Each cell takes the entry as soon as it is searched: no later cell
        // of this entry walks that chain, so its own link is never met.
        for (int32_t x = range.x0; x < range.x1; ++x)
        {
            for (int32_t y = range.y0; y < range.y1; ++y)
            {
                Cell& cell = CellAt(x, y);
                depth = std::max(depth, cellDepth(DeepestOverlap(cell.head, box)));
                if (linked)
                {
                    links[nextLink] = MakeLink(r, position, cell.head, 0);
                    cell.head = nextLink++;
                }
            }
        }
        for (int32_t link = int32_t(firstLink); link < nextLink; ++link)
            links[link].depth = depth;
        return depth + baseDepth;
    }

    void DepthSortGrid::Clear()
    {
        std::memset(m_Cells.data(), 0xFF, m_Cells.size() * sizeof(Cell));
        m_UsedCells = 0;
        m_Links.clear();
        m_WideHead = kEmptyChain;
    }

    void SortForBatching(const RenderableUIInstruction* in, int n, RenderableUIInstruction* out)
    {
        if (n <= 0)
            return;
        PROFILER_AUTO(gCanvasSort);
        dynamic_array<DepthSortEntry> entries(kMemTempAlloc);
        entries.resize_uninitialized(size_t(n));
        DepthSortGrid grid(n);
        int maxDepth = 0;
        int i = 0;
        while (i < n)
        {
            const RenderableUIInstruction& r = in[i];
            if (r.isFlat && !r.isCanvasInjectionIndex)
            {
                const int depth = grid.AddAndGetDepthFor(i, in);
                maxDepth = std::max(maxDepth, depth);
                entries[i] = MakeEntry(r, i, depth);
                ++i;
                continue;
            }
            // A run of entries that cannot be depth-sorted keeps its place
            // against everything before and after it.
            int run = 0;
            while (i + run < n && (!in[i + run].isFlat || in[i + run].isCanvasInjectionIndex))
            {
                entries[i + run] = MakeEntry(in[i + run], i + run, maxDepth + run + 1);
                ++run;
            }
            if (i + run < n)
            {
                maxDepth += run + 1;
                grid.Clear();
                grid.baseDepth = maxDepth;
            }
            i += run;
        }
        WriteSortedByDepthMaterialTexture(entries, in, out);
    }
}
