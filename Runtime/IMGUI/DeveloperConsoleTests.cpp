#include "Runtime/IMGUI/DeveloperConsole.h"

#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/testing/GUIRectChecks.h"
#include "Runtime/IMGUI/testing/GUIStateFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/TextRendering/Font.h"

#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
    std::string Narrow(const UTF16String& text)
    {
        std::string narrow;
        for (int i = 0; i < text.length; ++i)
            narrow += char(text.text[i]);
        return narrow;
    }

    struct ConsoleFixture : TestFixtureBase, GUIStateFixture
    {
        ConsoleFixture()
        {
            screen.width = 1024;
            screen.height = 768;
            // A font of no size: no text, but no missing-font reports either.
            GUIStyle::SetDefaultFont(NewTestObject<TextRenderingPrivate::Font>(true));
        }
        ~ConsoleFixture() override { ResetGUIStyleStaticsForTests(); }

        bool Event(int type, Vector2f mouse = Vector2f(0, 0))
        {
            SetEvent(type, 0, mouse);
            return console.DoGUI();
        }

        void Click(Vector2f mouse)
        {
            Event(InputEvent::kMouseDown, mouse);
            Event(InputEvent::kMouseUp, mouse);
        }

        std::string EntryText(size_t index)
        {
            UTF16String text;
            DeveloperConsole::PutEntryText(console.GetShownEntries()[index], text);
            return Narrow(text);
        }

        RecordingScreenManager screen;
        DeveloperConsole console;
    };

    // Without text every entry is its padding high (3 + 3), so the oldest
    // entry's button covers y 742.8 to 748.8 of a 768-pixel screen.
    const Vector2f kOnlyEntry(100, 745);
    const Vector2f kClose(540, 730);
    const Vector2f kClear(540, 705);
}

