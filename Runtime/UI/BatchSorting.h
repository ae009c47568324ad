#pragma once
// Reordering one canvas's renderables so that entries able to share a draw
// call become neighbours, while every entry stays after each earlier entry
// it overlaps and cannot share a draw call with. A coarse grid of 120-unit
// cells limits the overlap tests; depths from the grid then sort the list.
#include "Runtime/UI/UIBatchRecords.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <utility>

namespace UI
{
    // Whether any of x, y, width and height differ by more than 1e-6 (or
    // the difference is not a number).
    bool ClipRectsDiffer(const Rectf& a, const Rectf& b);

    // True when b cannot be drawn in the same draw call as a. Only b's
    // flatness and placeholder state count.
    bool BreaksBatch(const RenderableUIInstruction& a, const RenderableUIInstruction& b);

    // Writes the n entries of in to out in batching order. Every entry's
    // index must be its position in in.
    void SortForBatching(const RenderableUIInstruction* in, int n, RenderableUIInstruction* out);

    // The entries of one stretch of the list between entries that cannot be
    // depth-sorted, by the grid cells they cover. Each cell is a chain of
    // the entries added to it, newest first, in one pool; the cells are
    // found through an open-addressed table, so adding an entry allocates
    // nothing once the pool and the table are large enough.
    class DepthSortGrid
    {
    public:
        enum { kCellSize = 120, kMaxCellsPerEntry = 256 };

        explicit DepthSortGrid(int entryCount);
        // The depth of all[position] (baseDepth included), recorded in every
        // cell it covers. Positions are added in increasing order.
        int AddAndGetDepthFor(int position, const RenderableUIInstruction* all);
        void Clear();

        int32_t baseDepth = 0;

    private:
        struct Cell
        {
            int32_t x, y;
            int32_t head;  // the newest link of the cell's chain
        };
        // The entry's minNegMax (as in VectorizedBox) and depth travel with
        // the link: a chain walk tests the searched box's maxNegMin against
        // it and reads nothing else. Plain floats, so that links are made
        // without being cleared first.
        struct alignas(16) Link
        {
            float minNegMax[4];
            int32_t entry;
            int32_t next;
            // Without baseDepth; set once the entry's depth is known, before
            // any other entry walks the link.
            int32_t depth;
        };
        // An entry and its depth; entry -1 when there is none.
        struct Top
        {
            int32_t entry;
            int32_t depth;
        };

        static Link MakeLink(const RenderableUIInstruction& r, int32_t entry, int32_t next, int32_t depth);
        // The deepest entry of the chain from `head` overlapping box, the
        // earliest of equal depths.
        Top DeepestOverlap(int32_t head, const VectorizedBox& box) const;
        // The cell's slot, made empty when the cell is new.
        Cell& CellAt(int32_t x, int32_t y);
        void Grow();

        dynamic_array<Cell> m_Cells;
        uint32_t m_UsedCells = 0;
        dynamic_array<Link> m_Links;
        // The chain of entries covering more cells than is sensible to list
        // one by one (huge or far-off rectangles): every lookup tests them as
        // if they were in its cells, so memory stays bounded whatever the
        // input.
        int32_t m_WideHead;
    };
}
