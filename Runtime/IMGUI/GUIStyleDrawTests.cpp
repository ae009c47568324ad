/*
 * Checks GUIStyle's layout arithmetic and the draws it issues, with a fixture device that records
 * draws instead of a real screen. The fixture tests set up a style and GUI state, call a draw or
 * rect method, then read back the recorded draws, vertices or shader matrix. Because the style,
 * state and device carry over between the cases of a table, each loop resets what its next case
 * depends on. The last test needs no fixture, since it calls a static layout function with plain
 * numbers.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/IMGUI/testing/GUIDrawFixture.h"
#include "Runtime/IMGUI/testing/GUIRectChecks.h"

#include <UnitTest++/UnitTest++.h>
#include <cmath>

SUITE(GUIStyleDrawTests)
{
    // Edges are rounded, not sizes. In the first case x runs from 10.4 to 30.6, which snaps to 10
    // and 31, so the width becomes 21 although 20.2 alone would round to 20. In the last case 2.5
    // goes up to 3. A nonzero fixed size replaces the snapped size, and zero means not fixed.
    TEST_FIXTURE(GUIDrawFixture, DrawRect_SnapsEdgesToWholePixels_FixedSizesReplace)
    {
        struct Case
        {
            Rectf position;
            float fixedWidth, fixedHeight;
            Rectf expected;
        };
        const Case cases[] = {
            {Rectf(10.4F, 10.6F, 20.2F, 20.2F), 0, 0, Rectf(10, 11, 21, 20)},
            {Rectf(10.4F, 10.6F, 20.2F, 20.2F), 30, 0, Rectf(10, 11, 30, 20)},
            {Rectf(-0.6F, 2.5F, 1.0F, 1.0F), 0, 4, Rectf(-1, 3, 1, 4)},
        };
        for (const Case& c : cases)
        {
            // Both fields are written for each case because the style is shared; otherwise the
            // width of 30 from the second case would leak into the third.
            style.fixedWidth = c.fixedWidth;
            style.fixedHeight = c.fixedHeight;
            GUI_CHECK_RECT(c.expected, style.GetDrawRect(c.position));
        }
    }

    TEST_FIXTURE(GUIDrawFixture, Culling_OnlyVerticallyHiddenControlsAreSkipped)
    {
        // The clip covers 0 to 50 on both axes and must stay pushed while the cases draw; the Pop
        // after the loop balances it.
        State().m_CanvasGUIState.Push(State().GetCurrentEvent(), Rectf(0, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        struct Case
        {
            const char* name;
            Rectf position;
            size_t draws;
        };
        const Case cases[] = {
            {"above", Rectf(10, -40, 20, 20), 0},
            {"below", Rectf(10, 60, 20, 20), 0},
            {"left", Rectf(-40, 10, 20, 20), 1},
            {"right", Rectf(70, 10, 20, 20), 1},
            {"inside", Rectf(10, 10, 20, 20), 1},
        };
        GUIContent empty;
        for (const Case& c : cases)
        {
            // Emptied before each draw so that the size counts this case alone. With empty
            // content, a control that is not culled issues one draw, its background.
            device.draws.clear();
            style.Draw(State(), c.position, empty, false, false, false, false);
            CHECK_EQUAL(c.draws, device.draws.size());
        }
        State().m_CanvasGUIState.Pop(State().GetCurrentEvent());
    }

    TEST_FIXTURE(GUIDrawFixture, Disabled_HalvesAlpha_AndDrawsNoCursor)
    {
        GUIContent content;
        UTF8ToUTF16String("AB", content.m_Text);
        const ColorRGBAf cursor(1, 1, 1, 1);
        struct Case
        {
            int enabled;
            // Vertex alpha out of 255: half of 255 is 127.5, which ends up as 128.
            int alpha;
            size_t fieldDraws;
        };
        // Background, cursor and text; the cursor goes when disabled.
        const Case cases[] = {{1, 255, 3}, {0, 128, 2}};
        for (const Case& c : cases)
        {
            State().m_OnGUIState.m_Enabled = c.enabled;
            device.draws.clear();
            style.Draw(State(), Rectf(0, 0, 40, 20), content, false, false, false, false);
            REQUIRE CHECK(!device.draws.empty());
            CHECK_EQUAL(c.alpha, Alpha(Vertex(device.draws[0], 0)));

            device.draws.clear();
            // The two equal indices make the selection empty, so no highlight adds to the expected
            // count.
            style.DrawWithTextSelection(State(), Rectf(0, 0, 40, 20), content, false, false, false, true, false, 1, 1, cursor,
                                        cursor);
            CHECK_EQUAL(c.fieldDraws, device.draws.size());
            device.draws.clear();
            style.DrawCursor(State(), Rectf(0, 0, 40, 20), content, 1, cursor);
            // Taking away the background and text leaves the cursor alone: 3 - 2 = 1 when enabled,
            // 2 - 2 = 0 when disabled. The subtraction is unsigned, so fieldDraws must not go
            // below 2.
            CHECK_EQUAL(c.fieldDraws - 2, device.draws.size());
        }
        State().m_OnGUIState.m_Enabled = 1;
    }

    TEST_FIXTURE(GUIDrawFixture, Content_TextIsDrawnBeforeTheImage)
    {
        Texture2D* image = NewTestObject<Texture2D>(true);
        image->InitTexture(10, 10, kTexFormatARGB32, 0, 1, -1, 0);
        GUIContent content;
        UTF8ToUTF16String("AB", content.m_Text);
        content.m_Image = image;
        // Moves the content's left edge to 3, so the 10 pixel wide image must span x from 3 to 13.
        style.padding.left = 3;
        style.Draw(State(), Rectf(0, 0, 100, 20), content, false, false, false, false);
        REQUIRE CHECK_EQUAL(3u, device.draws.size());
        // The image is last: a quad at the content's left edge.
        const GUITextureVertex corner = Vertex(device.draws[2], 0);
        CHECK_EQUAL(3.0F, corner.x);
        CHECK_EQUAL(13.0F, Vertex(device.draws[2], 1).x);
    }

    TEST_FIXTURE(GUIDrawFixture, ClipMatrix_PutsTheClipEdgesOnTheTexturesOpaqueBorder)
    {
        // The matrix maps the clip's edges to 1/16 and 15/16, not 0 and 1. Across the width of 40
        // that is a scale of (14/16) / 40 = 0.021875, taking x = 10 to 0.0625 and x = 50 to
        // 0.9375.
        GUIStyle::SetGUIClipRect(Rectf(10, 20, 40, 80));
        const Matrix4x4f& m = device.GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClipTextureMatrix);
        const Vector3f low = m.MultiplyPoint3(Vector3f(10, 20, 0));
        const Vector3f high = m.MultiplyPoint3(Vector3f(50, 100, 0));
        CHECK_CLOSE(1.0F / 16.0F, low.x, 1e-6F);
        CHECK_CLOSE(1.0F / 16.0F, low.y, 1e-6F);
        CHECK_CLOSE(15.0F / 16.0F, high.x, 1e-6F);
        CHECK_CLOSE(15.0F / 16.0F, high.y, 1e-6F);
        GUI_CHECK_RECT(Rectf(10, 20, 40, 80), GUIStyle::GetGUIClipRect());

        // A clip of zero width divides by zero, and the test pins the resulting infinite x scale.
        GUIStyle::SetGUIClipRect(Rectf(0, 0, 0, 10));
        CHECK(std::isinf(device.GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClipTextureMatrix).Get(0, 0)));

        InitializeGUIClipTexture();
        Texture2D* clip = GetGUIClipTexture();
        REQUIRE CHECK(clip != nullptr);
        CHECK_EQUAL(16, clip->GetDataWidth());
        // One byte per texel, 16 to a row. The outermost ring is 0 and the texels inside it are
        // 255, so 1/16 and 15/16 fall exactly where the two meet.
        const std::uint8_t* pixels = clip->GetTexData()->GetRawData();
        CHECK_EQUAL(0, int(pixels[0]));
        CHECK_EQUAL(0, int(pixels[15 * 16 + 7]));
        CHECK_EQUAL(255, int(pixels[16 + 1]));
        CHECK_EQUAL(255, int(pixels[14 * 16 + 14]));
    }

    TEST(CalcContentRects_PlacesImageAndText)
    {
        struct Case
        {
            const char* name;
            int imagePosition;
            int alignment;
            Vector2f imageSize, textSize;
            Rectf image, text;
            float width, height;
        };
        const Rectf content(0, 0, 100, 50);
        // In the scaled case the text keeps its 50 pixels and the image gets the other 50, so 200
        // x 100 shrinks to 50 x 25 and the text is centred beside it at (25 - 10) / 2 = 7.5. In
        // the centred case the stack is 20 high and starts at (50 - 20) / 2 = 15.
        const Case cases[] = {
            // One pixel between image and text, not counted in the width.
            {"image left", 0, 0, Vector2f(20, 10), Vector2f(30, 10), Rectf(0, 0, 20, 10), Rectf(21, 0, 30, 10), 50, 10},
            {"image left, scaled to fit", 0, 0, Vector2f(200, 100), Vector2f(50, 10), Rectf(0, 0, 50, 25), Rectf(51, 7.5F, 50, 10), 100, 25},
            {"image above, centred", 1, 4, Vector2f(20, 10), Vector2f(30, 10), Rectf(40, 15, 20, 10), Rectf(35, 25, 30, 10), 30, 20},
            {"image only", 2, 0, Vector2f(20, 10), Vector2f(30, 10), Rectf(0, 0, 20, 10), Rectf(), 20, 10},
            {"text only ignores the image", 3, 8, Vector2f(0, 0), Vector2f(30, 10), Rectf(), Rectf(70, 40, 30, 10), 30, 10},
            {"unknown position", 7, 0, Vector2f(20, 10), Vector2f(30, 10), Rectf(), Rectf(), 0, 0},
        };
        for (const Case& c : cases)
        {
            Rectf image, text;
            // Starting at -1 shows that the function writes both outputs even for an unknown
            // position, where 0 is expected.
            float width = -1, height = -1;
            GUIStyle::CalcContentRects(content, c.imageSize, c.textSize, image, text, width, height, c.imagePosition, c.alignment,
                                       Vector2f(0, 0));
            GUI_CHECK_RECT(c.image, image);
            GUI_CHECK_RECT(c.text, text);
            CHECK_CLOSE(c.width, width, 1e-4F);
            CHECK_CLOSE(c.height, height, 1e-4F);
        }
    }
}
