/*
 * Checks the native functions behind the script classes Screen and Display by fetching them from
 * the scripting runtime by name and calling them straight through typed function pointers, with no
 * script code in between. The Screen tests swap the global screen manager for one of fixed size,
 * so a call's effect can be read back as a pending request, an orientation mask or an array. The
 * Display tests run the display manager over two fake monitors. Both fixtures undo their global
 * change in the destructor, so tests leave no state for each other. A last test counts the calls
 * each class declares and how many of them resolve.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include "Platform/CoreGraphics/FakeDisplayServices.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <string>
#include <thread>

using scriptframetest::ScriptFrameFixture;

namespace
{
    // The native function registered for NorvoEngine.<className>::<method>.
    template<class Function>
    Function ScreenDisplayICall(const char* className, const char* method)
    {
        // A missing class or method ends as a null function pointer, which the tests check with
        // REQUIRE before calling. The parameter count of -1 tells Mono to match the name with any
        // number of parameters, so an overloaded name would not be told apart here.
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", className);
        MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, -1) : nullptr;
        // The cast is unchecked: Function has to repeat the native signature exactly, because
        // neither the compiler nor the runtime compares the two.
        return found != nullptr ? reinterpret_cast<Function>(mono_lookup_internal_call(found)) : nullptr;
    }

    // A screen of a chosen size and modes whose full-screen state tests set.
    class ScreenBindingsTestManager : public ScreenManager
    {
    public:
        // Fixed numbers that differ from each other, so that a width and height swapped in the
        // bindings would show in the worker thread test.
        int GetWidth() const override { return 640; }
        int GetHeight() const override { return 480; }
        // Both arguments are ignored; a test fills modes and gets that list back in the same
        // order.
        Resolutions GetResolutions(int, bool) override { return modes; }
        void SetFullScreenState(bool value) { SetIsFullScreenFlag(value); }
        Resolutions modes;
    };

    // Puts a test screen manager in the global slot for the length of one test.
    struct ScreenBindingsFixture : ScriptFrameFixture
    {
        // The old pointer is saved in the initialiser list, before the body overwrites the slot.
        ScreenBindingsFixture() : saved(GetScreenManagerPtr()) { SetScreenManagerPtr(&screen); }
        // The body runs before the members are destroyed, so the slot stops pointing at screen
        // while screen still exists.
        ~ScreenBindingsFixture() override { SetScreenManagerPtr(saved); }

        ScreenManager* saved;
        ScreenBindingsTestManager screen;
    };

    // Runs the display manager over fake monitors. The displays are described before Initialize,
    // and Reset runs in the destructor body while the member displays is still alive.
    struct DisplayBindingsFixture : ScriptFrameFixture
    {
        // Two displays of different sizes.
        DisplayBindingsFixture()
        {
            displays.screens = {FakeDisplayServices::MakeScreen(1920, 1080, 60), FakeDisplayServices::MakeScreen(1280, 720, 60)};
            // The second display starts where the first one ends: x 1920 is the first one's width,
            // so the two lie side by side.
            displays.screens[1].frame.x = 1920;
            NorvoDisplayManager_Initialize();
        }
        ~DisplayBindingsFixture() override { NorvoDisplayManager_Reset(); }

        FakeDisplayServices displays;
    };

    // Shape shared by the two size calls: a pointer-wide display handle, then the addresses that
    // receive width and height.
    typedef void (*DisplaySizeCall)(intptr_t, int32_t*, int32_t*);
}

SUITE(ScreenDisplayBindings)
{
    // The setter compares the wanted value with a pending request if there is one, and with the
    // window's own state otherwise. A request is made when the two differ.
    TEST_FIXTURE(ScreenBindingsFixture, SetFullScreen_ComparesWithThePendingRequestFirst)
    {
        typedef void (*SetFlag)(unsigned char);
        SetFlag setFullScreen = ScreenDisplayICall<SetFlag>("Screen", "set_fullScreen");
        REQUIRE CHECK(setFullScreen != nullptr);
        struct Case
        {
            // What the window itself reports before the call.
            bool windowFullScreen;
            int pending; // -1 none, 0 windowed, 1 full screen
            unsigned char value;
            // Same coding as pending; -1 means that no request exists after the call.
            int expectedRequest;
        };
        // In the first row the window is already full screen but a windowed request waits.
        // Comparing 1 with the window would do nothing and the window would go windowed; comparing
        // with the request finds 0 against 1 and stores 1.
        const Case cases[] = {
            {true, 0, 1, 1},   // a windowed request is replaced by a full-screen one
            {true, 0, 0, 0},   // ... and asking for windowed again adds nothing
            {false, -1, 0, -1}, // the window's own state: nothing to do
            {true, -1, 1, -1},
            {false, -1, 1, 1},
            {false, 1, 1, 1},
            {false, 1, 0, 0},
        };
        for (const Case& c : cases)
        {
            ScreenBindingsTestManager& s = screen;
            s.SetFullScreenState(c.windowFullScreen);
            // One screen serves all rows, so each starts from the same 800 by 600 request. It is
            // then either cleared or given the row's full-screen flag.
            s.RequestResolution(800, 600, false, 0);
            // Only the full-screen part of the request is set up here.
            if (c.pending == -1)
                s.SetRequestedResolution();
            else
                s.RequestSetFullscreen(c.pending == 1);
            setFullScreen(c.value);
            CHECK_EQUAL(c.expectedRequest, s.GetRequestedFullscreen());
            // Changing the flag must keep the size that was already asked for; rows without a
            // request have no size to check.
            if (c.pending != -1)
            {
                CHECK_EQUAL(800, s.GetRequestedWidth());
                CHECK_EQUAL(600, s.GetRequestedHeight());
            }
        }
    }

    // The second call sees the pending 1, not the window's false. Had it looked at the window, 0
    // would seem to be no change and the full-screen request would survive. The request stays
    // pending as 0 rather than going back to -1.
    TEST_FIXTURE(ScreenBindingsFixture, SetFullScreen_TwiceInAFrameCancelsOut)
    {
        typedef void (*SetFlag)(unsigned char);
        SetFlag setFullScreen = ScreenDisplayICall<SetFlag>("Screen", "set_fullScreen");
        REQUIRE CHECK(setFullScreen != nullptr);
        screen.SetFullScreenState(false);
        setFullScreen(1);
        setFullScreen(0);
        CHECK_EQUAL(0, screen.GetRequestedFullscreen());
        // The setters record a request; the window's own flag has not moved.
        CHECK(!screen.IsFullScreen());
    }

    // Portrait and landscape right are switched on, landscape left off, and upside down is left
    // untouched. Getters that shared a bit would disagree with this pattern, and the mask
    // comparison shows that no other bit is set.
    TEST_FIXTURE(ScreenBindingsFixture, Autorotate_EachPropertyReadsItsOwnBit)
    {
        typedef unsigned char (*GetFlag)();
        typedef void (*SetFlag)(unsigned char);
        SetFlag setPortrait = ScreenDisplayICall<SetFlag>("Screen", "set_autorotateToPortrait");
        SetFlag setLeft = ScreenDisplayICall<SetFlag>("Screen", "set_autorotateToLandscapeLeft");
        SetFlag setRight = ScreenDisplayICall<SetFlag>("Screen", "set_autorotateToLandscapeRight");
        GetFlag getPortrait = ScreenDisplayICall<GetFlag>("Screen", "get_autorotateToPortrait");
        GetFlag getLeft = ScreenDisplayICall<GetFlag>("Screen", "get_autorotateToLandscapeLeft");
        GetFlag getUpsideDown = ScreenDisplayICall<GetFlag>("Screen", "get_autorotateToPortraitUpsideDown");
        REQUIRE CHECK(setPortrait && setLeft && setRight && getPortrait && getLeft && getUpsideDown);
        setPortrait(1);
        setLeft(0);
        setRight(1);
        CHECK_EQUAL(0, int(getLeft()));
        CHECK_EQUAL(1, int(getPortrait()));
        CHECK_EQUAL(0, int(getUpsideDown()));
        CHECK_EQUAL(ScreenManager::kAutorotateToPortrait | ScreenManager::kAutorotateToLandscapeRight, screen.GetEnabledOrientations());
    }

    TEST_FIXTURE(ScreenBindingsFixture, Resolutions_AreCopiedInOrder)
    {
        typedef MonoArray* (*GetArray)();
        GetArray getResolutions = ScreenDisplayICall<GetArray>("Screen", "get_resolutions");
        REQUIRE CHECK(getResolutions != nullptr);
        // The manager has no modes yet, so the array has no elements.
        CHECK_EQUAL(0u, scripting_array_length_safe(getResolutions()));
        ScreenManager::Resolution a;
        a.width = 800;
        a.height = 600;
        a.refreshRate = 60;
        ScreenManager::Resolution b;
        b.width = 1024;
        b.height = 768;
        b.refreshRate = 75;
        screen.modes = {a, b};
        MonoArray* array = getResolutions();
        // REQUIRE ends the test on a wrong length, before the raw read below could run past the
        // array.
        REQUIRE CHECK_EQUAL(2u, scripting_array_length_safe(array));
        // An element is three 32-bit integers, 3 * 4 = 12 bytes, in the order width, height,
        // refresh rate. Elements lie next to each other, so two of them read as six integers.
        const int32_t* values = static_cast<const int32_t*>(scripting_array_element_ptr(array, 0, 12));
        const int32_t expected[] = {800, 600, 60, 1024, 768, 75};
        CHECK_ARRAY_EQUAL(expected, values, 6);
    }

    // These two getters have to work off the main thread. The join comes before the checks, so the
    // worker's writes are complete when they are read.
    TEST_FIXTURE(ScreenBindingsFixture, Width_AndHeight_AnswerOnAWorkerThread)
    {
        typedef int (*GetSize)();
        GetSize getWidth = ScreenDisplayICall<GetSize>("Screen", "get_width");
        GetSize getHeight = ScreenDisplayICall<GetSize>("Screen", "get_height");
        REQUIRE CHECK(getWidth != nullptr && getHeight != nullptr);
        int width = 0;
        int height = 0;
        std::thread worker([&] {
            width = getWidth();
            height = getHeight();
        });
        worker.join();
        CHECK_EQUAL(640, width);
        CHECK_EQUAL(480, height);
    }

    // The outputs start at -7, a size no display has, so an untouched output can be told from one
    // that was written.
    TEST_FIXTURE(DisplayBindingsFixture, Sizes_BadHandlesLeaveTheOutputsAlone)
    {
        DisplaySizeCall getSystem = ScreenDisplayICall<DisplaySizeCall>("Display", "GetSystemExtImpl");
        DisplaySizeCall getRendering = ScreenDisplayICall<DisplaySizeCall>("Display", "GetRenderingExtImpl");
        REQUIRE CHECK(getSystem != nullptr && getRendering != nullptr);
        struct Case
        {
            intptr_t handle;
            int32_t width;
            int32_t height;
        };
        // Handles 0 and 1 are the fixture's displays. The last handle is 4294967297, whose low 32
        // bits are 1, so a narrowing conversion would answer 1280 by 720 instead of leaving -7.
        const Case cases[] = {
            {0, 1920, 1080},
            {1, 1280, 720},
            {9, -7, -7},
            {-1, -7, -7},
            {intptr_t(INT32_MIN), -7, -7},
            // Would be display 1 if the handle were cut to 32 bits.
            {intptr_t((int64_t(1) << 32) + 1), -7, -7},
        };
        // With these displays the system size and the rendering size are the same, so one table
        // serves both calls.
        for (DisplaySizeCall call : {getSystem, getRendering})
        {
            for (const Case& c : cases)
            {
                int32_t width = -7;
                int32_t height = -7;
                call(c.handle, &width, &height);
                CHECK_EQUAL(c.width, width);
                CHECK_EQUAL(c.height, height);
            }
        }
    }

    // Display 1 must stay inactive: the first handle would become 1 if cut to 32 bits, and -1 lies
    // before the table.
    TEST_FIXTURE(DisplayBindingsFixture, ActivateDisplay_IgnoresHandlesPastTheTable)
    {
        typedef void (*Activate)(intptr_t, int, int, int);
        Activate activate = ScreenDisplayICall<Activate>("Display", "ActivateDisplayImpl");
        REQUIRE CHECK(activate != nullptr);
        activate(intptr_t((int64_t(1) << 32) + 1), 0, 0, 60);
        activate(-1, 0, 0, 60);
        CHECK(!NorvoDisplayManager_DisplayActive(1));
    }

    // The point has x 2000, beyond the first display's width of 1920, and still gives 0. The
    // outputs start at 5, so the zeros show that the call writes them.
    TEST_FIXTURE(DisplayBindingsFixture, RelativeMouseAt_IsAlwaysZero)
    {
        typedef int (*MouseAt)(int, int, int32_t*, int32_t*);
        MouseAt mouseAt = ScreenDisplayICall<MouseAt>("Display", "RelativeMouseAtImpl");
        REQUIRE CHECK(mouseAt != nullptr);
        int32_t x = 5;
        int32_t y = 5;
        CHECK_EQUAL(0, mouseAt(2000, 300, &x, &y));
        CHECK_EQUAL(0, x);
        CHECK_EQUAL(0, y);
    }

    // The calls are looked up and not run, so the plain script fixture is enough.
    TEST_FIXTURE(ScriptFrameFixture, ScreenAndDisplay_EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int calls;
        };
        // Expected numbers of declared calls; they have to be changed together with the script
        // classes.
        const Case cases[] = {{"Screen", 20}, {"Display", 7}};
        for (const Case& test : cases)
        {
            // Compared with an empty text below, so that a failure prints what was collected here.
            std::string unresolved;
            int resolved = 0;
            const int declared = bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved);
            CHECK_EQUAL(test.calls, declared);
            CHECK_EQUAL(declared, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }
}
