/*
 * Checks the batching order in two ways: against orders written by hand, and against a brute-force
 * reference that recomputes each entry's depth from all earlier entries without a hash table or
 * linked chains. Inputs are rows of boxes and materials, or entries filled in directly, and each
 * entry's index equals its position. The sorted output can therefore be read back as a list of
 * input positions and compared with the expected one. The hand-written tables also pin the
 * reference itself, which the random and deep-stack tests then rely on. The pairwise rule for
 * sharing a draw call has its own table at the end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/BatchSorting.h"
#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

using namespace UI;

namespace
{
    struct Box
    {
        // The default y range of 0 to 1 lets most rows give x alone: two such boxes overlap
        // exactly when their x ranges do.
        float xMin, xMax, yMin = 0.0F, yMax = 1.0F;
    };

    void SetBox(RenderableUIInstruction& r, const Box& box)
    {
        // The maximum sides are stored negated so that one four-way less-than decides strict
        // overlap. For x ranges 0 to 1 and 1 to 2, the first box's -xMax is -1 and the second's
        // -xMin is -1; -1 < -1 is false, so boxes that only touch do not overlap. Both vectors
        // must describe the same box: cells come from minNegMax, while the overlap test also reads
        // the searched entry's maxNegMin.
        r.minNegMax = Vector4f(box.xMin, box.yMin, -box.xMax, -box.yMax);
        r.maxNegMin = Vector4f(box.xMax, box.yMax, -box.xMin, -box.yMin);
    }

    // Two materials and one mesh's shared data that every entry points at
    // without a reference of its own.
    struct ButtonSetup
    {
        ButtonSetup()
        {
            mesh = CreateObjectFromCode<Mesh>();
            const Vector3f positions[] = {Vector3f(-1, -1, 0), Vector3f(1, 1, 0)};
            mesh->SetVertices(positions, 2);
            // This reference is given back in the destructor. Entries hold only the plain pointer,
            // so the tests declare the setup before the vectors that use it.
            meshData = mesh->AcquireSharedMeshData();
            first = CreateObjectFromCode<Norvo::Material>();
            second = CreateObjectFromCode<Norvo::Material>();
            // Equal depths order by material: the first sorts first.
            if (second->GetInstanceID() < first->GetInstanceID())
                std::swap(first, second);
        }
        ~ButtonSetup()
        {
            meshData->Release();
            DestroySingleObject(mesh);
            DestroySingleObject(first);
            DestroySingleObject(second);
        }

        // Entries in input order: material (0 first, 1 second) and box.
        std::vector<RenderableUIInstruction> Make(const std::vector<std::pair<int, Box> >& rows) const
        {
            // Fields not set below keep their defaults, and the expected orders count on those:
            // flat, no placeholder, no clipping.
            std::vector<RenderableUIInstruction> input(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
            {
                input[i].material = rows[i].first == 0 ? first : second;
                input[i].texture = TextureID(0);
                SetBox(input[i], rows[i].second);
                // SortForBatching requires the index to be the position in the input, and the
                // expected orders are lists of these values.
                input[i].index = int(i);
                input[i].meshData = meshData;
            }
            return input;
        }

        Mesh* mesh;
        SharedMeshData* meshData;
        Norvo::Material* first;
        Norvo::Material* second;
    };

    int CountDrawCalls(const RenderableUIInstruction* instructions, int count)
    {
        // The first entry opens a call of its own, and each neighbour that breaks the batch opens
        // another, so materials A A B B count 1 + 1 = 2. With a count of 0 the result would still
        // be 1.
        int calls = 1;
        for (int i = 0; i + 1 < count; ++i)
            calls += BreaksBatch(instructions[i], instructions[i + 1]) ? 1 : 0;
        return calls;
    }

    std::vector<int> SortedIndices(const std::vector<RenderableUIInstruction>& input)
    {
        // Sized beforehand because SortForBatching writes its n entries through a plain pointer.
        std::vector<RenderableUIInstruction> output(input.size());
        SortForBatching(input.data(), int(input.size()), output.data());
        std::vector<int> indices;
        for (const RenderableUIInstruction& r : output)
            indices.push_back(r.index);
        return indices;
    }

    // The batching order by its rule, from scratch for every entry: an
    // entry's depth is the greatest over the 120-unit cells it covers of
    // the depth of the deepest earlier entry in that cell overlapping it
    // (the earliest of equal depths; entries covering more than 256 cells
    // count as members of every cell, and such an entry looks only at
    // cells that hold entries), one more when it cannot share that entry's
    // draw call. Entries that cannot be depth-sorted keep their place.
    std::vector<int> OrderByTheRule(const std::vector<RenderableUIInstruction>& in)
    {
        struct Cells
        {
            // Half-open ranges: the zero defaults cover no cell, which is what a rectangle with a
            // NaN side gets.
            long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            long Count() const { return (x1 - x0) * (y1 - y0); }
            bool Holds(long x, long y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
        };
        auto cellsOf = [](const RenderableUIInstruction& r) {
            Cells c;
            const Vector4f& m = r.minNegMax;
            if (std::isnan(m.x) || std::isnan(m.y) || std::isnan(m.z) || std::isnan(m.w))
                return c;
            // Takes the floor in double before clamping to 2^30 either way. Applied to a negated
            // maximum and negated again, the same floor becomes a ceiling: xMax 120 gives
            // -floor(-1) = 1, so cell 1 is left out, while xMax 121 gives -floor(-1.008) = 2 and
            // cell 1 is included.
            auto cell = [](float v) { return long(std::max(-1073741824.0, std::min(1073741824.0, std::floor(double(v) / 120.0)))); };
            c.x0 = cell(m.x);
            c.y0 = cell(m.y);
            // An inverted rectangle would end before it starts; raising the end to the start makes
            // its range empty, so the count cannot go negative.
            c.x1 = std::max(c.x0, -cell(m.z));
            c.y1 = std::max(c.y0, -cell(m.w));
            return c;
        };
        auto box = [](const RenderableUIInstruction& r) {
            VectorizedBox b;
            b.minNegMax = r.minNegMax;
            b.maxNegMin = r.maxNegMin;
            return b;
        };
        const int n = int(in.size());
        std::vector<int> depth(n, 0);
        // Depth, material, texture and input position, compared in that order. The position comes
        // last, so equal entries keep their input order and no two keys are the same.
        std::vector<std::tuple<int, int, unsigned, int> > keys;
        // start is the first entry of the current stretch, base the depth its entries begin at,
        // and maxDepth the greatest depth handed out so far, with base included.
        int start = 0, base = 0, maxDepth = 0;
        for (int i = 0; i < n; ++i)
        {
            const RenderableUIInstruction& r = in[size_t(i)];
            if (!r.isFlat || r.isCanvasInjectionIndex)
            {
                int run = 0;
                while (i + run < n && (!in[size_t(i + run)].isFlat || in[size_t(i + run)].isCanvasInjectionIndex))
                {
                    keys.emplace_back(maxDepth + run + 1, in[size_t(i + run)].material.GetInstanceID(), in[size_t(i + run)].texture.m_ID, i + run);
                    ++run;
                }
                // Goes one past the deepest entry of the run, so everything after the run sorts
                // behind it whatever its material. Moving start as well keeps later entries from
                // looking at anything before the run.
                maxDepth += run + 1;
                base = maxDepth;
                start = i + run;
                // One less than the run, as the loop's own increment supplies the last step.
                i += run - 1;
                continue;
            }
            const Cells mine = cellsOf(r);
            const bool wide = mine.Count() > 256;
            // With anyCell set, only wide entries count as members and x and y are ignored;
            // otherwise the entries covering cell (x, y) count too.
            auto depthIn = [&](long x, long y, bool anyCell) {
                int top = -1;
                for (int e = start; e < i; ++e)
                {
                    const Cells theirs = cellsOf(in[size_t(e)]);
                    const bool member = theirs.Count() > 256 || (!anyCell && theirs.Holds(x, y));
                    if (!member || !Overlaps(box(in[size_t(e)]), box(r)))
                        continue;
                    // Strictly greater, with e going up, keeps the earliest of equal depths. The
                    // depths compared here leave out base, which is the same for the whole
                    // stretch.
                    if (top < 0 || depth[size_t(e)] > depth[size_t(top)])
                        top = e;
                }
                return top < 0 ? 0 : depth[size_t(top)] + (BreaksBatch(in[size_t(top)], r) ? 1 : 0);
            };
            int d = 0;
            // An entry that covers no cell never enters the loop and stays at depth 0.
            for (long x = mine.x0; x < mine.x1 && !wide; ++x)
                for (long y = mine.y0; y < mine.y1; ++y)
                    d = std::max(d, depthIn(x, y, false));
            if (wide)
            {
                // Starts from the wide entries alone, then visits the cells of the smaller earlier
                // entries that lie inside this one. Every other cell has only the wide entries as
                // members and would give this same answer. A cell shared by several entries is
                // visited more than once, which a maximum does not mind.
                d = depthIn(0, 0, true);
                for (int e = start; e < i; ++e)
                {
                    const Cells theirs = cellsOf(in[size_t(e)]);
                    if (theirs.Count() > 256)
                        continue;
                    for (long x = theirs.x0; x < theirs.x1; ++x)
                        for (long y = theirs.y0; y < theirs.y1; ++y)
                            if (mine.Holds(x, y))
                                d = std::max(d, depthIn(x, y, false));
                }
            }
            // Kept without base, as depthIn compares it; base is added only for the key and the
            // running maximum.
            depth[size_t(i)] = d;
            maxDepth = std::max(maxDepth, d + base);
            keys.emplace_back(d + base, r.material.GetInstanceID(), r.texture.m_ID, i);
        }
        std::sort(keys.begin(), keys.end());
        std::vector<int> order;
        for (const auto& key : keys)
            order.push_back(std::get<3>(key));
        return order;
    }

    // All lie in cell 0. R3 is inside R1 and R4 inside R2; R5 reaches from R1 into R2 but stops
    // short of R4. R6, R7 and R8 form a chain in which only neighbours overlap.
    const Box R1{0, 1}, R2{2, 3}, R3{0.25F, 0.75F}, R4{2.25F, 2.75F}, R5{0.5F, 2.1F}, R6{0, 1.5F}, R7{1, 2.5F}, R8{2, 3.5F};
}

SUITE(BatchSortingTests)
{
    TEST(SortForBatchingBatchesButtonCase)
    {
        ButtonSetup setup;
        // The second button does not overlap the first, so the depths are 0, 1, 0, 1: both
        // backgrounds sort first and both labels after them, taking two draw calls instead of
        // four.
        std::vector<RenderableUIInstruction> input = setup.Make({{0, R1}, {1, R1}, {0, R2}, {1, R2}});
        std::vector<RenderableUIInstruction> output(4);
        SortForBatching(input.data(), 4, output.data());
        const int first = setup.first->GetInstanceID(), second = setup.second->GetInstanceID();
        const int expectedMaterials[] = {first, first, second, second};
        const int expectedIndices[] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(expectedMaterials[i], output[i].material.GetInstanceID());
            CHECK_EQUAL(expectedIndices[i], output[i].index);
        }
        CHECK_EQUAL(2, CountDrawCalls(output.data(), 4));
    }

    // Expected orders and the draw calls of the input as given.
    TEST(SortForBatching_OverlapCases)
    {
        struct Case
        {
            const char* name;
            std::vector<std::pair<int, Box> > rows;
            std::vector<int> order;
            int inputDrawCalls;
        };
        // In the three-button case the depths are 0, 1, 0, 1 and 2: R5 overlaps R1, R2 and R3, the
        // deepest of these is R3 at 1, and its material differs. In the chain case the last entry
        // meets only R7 at depth 1 and goes to 2, so it cannot join the first although they share
        // a material.
        const Case cases[] = {
            {"2ButtonsOverlap", {{0, R1}, {1, R1}, {0, R1}, {1, R1}}, {0, 1, 2, 3}, 4},
            {"3ButtonsOverlap", {{0, R1}, {1, R3}, {0, R2}, {1, R4}, {0, R5}}, {0, 2, 1, 3, 4}, 5},
            {"BreaksChainOverlappingBatches", {{0, R6}, {1, R7}, {0, R8}}, {0, 1, 2}, 3},
            // Touching edges do not overlap: the second A joins the first.
            {"TouchingEdges", {{0, R1}, {1, Box{1, 2}}, {0, Box{2, 3}}}, {0, 2, 1}, 3},
            // Something overlapping nothing lands at depth 0, even when last.
            {"LateLoner", {{1, R1}, {0, R1}, {1, Box{50, 51}}}, {0, 2, 1}, 3},
        };
        for (const Case& c : cases)
        {
            ButtonSetup setup;
            std::vector<RenderableUIInstruction> input = setup.Make(c.rows);
            CHECK_ARRAY_EQUAL(c.order.data(), SortedIndices(input).data(), int(c.order.size()));
            CHECK_EQUAL(c.inputDrawCalls, CountDrawCalls(input.data(), int(input.size())));
        }
    }

    // Where the order hangs on which entry of a cell decides: equal depths
    // (the earliest wins within a cell, each cell decides apart), textures
    // within a material, negative cells and rectangles ending on a cell's
    // edge.
    TEST(SortForBatching_TiesAndCellEdges_Table)
    {
        struct Row
        {
            int material;
            Box box;
            unsigned texture;
        };
        struct Case
        {
            const char* name;
            std::vector<Row> rows;
            std::vector<int> order;
        };
        // The far edge 1481400 is exactly 12345 cells, the negative one -777 and the y one 50. If
        // A's end were rounded up into the next cell, A would be a member of B's cell too and, as
        // the earlier of equal depths, would decide there: C would stay at depth 0 and the order
        // would become 0, 2, 1.
        const Case cases[] = {
            // C overlaps A and B at depth 0 in one cell: A, the earlier,
            // decides and C batches with it.
            {"equal depths in one cell", {{0, Box{0, 10}, 0}, {1, Box{20, 30}, 0}, {0, Box{5, 25}, 0}}, {0, 2, 1}},
            // The same three with A and B in neighbouring cells: B's cell
            // puts C above B.
            {"equal depths in two cells",
             {{0, Box{100, 110}, 0}, {1, Box{130, 140}, 0}, {0, Box{105, 135}, 0}},
             {0, 1, 2}},
            {"textures within a material", {{0, R1, 7}, {0, R2, 0}, {1, Box{5, 6}, 0}}, {1, 0, 2}},
            {"one texture over another", {{0, R1, 7}, {0, R3, 0}, {0, Box{5, 6}, 7}}, {0, 2, 1}},
            {"negative cells across zero",
             {{0, Box{0, 10, -130, -100}, 0}, {1, Box{0, 10, -110, 10}, 0}, {0, Box{0, 10, -5, 5}, 0}},
             {0, 1, 2}},
            // A ends on the edge of cell 1 and B starts there: C covers both
            // cells and stays above B.
            {"edge of a cell", {{0, Box{0, 120}, 0}, {1, Box{120, 130}, 0}, {0, Box{119, 125}, 0}}, {0, 1, 2}},
            // The same on cell edges far out, below zero and along y, where
            // a cell side computed a hair off lands in the next cell.
            {"edge of a far cell",
             {{0, Box{1481280, 1481400}, 0}, {1, Box{1481400, 1481410}, 0}, {0, Box{1481399, 1481405}, 0}},
             {0, 1, 2}},
            {"edge of a negative cell",
             {{0, Box{-93360, -93240}, 0}, {1, Box{-93240, -93230}, 0}, {0, Box{-93241, -93235}, 0}},
             {0, 1, 2}},
            {"edge of a cell along y",
             {{0, Box{0, 10, 5880, 6000}, 0}, {1, Box{0, 10, 6000, 6010}, 0}, {0, Box{0, 10, 5999, 6005}, 0}},
             {0, 1, 2}},
            {"far apart, equal everything",
             {{1, Box{-5000, -4990}, 0}, {1, Box{4990, 5000}, 0}, {0, Box{0, 1}, 0}},
             {2, 0, 1}},
        };
        for (const Case& c : cases)
        {
            ButtonSetup setup;
            std::vector<std::pair<int, Box>> rows;
            for (const Row& row : c.rows)
                rows.emplace_back(row.material, row.box);
            std::vector<RenderableUIInstruction> input = setup.Make(rows);
            // Make gives every entry texture 0, so the row's own texture is set afterwards.
            for (size_t i = 0; i < c.rows.size(); ++i)
                input[i].texture = TextureID(c.rows[i].texture);
            const std::vector<int> sorted = SortedIndices(input);
            const std::vector<int> rule = OrderByTheRule(input);
            // The reference has to give the written order as well. The check inside compares the
            // name with a text it never equals, so a failure prints which case went wrong.
            if (sorted != c.order || rule != c.order)
                CHECK_EQUAL(c.name, "a different order");
        }
    }

    TEST(SortForBatching_NonFlatEntryOrPlaceholder_SplitsTheList)
    {
        for (int placeholder = 0; placeholder < 2; ++placeholder)
        {
            ButtonSetup setup;
            // A, B, splitter, A, B all far apart: without the splitter both
            // A would come first.
            std::vector<RenderableUIInstruction> input =
                setup.Make({{0, Box{0, 1}}, {1, Box{10, 11}}, {0, Box{20, 21}}, {0, Box{30, 31}}, {1, Box{40, 41}}});
            if (placeholder != 0)
                input[2].isCanvasInjectionIndex = true;
            else
                input[2].isFlat = false;
            // The depths are 0, 0, 1, 2, 2: the splitter takes the greatest depth so far plus one,
            // and the second pair starts one above that.
            const std::vector<int> expected = {0, 1, 2, 3, 4};
            const std::vector<int> sorted = SortedIndices(input);
            CHECK_ARRAY_EQUAL(expected.data(), sorted.data(), 5);
        }
    }

    TEST(SortForBatching_RectanglesInManyCells_StillOrderByOverlap)
    {
        ButtonSetup setup;
        // The wide entry covers far more cells than are listed one by one;
        // the later entry overlapping it must still stay above it.
        std::vector<RenderableUIInstruction> input =
            setup.Make({{0, Box{0, 1}}, {1, Box{-1e6F, 1e6F, -1e6F, 1e6F}}, {0, Box{5000, 5001}}, {0, Box{0.5F, 2}}});
        // The wide box spans 16668 cells a side, about 278 million in all, so it goes on the
        // separate chain. The depths are 0, 1, 2, 2: the third entry shares no listed cell with
        // anything and rises only because of the wide one.
        const std::vector<int> expected = {0, 1, 2, 3};
        const std::vector<int> sorted = SortedIndices(input);
        CHECK_ARRAY_EQUAL(expected.data(), sorted.data(), 4);
    }

    TEST(SortForBatching_RandomLayouts_FollowTheRule)
    {
        // Crowded and sparse layouts of three materials and two textures,
        // with clipping, huge and degenerate rectangles and splitters.
        ButtonSetup setup;
        Norvo::Material* third = CreateObjectFromCode<Norvo::Material>();
        // A fixed seed repeats the same engine values on every run. All the draws below share this
        // engine, so adding or removing one changes everything drawn after it.
        std::mt19937 random(2024);
        for (int layout = 0; layout < 60; ++layout)
        {
            const int count = 20 + int(random() % 200);
            const float extent = layout % 3 == 0 ? 200.0F : layout % 3 == 1 ? 1500.0F : 40000.0F;
            std::uniform_real_distribution<float> place(-extent, extent), size(0.0F, 300.0F);
            std::vector<RenderableUIInstruction> input(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i)
            {
                RenderableUIInstruction& r = input[size_t(i)];
                const unsigned kind = random() % 3;
                r.material = kind == 0 ? setup.first : kind == 1 ? setup.second : third;
                r.texture = TextureID(random() % 4 == 0 ? 7 : 0);
                r.meshData = setup.meshData;
                r.index = i;
                const float x = place(random), y = place(random);
                Box b{x, x + size(random), y, y + size(random)};
                // Covers 668 by 500 cells, well over the 256 that are listed one by one.
                if (random() % 40 == 0)
                    b = Box{-40000.0F, 40000.0F, -30000.0F, 30000.0F};
                // A box without width can still lie strictly inside another, and so overlap it,
                // and it covers a cell unless it sits exactly on a cell edge.
                if (random() % 50 == 0)
                    b.xMax = b.xMin;
                SetBox(r, b);
                r.rectClipping = random() % 10 == 0;
                // The heights 0 and 1 are further apart than the tolerance, but they matter only
                // between two entries that both clip.
                r.clipRect = Rectf(0.0F, 0.0F, 10.0F, float(random() % 2));
                if (random() % 60 == 0)
                    r.isFlat = false;
                if (random() % 90 == 0)
                    r.isCanvasInjectionIndex = true;
            }
            const std::vector<int> expected = OrderByTheRule(input);
            const std::vector<int> sorted = SortedIndices(input);
            // Stops the test when the sizes differ, so the array comparison below cannot read past
            // the shorter list.
            REQUIRE CHECK_EQUAL(expected.size(), sorted.size());
            CHECK_ARRAY_EQUAL(expected.data(), sorted.data(), int(expected.size()));
        }
        DestroySingleObject(third);
    }

    TEST(SortForBatching_DeepStacksAndMaterialIdsOfEitherSign_FollowTheRule)
    {
        // Depths past 255 and material ids far apart on both sides of zero
        // order by every byte of their keys.
        ButtonSetup setup;
        // The sort compares the ids as unsigned words with the top bit flipped: -3 becomes
        // 0x7FFFFFFD and 5 becomes 0x80000005, so the negative id still comes first.
        const int ids[] = {-2000000000, -70000, -3, 5, 70000, 2000000000};
        std::mt19937 random(7);
        std::vector<RenderableUIInstruction> input(600);
        for (int i = 0; i < 600; ++i)
        {
            RenderableUIInstruction& r = input[size_t(i)];
            r.material.SetInstanceID(ids[random() % 6]);
            r.texture = TextureID(random() % 3 == 0 ? 0x12345678U : 1U);
            r.meshData = setup.meshData;
            r.index = i;
            // The first 400 boxes start at 0 to 4 and are 10 wide, so every one overlaps all the
            // earlier ones and goes one deeper unless it can share the deciding entry's draw call.
            // The last 200 stand in 40 separate columns of five, which brings many shallow entries
            // after the deep ones.
            const float x = i < 400 ? float(i % 5) : 1000.0F + 50.0F * float(i % 40);
            SetBox(r, Box{x, x + 10.0F, 0.0F, 10.0F});
        }
        const std::vector<int> expected = OrderByTheRule(input);
        CHECK_ARRAY_EQUAL(expected.data(), SortedIndices(input).data(), int(expected.size()));
    }

    TEST(SortForBatching_EmptyInput_LeavesTheOutputUntouched)
    {
        RenderableUIInstruction output;
        output.index = 77;
        // A count of 0 returns before the input pointer is read or anything is written, so the 77
        // must survive.
        SortForBatching(nullptr, 0, &output);
        CHECK_EQUAL(77, output.index);
    }

    TEST(BreaksBatch_Table)
    {
        struct Case
        {
            const char* name;
            void (*change)(RenderableUIInstruction& b);
            bool aClips;
            bool breaks;
        };
        // Each change is applied to b alone, from a start where both entries are equal. Near 1.0 a
        // float step is about 1.2e-7, so adding 1e-7 really moves x by one step and still stays
        // within the 1e-6 tolerance. The NaN row breaks because a comparison with NaN is false and
        // the test asks for closeness.
        const Case cases[] = {
            {"equal", [](RenderableUIInstruction&) {}, false, false},
            {"b not flat", [](RenderableUIInstruction& b) { b.isFlat = false; }, false, true},
            {"b placeholder", [](RenderableUIInstruction& b) { b.isCanvasInjectionIndex = true; }, false, true},
            {"material", [](RenderableUIInstruction& b) { b.material.SetInstanceID(9); }, false, true},
            {"texture", [](RenderableUIInstruction& b) { b.texture = TextureID(3); }, false, true},
            {"alpha texture", [](RenderableUIInstruction& b) { b.textureIsAlpha8 = true; }, false, true},
            {"clipping on one", [](RenderableUIInstruction& b) { b.rectClipping = true; }, false, true},
            {"clip off, rects differ", [](RenderableUIInstruction& b) { b.clipRect.x = 5.0F; }, false, false},
            {"clip 1e-5 apart", [](RenderableUIInstruction& b) { b.rectClipping = true; b.clipRect.width += 1e-5F; }, true, true},
            {"clip 1e-7 apart", [](RenderableUIInstruction& b) { b.rectClipping = true; b.clipRect.x += 1e-7F; }, true, false},
            {"clip NaN", [](RenderableUIInstruction& b) { b.rectClipping = true; b.clipRect.y = NAN; }, true, true},
        };
        for (const Case& c : cases)
        {
            RenderableUIInstruction a, b;
            a.material.SetInstanceID(4);
            b.material.SetInstanceID(4);
            a.clipRect = b.clipRect = Rectf(1.0F, 2.0F, 3.0F, 4.0F);
            c.change(b);
            a.rectClipping = c.aClips;
            if (BreaksBatch(a, b) != c.breaks)
                CHECK_EQUAL(c.name, "unexpected result");
        }
        // The same-object check comes before the flatness check; without it a non-flat entry would
        // break the batch with itself.
        RenderableUIInstruction self;
        self.isFlat = false;
        CHECK(!BreaksBatch(self, self));
    }
}
