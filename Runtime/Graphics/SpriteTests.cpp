/*
 * Checks a sprite's bounds against hand-computed boxes, and the query through which RectTransform
 * code learns the size of a renderer's sprite. Both rest on the same conversion from pixels to
 * units.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

SUITE(SpriteTests)
{
    TEST_FIXTURE(TestFixtureBase, GetBounds_ConvertsThePixelRectangleAroundThePivot)
    {
        struct Case
        {
            Rectf rect;
            float pixelsToUnits;
            Vector2f pivot;
            Vector2f offset;
            Vector3f center;
            Vector3f extent;
        };
        // The rectangle's position has no effect, as the second case shows. In the third, 200 x
        // 100 pixels at 50 per unit are 4 x 2 units; a pivot at the upper-right corner puts the
        // centre at (-2, -1), and the offset (1, 2) moves it to (-1, 1).
        const Case cases[] = {
            {Rectf(0, 0, 200, 100), 100.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(1, 0.5F, 0.05F)},
            {Rectf(7, 9, 200, 100), 100.0F, Vector2f(0, 0), Vector2f(0, 0), Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0.05F)},
            {Rectf(0, 0, 200, 100), 50.0F, Vector2f(1, 1), Vector2f(1, 2), Vector3f(-1, 1, 0), Vector3f(2, 1, 0.05F)},
            // No scale: one pixel per unit rather than a division by zero.
            {Rectf(0, 0, 4, 2), 0.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(2, 1, 0.05F)},
        };
        // One sprite serves all cases, so each must set rectangle, scale and pivot.
        Sprite* sprite = NewTestObject<Sprite>(true);
        for (const Case& test : cases)
        {
            sprite->SetRect(test.rect);
            sprite->SetPixelsToUnits(test.pixelsToUnits);
            sprite->SetPivot(test.pivot);
            AABB bounds = sprite->GetBounds(test.offset);
            CHECK_ARRAY_CLOSE(&test.center.x, &bounds.GetCenter().x, 3, 1e-5F);
            CHECK_ARRAY_CLOSE(&test.extent.x, &bounds.GetExtent().x, 3, 1e-5F);
        }
    }

    TEST_FIXTURE(TestFixtureBase, RectTransformSpriteQuery_ReadsTheSpriteRendererSprite)
    {
        // The setter returns the previous query, so it is swapped out to read it and put back at
        // once.
        UI::RectTransformSpriteQuery* installed = UI::SetRectTransformSpriteQuery(nullptr);
        UI::SetRectTransformSpriteQuery(installed);
        CHECK(installed != nullptr);
        if (installed == nullptr)
            return;

        Sprite* sprite = NewTestObject<Sprite>(true);
        sprite->SetRect(Rectf(0, 0, 200, 100));
        sprite->SetPixelsToUnits(100.0F);
        SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
        UI::RectTransformSpriteInfo info = {};
        // A sprite renderer without a sprite gives no answer.
        CHECK(!installed(*renderer, info));

        renderer->SetSprite(PPtr<Sprite>(sprite));
        CHECK(installed(*renderer, info));
        CHECK_EQUAL(200.0F, info.rectWidth);
        CHECK_EQUAL(100.0F, info.rectHeight);
        CHECK_EQUAL(100.0F, info.pixelsToUnits);
        // Half of 200 / 100 units.
        CHECK_CLOSE(1.0F, info.boundsExtent.x, 1e-5F);

        MeshRenderer* other = NewTestObject<MeshRenderer>(true);
        CHECK(!installed(*other, info));
    }
}
