#include <UnitTest++/UnitTest++.h>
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
        const Case cases[] = {
            {Rectf(0, 0, 200, 100), 100.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(1, 0.5F, 0.05F)},
            {Rectf(7, 9, 200, 100), 100.0F, Vector2f(0, 0), Vector2f(0, 0), Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0.05F)},
            {Rectf(0, 0, 200, 100), 50.0F, Vector2f(1, 1), Vector2f(1, 2), Vector3f(-1, 1, 0), Vector3f(2, 1, 0.05F)},
            // No scale: one pixel per unit rather than a division by zero.
            {Rectf(0, 0, 4, 2), 0.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(2, 1, 0.05F)},
        };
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
}
