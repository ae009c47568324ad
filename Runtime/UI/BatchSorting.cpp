#include "Runtime/UI/BatchSorting.h"
#include "Runtime/Profiler/Profiler.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gCanvasSort("Canvas.Sort", kGroupRender);

    // Cell coordinates stay far inside int32 so that ranges never wrap.
    const double kCellLimit = double(1 << 30);

    int32_t CellCoordinate(float value)
    {
        const double cell = std::floor(double(value) / double(int(UI::DepthSortGrid::kCellSize)));
        return int32_t(std::max(-kCellLimit, std::min(kCellLimit, cell)));
    }

    struct CellRange
    {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        int64_t CellCount() const { return int64_t(x1 - x0) * int64_t(y1 - y0); }
    };

    CellRange CellsOf(const UI::RenderableUIInstruction& r)
    {
        CellRange range;
        const Vector4f& m = r.minNegMax;
        // A rectangle with a NaN side overlaps nothing and goes in no cell.
        if (std::isnan(m.x) || std::isnan(m.y) || std::isnan(m.z) || std::isnan(m.w))
            return range;
        range.x0 = CellCoordinate(m.x);
        range.y0 = CellCoordinate(m.y);
        range.x1 = -CellCoordinate(m.z);
        range.y1 = -CellCoordinate(m.w);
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

    // Greater depth wins; of equal depths, the one added first (entries are
    // added in input order, so the lower index).
    bool IsDeeper(const UI::DepthSortEntry& candidate, const UI::DepthSortEntry& best)
    {
        return candidate.depth > best.depth || (candidate.depth == best.depth && candidate.index < best.index);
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

    DepthSortLayer::DepthSortLayer() : entries(kMemTempAlloc), boxes(kMemTempAlloc) {}

    void DepthSortLayer::AddWithDepth(const RenderableUIInstruction& renderable, int depth)
    {
        // A cell holds a handful of entries: one allocation each instead of
        // growing through 1, 2 and 4.
        const size_t kFirstCapacity = 8;
        if (entries.capacity() == 0)
        {
            entries.reserve(kFirstCapacity);
            boxes.reserve(kFirstCapacity);
        }
        VectorizedBox box;
        box.minNegMax = renderable.minNegMax;
        box.maxNegMin = renderable.maxNegMin;
        boxes.push_back(box);
        entries.push_back(MakeEntry(renderable, renderable.index, depth));
    }

    bool DepthSortGrid::FindDeepestOverlap(const DepthSortLayer& layer, const VectorizedBox& box, DepthSortEntry& found)
    {
        bool any = false;
        const size_t count = layer.entries.size();
        for (size_t k = 0; k < count; ++k)
        {
            if (!Overlaps(layer.boxes[k], box))
                continue;
            if (!any || IsDeeper(layer.entries[k], found))
                found = layer.entries[k];
            any = true;
        }
        return any;
    }

    int DepthSortGrid::AddAndGetDepthFor(const RenderableUIInstruction& r, const RenderableUIInstruction* all)
    {
        VectorizedBox box;
        box.minNegMax = r.minNegMax;
        box.maxNegMin = r.maxNegMin;
        const CellRange range = CellsOf(r);
        const bool wide = range.CellCount() > kMaxCellsPerEntry;

        // The cell depth comes from the deepest overlapped entry of a cell;
        // a wide entry counts as a member of every cell.
        int depth = 0;
        DepthSortEntry wideTop;
        const bool hasWideTop = FindDeepestOverlap(m_Wide, box, wideTop);
        auto cellDepth = [&](const DepthSortLayer* layer) {
            DepthSortEntry top;
            bool hasTop = layer != nullptr && FindDeepestOverlap(*layer, box, top);
            if (hasWideTop && (!hasTop || IsDeeper(wideTop, top)))
            {
                top = wideTop;
                hasTop = true;
            }
            if (!hasTop)
                return 0;
            return BreaksBatch(all[top.index], r) ? top.depth + 1 : top.depth;
        };

        if (wide)
        {
            // Only existing cells can hold entries; the rest are empty.
            const CellKey first(range.x0, range.y0);
            for (auto it = m_Cells.lower_bound(first); it != m_Cells.end() && it->first.first < range.x1; ++it)
            {
                if (it->first.second >= range.y0 && it->first.second < range.y1)
                    depth = std::max(depth, cellDepth(&it->second));
            }
            if (range.CellCount() > 0)
                depth = std::max(depth, cellDepth(nullptr));
            m_Wide.AddWithDepth(r, depth);
            return depth + baseDepth;
        }

        // Not wide, so it covers at most kMaxCellsPerEntry cells: no
        // allocation per entry.
        DepthSortLayer* visited[kMaxCellsPerEntry];
        int visitedCount = 0;
        for (int32_t x = range.x0; x < range.x1; ++x)
        {
            for (int32_t y = range.y0; y < range.y1; ++y)
            {
                DepthSortLayer& layer = m_Cells[CellKey(x, y)];
                depth = std::max(depth, cellDepth(&layer));
                visited[visitedCount++] = &layer;
            }
        }
        for (int v = 0; v < visitedCount; ++v)
            visited[v]->AddWithDepth(r, depth);
        return depth + baseDepth;
    }

    void DepthSortGrid::Clear()
    {
        m_Cells.clear();
        m_Wide.entries.clear();
        m_Wide.boxes.clear();
    }

    void SortForBatching(const RenderableUIInstruction* in, int n, RenderableUIInstruction* out)
    {
        if (n <= 0)
            return;
        PROFILER_AUTO(gCanvasSort);
        dynamic_array<DepthSortEntry> entries(kMemTempAlloc);
        entries.resize_uninitialized(size_t(n));
        DepthSortGrid grid;
        int maxDepth = 0;
        int i = 0;
        while (i < n)
        {
            const RenderableUIInstruction& r = in[i];
            if (r.isFlat && !r.isCanvasInjectionIndex)
            {
                const int depth = grid.AddAndGetDepthFor(r, in);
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
        // The position stands for the index (the caller guarantees they are
        // equal), so a wrong index can never reach outside the input.
        std::sort(entries.begin(), entries.end());
        for (int k = 0; k < n; ++k)
            out[k] = in[entries[k].index];
    }
}
