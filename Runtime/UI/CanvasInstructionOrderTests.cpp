#include <UnitTest++/UnitTest++.h>
#include "Runtime/UI/testing/CanvasTestFixture.h"

using namespace canvastest;
using UI::Canvas;
using UI::CanvasRenderer;

namespace
{
    // Canvas > A (A1 > nested canvas N > N1, N2; A2), B; A has a pop instruction.
    struct OrderFixture : CanvasFixture
    {
        OrderFixture()
        {
            canvas = MakeCanvas("Canvas");
            a = MakeRenderer("A", TransformOf(canvas));
            Norvo::GameObject& a1 = Make("A1", TransformOf(a));
            nested = MakeCanvas("N", a1.GetTransformPtr());
            n1 = MakeRenderer("N1", TransformOf(nested));
            n2 = MakeRenderer("N2", TransformOf(nested));
            a2 = MakeRenderer("A2", TransformOf(a));
            b = MakeRenderer("B", TransformOf(canvas));
            a->SetHasPopInstruction(true);
        }

        void Rebuild() { canvas->UpdateBatches(false); }

        Canvas* canvas;
        CanvasRenderer* a;
        Canvas* nested;
        CanvasRenderer* n1;
        CanvasRenderer* n2;
        CanvasRenderer* a2;
        CanvasRenderer* b;
    };
}

SUITE(CanvasInstructionOrderTests)
{
    TEST_FIXTURE(OrderFixture, NestedCanvas_StandsAtItsFirstElement_AndIsNumberedRightAfterWhatPrecedesIt)
    {
        Rebuild();
        const UI::CanvasData& data = canvas->GetCanvasData();
        REQUIRE CHECK_EQUAL(5u, data.instructions.size());
        CHECK_EQUAL(0, a->GetMainHandle().instructionIndex);
        CHECK(data.instructions[1].isCanvasInjectionIndex);
        CHECK_EQUAL(1, data.instructions[1].depth);
        CHECK_EQUAL(2, a2->GetMainHandle().instructionIndex);
        CHECK_EQUAL(3, a->GetPopHandle().instructionIndex);
        CHECK_EQUAL(4, b->GetMainHandle().instructionIndex);
        CHECK_EQUAL(0.0F, nested->GetNestedDepth());
        // N's renderers are in N's own list.
        CHECK(n1->GetMainHandle().data == &nested->GetCanvasData());
        CHECK_EQUAL(1, n2->GetMainHandle().instructionIndex);

        struct Case
        {
            const CanvasRenderer* renderer;
            bool pop;
            int eventIndex;
        };
        const Case cases[] = {{a, false, 0}, {n1, false, 1}, {n2, false, 2}, {a2, false, 3}, {a, true, 4}, {b, false, 5}};
        for (const Case& test : cases)
        {
            const UI::CanvasHandle& handle = test.pop ? test.renderer->GetPopHandle() : test.renderer->GetMainHandle();
            CHECK_EQUAL(test.eventIndex, handle.eventIndex);
        }
    }

    TEST_FIXTURE(OrderFixture, DisabledNestedCanvas_ContributesNothing)
    {
        nested->SetEnabled(false);
        Rebuild();
        const UI::CanvasData& data = canvas->GetCanvasData();
        CHECK_EQUAL(4u, data.instructions.size());
        for (const UI::UIInstruction& instruction : data.instructions)
            CHECK(!instruction.isCanvasInjectionIndex);
        CHECK(!n1->GetMainHandle().IsAttached());
        CHECK_EQUAL(1, a2->GetMainHandle().instructionIndex);
    }

    TEST_FIXTURE(OrderFixture, NestedCanvasesOnOneLayer_FollowTheirFirstRenderersPlaces)
    {
        // A second nested canvas before N in the hierarchy, but listed after it.
        Canvas* early = MakeCanvas("Early", TransformOf(canvas));
        MakeRenderer("E1", TransformOf(early));
        TransformOf(early)->SetSiblingIndexInternal(0, true);
        REQUIRE CHECK_EQUAL(2u, canvas->GetNestedCanvases().size());
        REQUIRE CHECK(canvas->GetNestedCanvases()[0] == nested);
        Rebuild();
        CHECK(canvas->GetNestedCanvases()[0] == early);
        CHECK(canvas->GetNestedCanvases()[1] == nested);
        CHECK_EQUAL(0.0F, early->GetNestedDepth());
        CHECK_EQUAL(1.0F, nested->GetNestedDepth());

        // Moved to the end of the list, it is sorted back to its place.
        early->SetOverrideSorting(true);
        early->SetOverrideSorting(false);
        Rebuild();
        CHECK(canvas->GetNestedCanvases()[0] == early);
    }

    TEST_FIXTURE(OrderFixture, CompareCanvasDepth_SortingOrderFirst_UnplacedCanvasesLast)
    {
        Canvas* other = MakeCanvas("Other", TransformOf(canvas));
        MakeRenderer("O1", TransformOf(other));
        Rebuild();
        CHECK(UI::CompareCanvasDepth(nested, other));
        CHECK(!UI::CompareCanvasDepth(other, nested));
        other->SetNestedDepth(-1.0F);
        CHECK(!UI::CompareCanvasDepth(other, nested));
        CHECK(UI::CompareCanvasDepth(nested, other));
        CHECK(!UI::CompareCanvasDepth(other, other));
    }

    TEST_FIXTURE(OrderFixture, RebuildingTwice_GivesTheSameOrder_AndOnlyUnderTheOrderBit)
    {
        Rebuild();
        const int before = a2->GetMainHandle().instructionIndex;
        canvas->GetCanvasData().dirtyFlag = 0;
        canvas->UpdateBatchOrder();
        CHECK_EQUAL(0, int(canvas->GetCanvasData().dirtyFlag));
        canvas->GetCanvasData().SetFlag(UI::kOrderDirty);
        canvas->UpdateBatchOrder();
        CHECK_EQUAL(before, a2->GetMainHandle().instructionIndex);
        CHECK_EQUAL(int(UI::kBatchesDirty), int(canvas->GetCanvasData().dirtyFlag));
    }
}
