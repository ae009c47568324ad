#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/BatchSorting.h"
#include <cmath>
#include <utility>
#include <vector>

using namespace UI;

namespace
{
    struct Box
    {
        float xMin, xMax, yMin = 0.0F, yMax = 1.0F;
    };

    void SetBox(RenderableUIInstruction& r, const Box& box)
    {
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
            std::vector<RenderableUIInstruction> input(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
            {
                input[i].material = rows[i].first == 0 ? first : second;
                input[i].texture = TextureID(0);
                SetBox(input[i], rows[i].second);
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
        int calls = 1;
        for (int i = 0; i + 1 < count; ++i)
            calls += BreaksBatch(instructions[i], instructions[i + 1]) ? 1 : 0;
        return calls;
    }

    std::vector<int> SortedIndices(const std::vector<RenderableUIInstruction>& input)
    {
        std::vector<RenderableUIInstruction> output(input.size());
        SortForBatching(input.data(), int(input.size()), output.data());
        std::vector<int> indices;
        for (const RenderableUIInstruction& r : output)
            indices.push_back(r.index);
        return indices;
    }

    const Box R1{0, 1}, R2{2, 3}, R3{0.25F, 0.75F}, R4{2.25F, 2.75F}, R5{0.5F, 2.1F}, R6{0, 1.5F}, R7{1, 2.5F}, R8{2, 3.5F};
}

SUITE(BatchSortingTests)
{
    TEST(SortForBatchingBatchesButtonCase)
    {
        ButtonSetup setup;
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
        const std::vector<int> expected = {0, 1, 2, 3};
        const std::vector<int> sorted = SortedIndices(input);
        CHECK_ARRAY_EQUAL(expected.data(), sorted.data(), 4);
    }

    TEST(SortForBatching_EmptyInput_LeavesTheOutputUntouched)
    {
        RenderableUIInstruction output;
        output.index = 77;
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
        RenderableUIInstruction self;
        self.isFlat = false;
        CHECK(!BreaksBatch(self, self));
    }
}