SUITE(DeveloperConsoleTests)
{
    TEST_FIXTURE(ConsoleFixture, TwelveErrorsBeforeTheFirstDraw_TheNewestTenAreShown)
    {
        for (int i = 0; i < 12; ++i)
            console.HandleLog(("error " + std::to_string(i)).c_str(), "trace", LogType_Error);
        CHECK_EQUAL(10u, console.GetPendingCount());
        CHECK(!console.HasLogMessages());
        console.SetOpen(false);

        Event(InputEvent::kLayout);
        CHECK_EQUAL(0u, console.GetPendingCount());
        REQUIRE CHECK_EQUAL(10u, console.GetShownEntries().size());
        CHECK_EQUAL("error 2", EntryText(0));
        CHECK_EQUAL("error 11", EntryText(9));
        // New entries open it again.
        CHECK(console.IsVisible());
    }

    TEST_FIXTURE(ConsoleFixture, OnlyErrorsAssertsAndExceptionsAreKept)
    {
        struct Case
        {
            LogType type;
            bool kept;
        };
        const Case cases[] = {{LogType_Error, true}, {LogType_Assert, true}, {LogType_Warning, false},
                              {LogType_Log, false}, {LogType_Exception, true}};
        for (const Case& test : cases)
        {
            console.Clear();
            Event(InputEvent::kLayout);
            console.SetOpen(false);
            console.HandleLog("message", "trace", test.type);
            Event(InputEvent::kLayout);
            CHECK_EQUAL(test.kept, console.HasLogMessages());
            // Nothing else reopens a closed console.
            CHECK_EQUAL(test.kept, console.IsVisible());
        }
    }

    TEST_FIXTURE(ConsoleFixture, ClickingAnEntry_TogglesItsStackTrace)
    {
        console.HandleLog("boom", "at Game.Update()", LogType_Exception);
        Event(InputEvent::kLayout);
        CHECK_EQUAL("boom", EntryText(0));
        Click(kOnlyEntry);
        CHECK_EQUAL("boom\n> at Game.Update()", EntryText(0));
        Click(kOnlyEntry);
        CHECK_EQUAL("boom", EntryText(0));
    }

    TEST_FIXTURE(ConsoleFixture, Close_HidesItUntilTheNextError_ClearEmptiesIt)
    {
        console.HandleLog("first", "", LogType_Error);
        CHECK(!Event(InputEvent::kLayout));
        CHECK(Event(InputEvent::kMouseDown, kClose));
        Event(InputEvent::kMouseUp, kClose);
        CHECK(!console.IsVisible());
        CHECK(!Event(InputEvent::kMouseDown, kClose));

        console.HandleLog("second", "", LogType_Error);
        Event(InputEvent::kLayout);
        CHECK(console.IsVisible());
        Click(kClear);
        CHECK(!console.HasLogMessages());
        CHECK(!console.IsVisible());
        CHECK(!Event(InputEvent::kMouseDown, kOnlyEntry));
    }

    TEST(Layout_OnA1024By768Screen)
    {
        const DeveloperConsoleLayout layout = ComputeDeveloperConsoleLayout(1024, 768, 8, 12);
        CHECK_CLOSE(25.6F, layout.box.x, 1e-4F);
        CHECK_CLOSE(512.0F, layout.box.x + layout.box.width, 1e-4F);
        CHECK_CLOSE(768.0F - 19.2F, layout.box.y + layout.box.height, 1e-3F);
        CHECK_CLOSE(20.0F, layout.box.height, 1e-4F);
        GUI_CHECK_RECT(Rectf(512, 723.8F, 70, 20), layout.close);
        GUI_CHECK_RECT(Rectf(512, 698.8F, 70, 20), layout.clear);
    }

    TEST(LogCallback_TakesMessagesFromAnyThread_AndNothingAfterCleanup)
    {
        if (GetDeveloperConsolePtr() != nullptr)
            return;
        InitializeDeveloperConsole();
        REQUIRE CHECK(GetDeveloperConsolePtr() != nullptr);
        CHECK(IsLogMessageCallbackRegistered(&DeveloperConsole_HandleLogFunction));
        std::thread worker([] { DeveloperConsole_HandleLogFunction("from a worker", "", LogType_Error, false); });
        worker.join();
        CHECK_EQUAL(1u, GetDeveloperConsole().GetPendingCount());
        CleanupDeveloperConsole();
        CHECK(GetDeveloperConsolePtr() == nullptr);
        CHECK(!IsLogMessageCallbackRegistered(&DeveloperConsole_HandleLogFunction));
        DeveloperConsole_HandleLogFunction("late", "", LogType_Error, true);
    }

    // The engine's log list calls a copy of itself outside its lock, so a
    // worker's error can be inside the console while clean-up runs.
    TEST(Cleanup_WaitsForAWorkersErrorStillInsideTheConsole)
    {
        if (GetDeveloperConsolePtr() != nullptr)
            return;
        logtest::LogCapture capture;
        InitializeDeveloperConsole();
        DeveloperConsole* console = GetDeveloperConsolePtr();
        REQUIRE CHECK(console != nullptr);
        Mutex& pending = console->GetPendingLockForTests();
        pending.Lock();
        std::thread worker([] { ErrorString("a worker's error at shutdown"); });
        testwait::Until([] { return DeveloperConsoleLogCallsInProgress() != 0; });
        CHECK_EQUAL(1, DeveloperConsoleLogCallsInProgress());

        std::atomic<bool> cleanedUp{false};
        std::thread cleanup([&cleanedUp] {
            CleanupDeveloperConsole();
            cleanedUp = true;
        });
        // Freeing now would leave the worker on a lock in freed memory.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CHECK(!cleanedUp.load());
        pending.Unlock();
        worker.join();
        cleanup.join();
        CHECK(cleanedUp.load());
        CHECK(GetDeveloperConsolePtr() == nullptr);
        CHECK_EQUAL(0, DeveloperConsoleLogCallsInProgress());
    }
}
