#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/IMGUI/testing/GUIStyleFixture.h"

#include <UnitTest++/UnitTest++.h>

SUITE(GUIStyleMeasureTests)
{
    // The fixture font: letters 10 wide, lines 10 high.
    const char* const k200 = "AAAAAAAAAAAAAAAAAAAA";

    TEST_FIXTURE(GUIStyleFixture, CalcSize_EmptyContentIsOneLineHigh_FixedSizesReplace)
    {
        style.padding.left = 3;
        style.padding.right = 4;
        style.padding.top = 5;
        style.padding.bottom = 6;
        GUIContent empty;
        Vector2f size = style.CalcSize(empty);
        CHECK_CLOSE(7.0F, size.x, 1e-4F);
        CHECK_CLOSE(10.0F + 11.0F, size.y, 1e-4F);

        GUIContent text = Content("AAA");
        style.fixedWidth = 100.0F;
        size = style.CalcSize(text);
        CHECK_CLOSE(100.0F, size.x, 1e-4F);
        CHECK_CLOSE(10.0F + 11.0F, size.y, 1e-4F);
        style.fixedHeight = 40.0F;
        size = style.CalcSize(text);
        CHECK_CLOSE(40.0F, size.y, 1e-4F);
    }

    TEST_FIXTURE(GUIStyleFixture, Generator_WrapsOnlyWhenAskedAndNotForImageOnlyContent)
    {
        Texture2D* image = MakeTexture(20, 10);
        GUIContent content = Content("AAA AAA", image);
        style.padding.left = style.padding.right = 5;
        struct Case
        {
            bool wrap;
            int imagePosition;
            bool expectGenerator;
            float expectedWrapWidth;
        };
        const Case cases[] = {
            {false, 0, true, 0.0F},
            {false, 2, true, 0.0F},
            {true, 3, true, 290.0F},
            // Image left: its scaled width (20 x min(300 / 20, 40 / 10) clamped to 1) comes off.
            {true, 0, true, 290.0F - 20.0F},
            {true, 2, false, -1.0F},
        };
        for (const Case& c : cases)
        {
            style.wordWrap = c.wrap;
            style.imagePosition = c.imagePosition;
            text.lastWrapWidth = -1.0F;
            const bool made = style.GetGenerator(Rectf(0, 0, 300, 40), content) != nullptr;
            CHECK_EQUAL(c.expectGenerator, made);
            CHECK_CLOSE(c.expectedWrapWidth, text.lastWrapWidth, 1e-4F);
        }
    }

    TEST_FIXTURE(GUIStyleFixture, CalcSize_ImagesAreBoundedByTheConstraintsKeepingTheirAspect)
    {
        Texture2D* image = MakeTexture(64, 32);
        GUIContent left = Content("AAAAA", image);
        Vector2f size = style.CalcSizeWithConstraints(left, Vector2f(82, 0));
        // Text 50 wide leaves 32 for the image: 32 x 16.
        CHECK_CLOSE(82.0F, size.x, 1e-3F);
        CHECK_CLOSE(16.0F, size.y, 1e-3F);

        style.imagePosition = 3;
        GUIContent textOnly = Content("A");
        const float textHeight = style.CalcSize(textOnly).y;
        style.imagePosition = 1;
        GUIContent above = Content("A", image);
        size = style.CalcSizeWithConstraints(above, Vector2f(0, 20));
        CHECK_CLOSE(20.0F, size.y, 1e-3F);
        CHECK_CLOSE(std::max(64.0F * (20.0F - textHeight) / 32.0F, 10.0F), size.x, 1e-3F);

        // Unconstrained: the image's own size.
        size = style.CalcSize(above);
        CHECK_CLOSE(64.0F, size.x, 1e-3F);
        CHECK_CLOSE(32.0F + textHeight, size.y, 1e-3F);
    }

    TEST_FIXTURE(GUIStyleFixture, CalcMinMaxWidth_WrappedTextMayShrinkTo32)
    {
        style.padding.left = 1;
        style.padding.right = 2;
        GUIContent content = Content(k200);
        struct Case
        {
            bool wrap;
            float min, max;
        };
        const Case cases[] = {{true, 32.0F + 3.0F, 200.0F + 3.0F}, {false, 203.0F, 203.0F}};
        for (const Case& c : cases)
        {
            style.wordWrap = c.wrap;
            float minWidth = -1.0F, maxWidth = -1.0F;
            style.CalcMinMaxWidth(content, &minWidth, &maxWidth);
            CHECK_CLOSE(c.min, minWidth, 1e-3F);
            CHECK_CLOSE(c.max, maxWidth, 1e-3F);
        }
        // No text renderer: nothing written.
        TextRendering::SetITextRendering(nullptr);
        float untouched = -7.0F;
        style.CalcMinMaxWidth(content, &untouched, &untouched);
        CHECK_EQUAL(-7.0F, untouched);
        TextRendering::SetITextRendering(&text);
    }

    TEST_FIXTURE(GUIStyleFixture, CalcHeight_FollowsTheImagePosition)
    {
        Texture2D* image = MakeTexture(8, 30);
        GUIContent content = Content("AA", image);
        style.padding.top = 2;
        style.padding.bottom = 3;
        const float expected[] = {30.0F, 40.0F, 30.0F, 10.0F, 0.0F};
        for (int position = 0; position < 5; ++position)
        {
            style.imagePosition = position;
            CHECK_CLOSE(expected[position] + 5.0F, style.CalcHeight(content, 100.0F), 1e-3F);
        }
    }

    TEST_FIXTURE(GUIStyleFixture, CursorPosition_MovesWithTheClipOffset)
    {
        GUIContent content = Content("AAAA");
        const Rectf rect(0, 0, 200, 20);
        const Vector2f plain = style.GetCursorPixelPosition(rect, content, 2);
        style.clipOffset = Vector2f(-15, 4);
        const Vector2f moved = style.GetCursorPixelPosition(rect, content, 2);
        CHECK_CLOSE(plain.x - 15.0F, moved.x, 1e-4F);
        CHECK_CLOSE(plain.y + 4.0F, moved.y, 1e-4F);
        CHECK_EQUAL(2, style.GetCursorStringIndex(rect, content, moved));
    }
}
