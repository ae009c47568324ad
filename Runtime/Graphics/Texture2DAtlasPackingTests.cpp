/*
 * Packs a list holding a repeated texture and a null, then checks the rectangles and the atlas
 * area.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DAtlasPacking.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

SUITE(Texture2DAtlasPackingTests)
{
    TEST_FIXTURE(TestFixtureBase, EqualTexturesArePackedOnceAndNullsGetAnEmptyRectangle)
    {
        Texture2D* atlas = CreateObjectFromCode<Texture2D>();
        Texture2D* a = CreateObjectFromCode<Texture2D>();
        Texture2D* b = CreateObjectFromCode<Texture2D>();
        a->InitTexture(8, 8, kTexFormatARGB32, 0, 1, 1);
        b->InitTexture(8, 8, kTexFormatARGB32, 0, 1, 1);
        Texture2D* const sources[4] = {a, nullptr, b, a};
        // Filled with non-empty values so that the check for an empty rectangle passes only if the
        // packer wrote it.
        Rectf rects[4] = {Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1), Rectf(1, 1, 1, 1)};
        // Padding is 0, so the area is just the sources' own: 2 x 64 = 128 pixels.
        CHECK(PackTexture2DAtlasSimple(*atlas, 64, 4, sources, rects, 0, false, false));
        CHECK(rects[0] == rects[3]);
        CHECK(rects[1] == Rectf(0, 0, 0, 0));
        CHECK(!(rects[0] == rects[2]));
        // Two 8 x 8 textures, not three, went in.
        CHECK_EQUAL(128, atlas->GetDataWidth() * atlas->GetDataHeight());
        // A failed CHECK does not leave the test, so this cleanup still runs.
        for (Texture2D* texture : {atlas, a, b})
            DestroySingleObject(texture);
    }
}
