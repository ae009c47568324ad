#include "PlatformDependent/OSX/Input/EventConversion.h"
#include "PlatformDependent/OSX/StartupProbe/ScriptRowsFixture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// The immediate-mode rows a game's menus call, in OnGUI as the player's
// frames hand it the window's clicks.
namespace PlayerScriptRowsGUITestsDetail
{
    struct GuiRowsFixture : startupprobe::ScriptRowsFixture
    {
        GuiRowsFixture() : ScriptRowsFixture("GuiRows") {}

        // A click at window coordinates from the top left, as the window's
        // delegate queues it for the GUI.
        static void Click(float x, float y)
        {
            ScreenManager* screen = GetScreenManagerPtr();
            const WindowContentView view(screen != nullptr ? float(screen->GetHeight()) : 480.0f);
            for (int type : {PlatformEventType::kLeftMouseDown, PlatformEventType::kLeftMouseUp})
            {
                PlatformEvent event;
                event.type = type;
                event.clickCount = 1;
                event.x = x;
                event.y = y;
                GetGUIEventManager().QueueEvent(MakeInputEvent(event, &view));
            }
        }

        std::string ClickAndTake(float x, float y)
        {
            Click(x, y);
            RunFrames(1);
            return Call("Take");
        }
    };
}

SUITE(PlayerScriptRowsGUITests)
{
    using namespace PlayerScriptRowsGUITestsDetail;

    // The modal window answers the click on its button; the button behind
    // it hears nothing until the window is gone.
    TEST_FIXTURE(GuiRowsFixture, ModalWindow_TakesTheClicksWhileItShows)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Build"));
        CHECK_EQUAL("yes", ClickAndTake(250, 140));
        CHECK_EQUAL("", ClickAndTake(50, 25));
        Call("HideModal");
        CHECK_EQUAL("behind", ClickAndTake(50, 25));
    }

    TEST_FIXTURE(GuiRowsFixture, MenuRows_InTheEventsOfAClick)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Build"));
        ClickAndTake(500, 400);
        CHECK_EQUAL("24 rows", Call("TakeRows"));
    }
}
