/*
 * Tests the overlay's layout arithmetic and the way OverlayManager moves its selection. The
 * fixture fills the scene mapping with five renderers and owns a separate OverlayManager, so
 * stepping it leaves the process-wide one alone. The tests step by instance, by system and by
 * time, and compare index, object ID and system hash after each move. The last test goes through
 * the runtime manager's methods to the shared overlay instead.
 */
#include "Runtime/GI/Enlighten/GIDebugOverlayDrawing.h"
#include "Runtime/GI/Enlighten/OverlayManager.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"

#include <algorithm>

namespace
{
    // Five renderers: 0 and 1 in system A, 2 to 4 in system B.
    struct OverlayFixture : gitest::RuntimeFixture
    {
        const Hash128 systemA = Hash128(0xAAu, 1), systemB = Hash128(0xBBu, 1);

        void UseRenderers(bool oneSystem)
        {
            // The numbers are indices into the two systems, one for each renderer. The copy below
            // checks no bounds, so the result must not hold more than five.
            const std::vector<MeshRenderer*> made =
                UseRendererEntries({systemA, systemB}, oneSystem ? std::vector<int>{0, 0, 0, 0, 0} : std::vector<int>{0, 0, 1, 1, 1});
            std::copy(made.begin(), made.end(), renderers);
        }

        void CheckSelected(int index)
        {
            CHECK_EQUAL(index, overlay.GetInstanceIndex());
            CHECK_EQUAL(renderers[index]->GetInstanceID(), overlay.GetObjectInstanceID());
            // Holds for the layout with two systems only, where entries 0 and 1 belong to A.
            CHECK(overlay.GetSystemHash() == (index < 2 ? systemA : systemB));
        }

        MeshRenderer* renderers[5] = {};
        OverlayManager overlay;
    };
}

