/*
 * Checks the cell index against a brute-force rectangle test. OverlapsAny states what overlapping
 * means, and LastBlockedByStepping builds the sliding question on top of it, one step at a time.
 * EdgesOf loads the same cells into an AtlasCellEdges, so a test can put one question to both and
 * demand equal answers. Small crowded squares are compared position by position, while
 * hand-written tables cover cells that end at 4096 and questions whose edges don't fit 16 bits.
 * The tests share no state: each builds its own index.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/TextRendering/AtlasCellEdges.h"
#include <cstdint>
#include <limits>
#include <vector>

using TextRenderingPrivate::AtlasCellEdges;

namespace AtlasCellEdgesTestsDetail
{
    // Covers x up to but not including x + width, and y likewise. The tables borrow it for
    // candidate rectangles too, where a negative start is allowed.
    struct Cell
    {
        int x, y, width, height;
    };

    // The plain definitions the block tests must agree with.
    bool OverlapsAny(const std::vector<Cell>& cells, int left, int top, int right, int bottom)
    {
        for (const Cell& c : cells)
        {
            // All four comparisons are strict, so a shared border is no overlap. A zero-width cell
            // at x 10 still counts for a question from 8 to 12, since 8 < 10 and 10 < 12, but not
            // for one that starts at 10.
            if (left < c.x + c.width && c.x < right && top < c.y + c.height && c.y < bottom)
                return true;
        }
        return false;
    }

    // Gives the largest place from 0 up to along - 1 where a rectangle of length by breadth would
    // hit a cell, or -1. The place along itself is not tried. When horizontal, along is an x and
    // across the fixed y; otherwise the two swap roles.
    int LastBlockedByStepping(const std::vector<Cell>& cells, int along, int across, int length, int breadth, bool horizontal)
    {
        for (int place = along - 1; place >= 0; --place)
        {
            const bool blocked = horizontal ? OverlapsAny(cells, place, across, place + length, across + breadth)
                                            : OverlapsAny(cells, across, place, across + breadth, place + length);
            if (blocked)
                return place;
        }
        return -1;
    }

    // A square of 64 filled with cells of 0 to 6 pixels a side, zero-width
    // and zero-height ones among them, more than one block's worth.
    std::vector<Cell> ScatteredCells(int count)
    {
        std::vector<Cell> cells;
        // The fixed seed yields the same cells in every run, so a disagreement can be reproduced.
        // The state is unsigned because the multiplication is meant to wrap.
        std::uint32_t state = 12345u;
        auto next = [&state](int range) {
            state = state * 1664525u + 1013904223u;
            // The low eight bits are dropped because in a generator of this kind they repeat after
            // at most 256 steps.
            return int((state >> 8) % std::uint32_t(range));
        };
        // A braced list evaluates its draws from left to right, so x, y, width and height take
        // fixed turns in the sequence. A start of at most 57 and a side of at most 6 end by 63,
        // inside the square.
        for (int i = 0; i < count; ++i)
            cells.push_back(Cell{next(58), next(58), next(7), next(7)});
        return cells;
    }

    AtlasCellEdges EdgesOf(const std::vector<Cell>& cells)
    {
        AtlasCellEdges edges;
        for (const Cell& c : cells)
            edges.Add(c.x, c.y, c.width, c.height);
        return edges;
    }
}

SUITE(AtlasCellEdgesTests)
{
    using namespace AtlasCellEdgesTestsDetail;

    TEST(Empty_OverlapsNothingAndBlocksNothing)
    {
        AtlasCellEdges edges;
        CHECK(!edges.Overlaps(0, 0, 64, 64));
        CHECK_EQUAL(-1, edges.LastBlockedPlace<true>(40, 0, 8, 8));
        CHECK_EQUAL(-1, edges.LastBlockedPlace<false>(40, 0, 8, 8));
    }

    TEST(TouchingEdgesDoNotOverlapButAZeroWidthCellInsideDoes)
    {
        struct Case
        {
            Cell placed;
            Cell candidate;
            bool overlaps;
        };
        // The last two rows would go wrong if an edge were cut to 16 bits: the right edge -70000 +
        // 138536 = 68536 would become 3000 and miss the cell, and the left edge -61526 would
        // become 4010 and land inside it.
        const Case cases[] = {
            {{10, 10, 5, 5}, {15, 10, 4, 4}, false}, // touching on the right
            {{10, 10, 5, 5}, {10, 15, 4, 4}, false}, // touching below
            {{10, 10, 5, 5}, {14, 14, 4, 4}, true},  // one pixel in common
            {{10, 10, 0, 5}, {8, 10, 4, 4}, true},   // a zero-width cell straddled
            {{10, 10, 0, 5}, {10, 10, 4, 4}, false}, // ... and one at its start
            // At the largest square's far corner, and a question reaching
            // far past any square on either side.
            {{4090, 4090, 6, 6}, {4095, 4095, 4, 4}, true},
            {{4090, 4090, 6, 6}, {4096, 4090, 4, 4}, false},
            {{4000, 4000, 96, 96}, {-70000, 4050, 138536, 1}, true},
            {{4000, 4000, 96, 96}, {-61526, 4050, 10, 1}, false},
        };
        for (const Case& c : cases)
        {
            AtlasCellEdges edges = EdgesOf({c.placed});
            CHECK_EQUAL(c.overlaps, edges.Overlaps(c.candidate.x, c.candidate.y, c.candidate.x + c.candidate.width,
                                                   c.candidate.y + c.candidate.height));
        }
    }

    TEST(ManyCells_AgreeWithThePlainDefinitionsAcrossBlocks)
    {
        // 15, 16 and 17 lie on either side of sixteen cells, and 40 leaves eight over after two
        // sixteens.
        for (int count : {1, 15, 16, 17, 40})
        {
            const std::vector<Cell> cells = ScatteredCells(count);
            const AtlasCellEdges edges = EdgesOf(cells);
            CHECK_EQUAL(size_t(count), edges.Count());
            // Disagreements are summed and checked once per count, as each count asks 3600
            // questions: 400 positions, three sizes, three queries.
            int disagreements = 0;
            for (int y = 0; y < 60; y += 3)
            {
                for (int x = 0; x < 60; x += 3)
                {
                    for (int size : {0, 1, 4})
                    {
                        disagreements += edges.Overlaps(x, y, x + size, y + size + 1) != OverlapsAny(cells, x, y, x + size, y + size + 1);
                        disagreements += edges.LastBlockedPlace<true>(x, y, size, size + 1) !=
                                         LastBlockedByStepping(cells, x, y, size, size + 1, true);
                        // The same rectangle as in the two queries above, size wide and size + 1
                        // high, now sliding along y: the coordinates swap, and the height becomes
                        // the length.
                        disagreements += edges.LastBlockedPlace<false>(y, x, size + 1, size) !=
                                         LastBlockedByStepping(cells, y, x, size + 1, size, false);
                    }
                }
            }
            CHECK_EQUAL(0, disagreements);
        }
    }

    TEST(LastBlockedPlace_HoldsAtTheLargestSquareAndForFarQuestions)
    {
        struct Case
        {
            Cell placed;
            int along, across, length, breadth;
            bool horizontal;
            int lastBlocked;
        };
        // Several rows fail if a value wraps at 16 bits: 65636 would become 100, left of the cell,
        // the length 66036 would become 500 and no longer reach it from 2999, and the band at
        // -61486 would move to 4050, inside it.
        const Case cases[] = {
            {{4000, 4000, 96, 96}, 4096, 4090, 6, 6, true, 4095},        // right against it
            {{4000, 4000, 96, 96}, 4096, 4096, 6, 6, true, -1},          // just below its band
            {{4000, 4000, 96, 96}, 4096, 3998, 6, 6, false, 4095},       // up against it
            {{4000, 4000, 96, 96}, 65636, 4050, 1, 1, true, 4095},       // sliding from far past the square
            {{4000, 4000, 96, 96}, 3000, 4050, 66036, 1, true, 2999},    // a cell longer than any square
            {{4000, 4000, 96, 96}, 4096, -70000, 1, 140000, true, 4095}, // a band across everything
            {{4000, 4000, 96, 96}, 4096, -61486, 1, 1, true, -1},        // a band far above it
            {{4000, 4000, 96, 96}, 0, 4050, 1, 1, true, -1},             // nowhere left to slide
        };
        for (const Case& c : cases)
        {
            const std::vector<Cell> cells{c.placed};
            const AtlasCellEdges edges = EdgesOf(cells);
            const int found = c.horizontal ? edges.LastBlockedPlace<true>(c.along, c.across, c.length, c.breadth)
                                           : edges.LastBlockedPlace<false>(c.along, c.across, c.length, c.breadth);
            CHECK_EQUAL(c.lastBlocked, found);
            // Stepping tests one place at a time, so only questions of modest extent are put to it
            // as well; the far ones rest on the expected value in the table.
            if (c.along < 5000 && c.length < 5000 && c.breadth < 5000)
                CHECK_EQUAL(LastBlockedByStepping(cells, c.along, c.across, c.length, c.breadth, c.horizontal), found);
        }
    }

    // Questions whose edges lie past 16 bits, or at the ends of int, get
    // the answers of the plain definition: clamped, never wrapped.
    TEST(Overlaps_HoldsForFarQuestions)
    {
        const int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
        // Holds edges instead of sizes, because the width from kMin to kMax would not fit an int.
        struct Case
        {
            int left, top, right, bottom;
            bool overlaps;
        };
        const Case cases[] = {
            {-70000, -70000, 70000, 70000, true},
            {70000, 0, 80000, 10, false},
            {kMin, 4050, kMax, 4051, true},
            {4096, 4050, 70000, 4051, false},
            {4095, 4050, 70000, 4051, true},
            {-70000, 4050, 4000, 4051, false},
            {-70000, 4050, 4001, 4051, true},
            {40000, 40000, 40000, 40000, false},
            {kMin, kMin, kMin, kMin, false},
            {kMax, kMax, kMax, kMax, false},
            {4050, -40000, 4051, 4001, true},
            {4050, kMin, 4051, 4000, false},
            // Beside the cell, spanning every padding lane's edges.
            {-70000, -70000, 4000, 70000, false},
            {4096, kMin, kMax, kMax, false},
        };
        const std::vector<Cell> cells{Cell{4000, 4000, 96, 96}};
        const AtlasCellEdges edges = EdgesOf(cells);
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.overlaps, edges.Overlaps(c.left, c.top, c.right, c.bottom));
            // The plain definition adds only the cell's own small numbers, 4000 + 96, and merely
            // compares the question's edges, so it can't overflow even at kMin and kMax.
            CHECK_EQUAL(OverlapsAny(cells, c.left, c.top, c.right, c.bottom),
                        edges.Overlaps(c.left, c.top, c.right, c.bottom));
        }
    }

    TEST(Clear_ForgetsEveryCell)
    {
        // Twenty cells go past sixteen, so clearing has to cover more than the first group.
        AtlasCellEdges edges = EdgesOf(ScatteredCells(20));
        edges.Clear();
        CHECK_EQUAL(0u, edges.Count());
        CHECK(!edges.Overlaps(0, 0, 64, 64));
    }
}
