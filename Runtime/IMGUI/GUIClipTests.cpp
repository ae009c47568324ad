/*
 * Drives a clip state through whole event passes and checks the mouse, the clip areas and the
 * error log against numbers worked out by hand. A pass runs Begin, then pushes with matching pops,
 * then EndOnGUI; Begin leaves one root area on the stack, so counts start at 1 rather than 0. The
 * fixture's event is shared by the calls of a test and rewritten by them, so a test reads the
 * mapped mouse back from it. Most tests need no graphics device because they avoid repaint events;
 * the last one installs a null device and compares drawing with mouse mapping.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/IMGUI/testing/GUIRectChecks.h"
#include "Runtime/Misc/InputEvent.h"
#include "Runtime/Testing/NativeTestReporter.h"

#include <UnitTest++/UnitTest++.h>

SUITE(GUIClipTests)
{
    struct ClipFixture
    {
        // A mouse event by default, so that pushing and popping does not set up a device. Tests
        // that need another type set it before Begin.
        ClipFixture() { event.type = InputEvent::kMouseDown; }

        // Starts a pass with an absolute mouse position and no movement. The event type is left as
        // the test set it.
        void Begin(Vector2f mouse)
        {
            event.mousePosition = mouse;
            event.delta = Vector2f(0, 0);
            clip.BeginOnGUI(event);
        }

        InputEvent event;
        GUIClipState clip;
    };

    TEST_FIXTURE(ClipFixture, Begin_WithIdentityLeavesPointsAndCoversEveryReachablePosition)
    {
        // The root area reaches from at least -10000 up to, but not including, 30000. The last
        // value here is just inside that edge.
        const float positions[] = {-10000.0F, -1.5F, 0.0F, 640.0F, 29999.0F};
        for (float p : positions)
        {
            Begin(Vector2f(p, p));
            CHECK(clip.GetEnabled());
            CHECK_CLOSE(p, event.mousePosition.x, 1e-3F);
            // Opposite signs for x and y, so that swapped axes would show up.
            const Vector2f clipped = clip.Clip(Vector2f(p, -p));
            CHECK_CLOSE(p, clipped.x, 1e-3F);
            CHECK_CLOSE(-p, clipped.y, 1e-3F);
            clip.EndOnGUI(event);
        }
        // The right edge is exclusive: a mouse at exactly 30000 is outside the root area and turns
        // the state disabled.
        Begin(Vector2f(30000, 0));
        CHECK(!clip.GetEnabled());
        clip.EndOnGUI(event);
    }

    TEST_FIXTURE(ClipFixture, Push_ScrolledAreaMapsTheMouseIntoItsContent)
    {
        Begin(Vector2f(15, 15));
        // A negative scroll moves the content up. The mouse at 15 is 5 into the area on both axes,
        // and the scroll of -20 adds 20 to y, which gives (5, 25). For the same reason the visible
        // content starts at y 20.
        clip.Push(event, Rectf(10, 10, 100, 50), Vector2f(0, -20), Vector2f(0, 0), false);
        GUI_CHECK_RECT(Rectf(10, 10, 100, 50), clip.GetTopMostPhysicalRect());
        GUI_CHECK_RECT(Rectf(0, 20, 100, 50), clip.GetVisibleRect());
        CHECK_CLOSE(5.0F, event.mousePosition.x, 1e-4F);
        CHECK_CLOSE(25.0F, event.mousePosition.y, 1e-4F);
        CHECK(clip.GetEnabled());
        // Back out: the point and the absolute mouse agree again.
        const Vector2f absolute = clip.Unclip(Vector2f(5, 25));
        CHECK_CLOSE(15.0F, absolute.x, 1e-4F);
        CHECK_CLOSE(15.0F, absolute.y, 1e-4F);
        clip.Pop(event);
        clip.EndOnGUI(event);
        // Popping restores the mouse of the outer area, here the absolute position again.
        CHECK_CLOSE(15.0F, event.mousePosition.x, 1e-4F);
    }

    // An area cut at its left or top edge takes the cut length into its scroll. For "30 left" the
    // pushed area spans x 70 to 150 and the parent starts at 100, so 50 units remain and the
    // scroll becomes -30. Content x 0 then still maps to 100 - 30 = 70. A cut at the right edge
    // only shortens the area: 280 to 330 ends at 300, 20 wide, with no scroll.
    TEST_FIXTURE(ClipFixture, Push_PartlyOutsideTheParentKeepsTheContentInPlace)
    {
        struct Case
        {
            const char* name;
            Rectf pushed;
            Rectf physical;
            Vector2f scroll;
        };
        // Parent: (100, 100, 200, 100).
        const Case cases[] = {
            {"30 left", Rectf(-30, 10, 80, 20), Rectf(100, 110, 50, 20), Vector2f(-30, 0)},
            {"20 above", Rectf(10, -20, 50, 40), Rectf(110, 100, 50, 20), Vector2f(0, -20)},
            {"past the right edge", Rectf(180, 0, 50, 10), Rectf(280, 100, 20, 10), Vector2f(0, 0)},
            {"wholly outside", Rectf(500, 500, 10, 10), Rectf(600, 600, 0, 0), Vector2f(0, 0)},
        };
        for (const Case& c : cases)
        {
            Begin(Vector2f(105, 105));
            clip.Push(event, Rectf(100, 100, 200, 100), Vector2f(0, 0), Vector2f(0, 0), false);
            clip.Push(event, c.pushed, Vector2f(0, 0), Vector2f(0, 0), false);
            GUI_CHECK_RECT(c.physical, clip.GetTopMostPhysicalRect());
            CHECK_CLOSE(c.scroll.x, clip.GetTop().scrollOffset.x, 1e-4F);
            CHECK_CLOSE(c.scroll.y, clip.GetTop().scrollOffset.y, 1e-4F);
            // Content x 0 stays where the unclipped push put it.
            const Vector2f origin = clip.Unclip(Vector2f(0, 0));
            CHECK_CLOSE(100.0F + c.pushed.x, origin.x, 1e-4F);
            CHECK_CLOSE(100.0F + c.pushed.y, origin.y, 1e-4F);
            // An area without size can't contain the mouse, so the state must be disabled. The
            // other cases make no claim about it.
            if (c.physical.width == 0.0F)
                CHECK(!clip.GetEnabled());
            clip.Pop(event);
            clip.Pop(event);
            clip.EndOnGUI(event);
        }
    }

    // A wheel event carries the scroll amount in its delta, not a mouse movement, so remapping the
    // mouse on push and pop must leave it alone.
    TEST_FIXTURE(ClipFixture, ScrollWheelKeepsItsDelta)
    {
        event.type = InputEvent::kScrollWheel;
        event.mousePosition = Vector2f(20, 20);
        event.delta = Vector2f(0, 3);
        clip.BeginOnGUI(event);
        clip.Push(event, Rectf(10, 10, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
        CHECK_CLOSE(3.0F, event.delta.y, 1e-5F);
        clip.Pop(event);
        CHECK_CLOSE(3.0F, event.delta.y, 1e-5F);
    }

    TEST_FIXTURE(ClipFixture, Matrix_NonInvertibleIsRefused_ScaleMovesTheMouse)
    {
        Begin(Vector2f(40, 40));
        Matrix4x4f flat(Matrix4x4f::identity);
        // A zero on the z diagonal is enough to make the matrix singular, even though the GUI only
        // uses x and y.
        flat.Get(2, 2) = 0.0F;
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        clip.SetMatrix(event, flat);
        // The refused matrix must leave the previous one, here identity, in force.
        CHECK_ARRAY_EQUAL(Matrix4x4f::identity.GetPtr(), clip.GetMatrix().GetPtr(), 16);

        Matrix4x4f doubled(Matrix4x4f::identity);
        doubled.Get(0, 0) = doubled.Get(1, 1) = 2.0F;
        // The mouse goes through the inverse, 40 / 2 = 20, while Unclip goes through the matrix
        // itself, 40 * 2 = 80.
        clip.SetMatrix(event, doubled);
        CHECK_CLOSE(20.0F, event.mousePosition.x, 1e-4F);
        CHECK_CLOSE(80.0F, clip.Unclip(Vector2f(40, 40)).x, 1e-4F);
        clip.EndOnGUI(event);
    }

    TEST_FIXTURE(ClipFixture, MisuseIsLoggedAndRefused)
    {
        // Expected messages are registered before the call that logs them. Without Begin there is
        // no root area, and the push adds nothing.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GUIClip pushing empty stack not allowed.");
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        CHECK_EQUAL(0u, clip.GetCount());

        Begin(Vector2f(0, 0));
        // The root area belongs to BeginOnGUI and EndOnGUI, so Pop refuses to remove it and the
        // count stays 1.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid GUIClip stack popping");
        clip.Pop(event);
        CHECK_EQUAL(1u, clip.GetCount());

        // One push left open: logged once; not for used events.
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
        // Ending with an open push logs the error but still finishes the pass, so the next Begin
        // can start afresh.
        clip.EndOnGUI(event);
        Begin(Vector2f(0, 0));
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        event.type = InputEvent::kUsed;
        clip.EndOnGUI(event);

        // After an exception the stack is emptied without a word.
        event.type = InputEvent::kMouseDown;
        Begin(Vector2f(0, 0));
        clip.Push(event, Rectf(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
        clip.EndThroughException();
        CHECK_EQUAL(0u, clip.GetCount());
        // With an empty stack Unclip gives 0 instead of reading a top area, so 3 does not come
        // back as 3.
        CHECK_CLOSE(0.0F, clip.Unclip(Vector2f(3, 3)).x, 1e-6F);
    }

    TEST_FIXTURE(ClipFixture, RectConversionsUseTheWholeStacksScroll)
    {
        Begin(Vector2f(0, 0));
        // The outer scroll shifts the inner area: its physical y is 10 + 30 - 5 = 35. Its own
        // scroll of -7 moves only its content.
        clip.Push(event, Rectf(10, 10, 100, 100), Vector2f(0, -5), Vector2f(0, 0), false);
        clip.Push(event, Rectf(20, 30, 50, 50), Vector2f(0, -7), Vector2f(0, 0), false);
        // Physical (30, 35, 50, 50); global scroll (0, -12).
        CHECK_CLOSE(20.0F, clip.GetOffset().x, 1e-5F);
        CHECK_CLOSE(25.0F, clip.GetOffset().y, 1e-5F);
        // The two directions use different scrolls here. Unclip adds the top area's own scroll, y
        // = 1 + 35 - 7 = 29, while Clip takes off the global one, y = 20 - 35 + 12 = -3. With
        // nested scrolls they are therefore not inverses of each other.
        GUI_CHECK_RECT(Rectf(31, 29, 4, 4), clip.Unclip(Rectf(1, 1, 4, 4)));
        GUI_CHECK_RECT(Rectf(-10, -3, 4, 4), clip.Clip(Rectf(20, 20, 4, 4)));
        clip.Pop(event);
        clip.Pop(event);
        clip.EndOnGUI(event);
    }

    // A reset-offset area undoes the GUI matrix's scale about its centre and
    // its translation, and starts its render offset anew.
    TEST_FIXTURE(ClipFixture, ResetOffsetPush_UndoesTheMatrixScaleAndTranslation)
    {
        Begin(Vector2f(200, 150));
        // The render offset (7, 7) is there to show that the reset push does not inherit it.
        clip.Push(event, Rectf(0, 0, 500, 500), Vector2f(0, 0), Vector2f(7, 7), false);
        Matrix4x4f matrix(Matrix4x4f::identity);
        matrix.Get(0, 0) = matrix.Get(1, 1) = 2.0F;
        matrix.Get(0, 3) = 30.0F;
        matrix.Get(1, 3) = 40.0F;
        clip.SetMatrix(event, matrix);
        clip.Push(event, Rectf(20, 10, 100, 60), Vector2f(5, 5), Vector2f(3, 4), true);
        const GUIClip& top = clip.GetTop();
        // The pushed area has its centre at (70, 40). Halving its size about that point gives 50 x
        // 30 at (45, 25).
        GUI_CHECK_RECT(Rectf(45, 25, 50, 30), top.physicalRect);
        // The scroll equals the translation divided by the scale: 30 / 2 and 40 / 2.
        CHECK_CLOSE(15.0F, top.scrollOffset.x, 1e-4F);
        CHECK_CLOSE(20.0F, top.scrollOffset.y, 1e-4F);
        CHECK_CLOSE(15.0F, top.globalScrollOffset.x, 1e-4F);
        CHECK_CLOSE(20.0F, top.globalScrollOffset.y, 1e-4F);
        // The pushed render offset (3, 4) plus half the pushed size, (50, 30). Nothing of the
        // outer (7, 7) is in it.
        CHECK_CLOSE(53.0F, top.renderOffset.x, 1e-4F);
        CHECK_CLOSE(34.0F, top.renderOffset.y, 1e-4F);
        GUI_CHECK_RECT(Rectf(-15, -20, 50, 30), clip.GetVisibleRect());
        // The mouse at (200, 150) is (85, 55) before the matrix.
        CHECK_CLOSE(25.0F, event.mousePosition.x, 1e-3F);
        CHECK_CLOSE(10.0F, event.mousePosition.y, 1e-3F);
        clip.Pop(event);
        clip.Pop(event);
        clip.EndOnGUI(event);
    }

    // On repaint, what a control draws at content point c lands on the
    // screen pixel where the mouse reads c, whatever the GUI matrix.
    TEST_FIXTURE(ClipFixture, Repaint_UnderAScalingMatrix_DrawsWhereTheMouseReads)
    {
        GfxDeviceNull device;
        ScopedGfxDeviceForTests scope(&device, &device);
        // Gives the 800 x 600 screen that the viewport check and the pixel conversion below count
        // on.
        RecordingScreenManager screen;
        screen.width = 800;
        screen.height = 600;
        struct Case
        {
            float scale;
            Vector2f translation;
            Rectf area;
            Vector2f scroll;
        };
        // One matrix that enlarges, one that shrinks and the identity as a baseline, with scrolls
        // on different axes.
        const Case cases[] = {{2.0F, Vector2f(30, 40), Rectf(20, 10, 100, 60), Vector2f(0, -20)},
                              {0.5F, Vector2f(-10, 5), Rectf(40, 80, 300, 200), Vector2f(-12, 0)},
                              {1.0F, Vector2f(0, 0), Rectf(5, 5, 50, 50), Vector2f(0, 0)}};
        const Vector2f contents[] = {Vector2f(12, 7), Vector2f(0, 0), Vector2f(33, 21)};
        for (const Case& test : cases)
        {
            Matrix4x4f matrix(Matrix4x4f::identity);
            matrix.Get(0, 0) = matrix.Get(1, 1) = test.scale;
            matrix.Get(0, 3) = test.translation.x;
            matrix.Get(1, 3) = test.translation.y;
            for (const Vector2f& content : contents)
            {
                event.type = InputEvent::kRepaint;
                Begin(Vector2f(0, 0));
                clip.SetMatrix(event, matrix);
                clip.Push(event, test.area, test.scroll, Vector2f(0, 0), false);
                CHECK(device.GetViewport() == RectT<int>(0, 0, 800, 600));
                // Carries the content point through the device's projection to clip space, then to
                // pixels with y counted downwards. In the first case content (12, 7) is (32, -3)
                // before the matrix and pixel (94, 34) after it.
                const Vector4f projected = device.GetProjectionMatrix().MultiplyVector4(Vector4f(content.x, content.y, 0, 1));
                const Vector2f pixel((projected.x / projected.w + 1.0F) * 0.5F * 800.0F,
                                     (1.0F - projected.y / projected.w) * 0.5F * 600.0F);
                clip.Pop(event);
                clip.EndOnGUI(event);

                // The mouse at that pixel reads the content point.
                event.type = InputEvent::kMouseMove;
                // The second pass repeats the same matrix and push with the computed pixel as the
                // mouse. For pixel (94, 34) that gives (94 - 30) / 2 - 20 = 12 and (34 - 40) / 2 -
                // 10 + 20 = 7.
                Begin(pixel);
                clip.SetMatrix(event, matrix);
                clip.Push(event, test.area, test.scroll, Vector2f(0, 0), false);
                CHECK_CLOSE(content.x, event.mousePosition.x, 1e-2F);
                CHECK_CLOSE(content.y, event.mousePosition.y, 1e-2F);
                clip.Pop(event);
                clip.EndOnGUI(event);
            }
        }
    }
}
