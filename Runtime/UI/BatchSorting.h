#pragma once
// Reordering one canvas's renderables so that entries able to share a draw
// call become neighbours, while every entry stays after each earlier entry
// it overlaps and cannot share a draw call with. A coarse grid of 120-unit
// cells limits the overlap tests; depths from the grid then sort the list.
#include "Runtime/UI/UIBatchRecords.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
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

    // One grid cell: entries in the order they were added, and their boxes.
    struct DepthSortLayer
    {
        DepthSortLayer();
        void AddWithDepth(const RenderableUIInstruction& renderable, int depth);

        dynamic_array<DepthSortEntry> entries;
        dynamic_array<VectorizedBox> boxes;
    };

    class DepthSortGrid
    {
    public:
        enum { kCellSize = 120, kMaxCellsPerEntry = 256 };

        // The depth of r (baseDepth included), recorded in every cell r covers.
        int AddAndGetDepthFor(const RenderableUIInstruction& r, const RenderableUIInstruction* all);
        void Clear();

        int32_t baseDepth = 0;

    private:
        typedef std::pair<int32_t, int32_t> CellKey;

        // The deepest entry of the layer overlapping box, the earliest of
        // equal depths; false when none does.
        static bool FindDeepestOverlap(const DepthSortLayer& layer, const VectorizedBox& box, DepthSortEntry& found);

        std::map<CellKey, DepthSortLayer> m_Cells;
        // Entries covering more cells than is sensible to list one by one
        // (huge or far-off rectangles): every lookup tests them as if they
        // were in its cells, so memory stays bounded whatever the input.
        DepthSortLayer m_Wide;
    };
}