SUITE(OverlayManagerTests)
{
    TEST(PictureRect_FitsTheScreenWithTheTexturesAspect_OrItsOwnSize)
    {
        struct Case
        {
            int screenW, screenH, texW, texH;
            float scale;
            RectInt expected;
        };
        // The picture starts 5 pixels in and leaves 5 at the far side: 1024 - 10 = 1014 wide, and
        // half of that, 507, high for a 2:1 texture. A scale of zero gives the texture's own size.
        const Case cases[] = {
            {1024, 768, 64, 32, 1.0f, RectInt(5, 5, 1014, 507)},
            // A tall texture is bounded by the height.
            {1024, 768, 32, 64, 1.0f, RectInt(5, 5, 379, 758)},
            // Half scale: height int(507 × 0.5) = 253, width back from it 506.
            {1024, 768, 64, 32, 0.5f, RectInt(5, 5, 506, 253)},
            {1024, 768, 64, 32, 0.0f, RectInt(5, 5, 64, 32)},
        };
        for (const Case& c : cases)
        {
            const RectInt picture = ComputeOverlayPictureRect(c.screenW, c.screenH, c.texW, c.texH, c.scale);
            CHECK_EQUAL(c.expected.x, picture.x);
            CHECK_EQUAL(c.expected.y, picture.y);
            CHECK_EQUAL(c.expected.width, picture.width);
            CHECK_EQUAL(c.expected.height, picture.height);
        }
    }

    TEST(ClippedOverlay_ShowsTheVisiblePartOfTheTexture)
    {
        Rectf visible;
        float bounds[4];
        // The first rectangle is the visible window, the second the whole picture. The window
        // covers 50 to 150 of 200 pixels, hence 0.25 to 0.75 across; the vertical pair runs from 1
        // down to 0.
        REQUIRE CHECK(ComputeClippedOverlay(Rectf(50, 0, 100, 100), Rectf(0, 0, 200, 100), visible, bounds));
        CHECK_EQUAL(50.0f, visible.x);
        CHECK_EQUAL(100.0f, visible.width);
        CHECK_EQUAL(100.0f, visible.height);
        const float expected[4] = {0.25f, 0.75f, 1.0f, 0.0f};
        CHECK_ARRAY_CLOSE(expected, bounds, 4, 1e-6f);
        // The window begins at 300, beyond the picture's end at 200. In the next check the picture
        // has no width, so no fraction of it can be formed.
        CHECK(!ComputeClippedOverlay(Rectf(300, 0, 100, 100), Rectf(0, 0, 200, 100), visible, bounds));
        CHECK(!ComputeClippedOverlay(Rectf(0, 0, 100, 100), Rectf(0, 0, 0, 100), visible, bounds));
    }

    TEST_FIXTURE(OverlayFixture, CycleSkipInstances_WrapsBothWays)
    {
        UseRenderers(false);
        // A fresh overlay stands at index 0, so one step back lands on the last entry. From there
        // 7 steps count as 2 and end at 1.
        overlay.DoCycleSkipInstances(-1);
        CheckSelected(4);
        overlay.DoCycleSkipInstances(7);
        CheckSelected(1);
        overlay.DoCycleSkipInstances(0);
        CheckSelected(1);
    }

    TEST_FIXTURE(OverlayFixture, CycleSkipSystems_StepsOverTheSelectedSystem)
    {
        UseRenderers(false);
        overlay.DoCycleSkipInstances(1);
        overlay.DoCycleSkipSystems(1);
        CheckSelected(2);
        // Going back stops at the nearest entry of the other system, which is A's last one and not
        // its first.
        overlay.DoCycleSkipSystems(-1);
        CheckSelected(1);
        // Two systems ahead from A wraps back to A's first entry.
        overlay.DoCycleSkipSystems(2);
        CheckSelected(0);

        UseRenderers(true);
        OverlayManager single;
        // All five entries share a system here, so the search goes once round from 3 and has to
        // leave the selection alone.
        single.DoCycleSkipInstances(3);
        const Hash128 before = single.GetSystemHash();
        single.DoCycleSkipSystems(1);
        CHECK_EQUAL(3, single.GetInstanceIndex());
        CHECK(single.GetSystemHash() == before);
    }

    TEST_FIXTURE(OverlayFixture, CycleMode_SelectsAtOnce_StepsWhenDue_AndClearsWhenStopped)
    {
        UseRenderers(false);
        overlay.SetCycleMode(true);
        CheckSelected(0);
        // Starting the cycle sets the next step an interval ahead of the clock, so a time before
        // that must not move the selection.
        overlay.AdvanceCycle(-1.0);
        CheckSelected(0);
        overlay.AdvanceCycle(1e9);
        CheckSelected(1);
        overlay.SetPauseCycleMode(true);
        // This time is past due as well, the next step being set to 1e9 + 2, so only the pause can
        // hold the selection.
        overlay.AdvanceCycle(2e9);
        CheckSelected(1);
        overlay.SetCycleMode(false);
        CHECK_EQUAL(0, overlay.GetObjectInstanceID());
        CHECK_EQUAL(0, overlay.GetInstanceIndex());
        CHECK(overlay.GetSystemHash() == Hash128());
    }

    TEST_FIXTURE(OverlayFixture, InterfaceSlots_ReachTheProcessWideOverlay)
    {
        REQUIRE CHECK(manager->HasOverlayManager());
        OverlayManager& shared = OverlayManager::Get();
        // The shared manager outlives this test, so its texture type is saved here and put back at
        // the end.
        const int savedType = shared.GetTextureType();
        manager->OverlaySetTextureType(5);
        CHECK_EQUAL(5, manager->OverlayGetTextureType());
        manager->OverlaySetPauseCycleMode(true);
        CHECK(manager->OverlayGetPauseCycleMode());
        manager->OverlaySetPauseCycleMode(false);
        CHECK(!shared.GetPauseCycleMode());
        shared.SetTextureType(savedType);
    }
}
