#include <UnitTest++/UnitTest++.h>
#include "Runtime/UI/testing/CanvasTestFixture.h"

using namespace canvastest;
using UI::CanvasGroup;

namespace
{
    // Canvas > Upper group > Lower group > renderer.
    struct GroupFixture : CanvasFixture
    {
        GroupFixture()
        {
            canvas = MakeCanvas("Canvas");
            upper = Get<CanvasGroup>(Make("Upper", TransformOf(canvas), "CanvasGroup"));
            lower = Get<CanvasGroup>(Make("Lower", TransformOf(upper), "CanvasGroup"));
            renderer = MakeRenderer("Renderer", TransformOf(lower));
            canvas->UpdateBatches(false);
        }

        float RendererAlpha() const { return UI::CalculateNestedAlpha(TransformOf(renderer), TransformOf(canvas), 1.0F); }

        UI::Canvas* canvas;
        CanvasGroup* upper;
        CanvasGroup* lower;
        UI::CanvasRenderer* renderer;
    };
}

SUITE(CanvasGroupTests)
{
    TEST_FIXTURE(GroupFixture, Alpha_IsClamped_AndTheSameValueSendsNothing)
    {
        struct Case
        {
            float value;
            float stored;
            bool notifies;
        };
        const Case cases[] = {{2.0F, 1.0F, true}, {1.0F, 1.0F, false}, {-1.0F, 0.0F, true},
                              {0.0F, 0.0F, false}, {0.25F, 0.25F, true}, {0.25F, 0.25F, false}};
        for (const Case& test : cases)
        {
            canvas->UpdateBatches(false);
            REQUIRE CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
            lower->SetAlpha(test.value);
            CHECK_EQUAL(test.stored, lower->GetAlpha());
            CHECK_EQUAL(test.notifies, renderer->GetSyncFlags() == 0x880);
        }
    }

    TEST_FIXTURE(GroupFixture, Alphas_Multiply_UntilAGroupIgnoresItsParents)
    {
        upper->SetAlpha(0.5F);
        lower->SetAlpha(0.5F);
        CHECK_EQUAL(0.25F, RendererAlpha());
        lower->SetIgnoreParentGroups(true);
        CHECK_EQUAL(0.5F, RendererAlpha());
        // Nor does the inherited alpha apply.
        CHECK_EQUAL(0.5F, UI::CalculateNestedAlpha(TransformOf(renderer), nullptr, 0.1F));
        lower->SetIgnoreParentGroups(false);
        CHECK_EQUAL(0.025F, UI::CalculateNestedAlpha(TransformOf(renderer), nullptr, 0.1F));
    }

    TEST_FIXTURE(GroupFixture, DisabledGroup_CountsAsAbsent)
    {
        upper->SetAlpha(0.5F);
        lower->SetAlpha(0.2F);
        lower->SetIgnoreParentGroups(true);
        lower->SetEnabled(false);
        CHECK_EQUAL(0.5F, RendererAlpha());
    }

    TEST_FIXTURE(GroupFixture, NestedCanvasAlpha_TakesTheGroupsBetweenItAndItsParent)
    {
        UI::Canvas* nested = MakeCanvas("Nested", TransformOf(lower));
        REQUIRE CHECK(nested->GetParentCanvas() == canvas);
        upper->SetAlpha(0.5F);
        CHECK_EQUAL(0.5F, nested->CalculateCanvasAlpha());
        // A group above the root counts for the root and so for the nested canvas.
        Norvo::GameObject& top = Make("Top", nullptr, "CanvasGroup");
        TransformOf(canvas)->SetParent(top.GetTransformPtr(), kWorldPositionStays);
        Get<CanvasGroup>(top)->SetAlpha(0.5F);
        CHECK_EQUAL(0.5F, canvas->CalculateCanvasAlpha());
        CHECK_EQUAL(0.25F, nested->CalculateCanvasAlpha());
        lower->SetIgnoreParentGroups(true);
        CHECK_EQUAL(1.0F, nested->CalculateCanvasAlpha());
    }

    TEST_FIXTURE(GroupFixture, MovingAChildUnderAGroup_NotifiesTheGroupsSubtree)
    {
        UI::CanvasRenderer* outside = MakeRenderer("Outside", TransformOf(canvas));
        canvas->UpdateBatches(false);
        REQUIRE CHECK_EQUAL(0, int(renderer->GetSyncFlags()));
        TransformOf(outside)->SetParent(TransformOf(upper), kWorldPositionStays);
        CHECK((renderer->GetSyncFlags() & 0x80) != 0);
        CHECK((outside->GetSyncFlags() & 0x80) != 0);
    }
}
