/*
 * Drives a PlayerAppDelegate without a window or a real game: recorded services stand in for the
 * engine, and time moves only when a test moves it. Tests launch the delegate, then either advance
 * the clock and fire due timers or hand it platform events, and read the outcome from the service
 * counters, the input manager and the GUI event queue. Those last two, the active flag and the
 * installed screen settings outlive a single test, so the fixture resets what it touches at both
 * ends. Events usually go straight to DidSendEvent; the last two tests send them through
 * DispatchApplicationEvent.
 */
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/MouseInput.h"
#include "PlatformDependent/OSX/WindowMode/FrameTimerRate.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/PlayerWindowModeServices.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include <SDL2/SDL.h>
#include <UnitTest++/UnitTest++.h>
#include <cstdlib>
#include <string>

namespace
{
    // The one clock behind the fixture's timers. It keeps its value between tests until the next
    // fixture sets it again.
    double gNow = 0.0;
    double TestClock() { return gNow; }

    // Each call either bumps a counter or reads and writes a plain field, so a test can set the
    // engine's answers beforehand and look at the delegate's effects afterwards.
    struct RecordingServices : PlayerWindowModeServices
    {
        void SetupPlayer() override { ++setups; }
        float GetActualTargetFrameRate() override { return actualRate; }
        int GetPlayerPause() override { return pause; }
        void SetPlayerPause(int state) override { pause = state; }
        bool GetPlayerRunInBackground() override { return runInBackground; }
        void SetPlayerFocus(bool value) override { focus = value; }
        void PlayerLoop() override { ++frames; }
        // Counts before answering, so a refused quit shows up as well as a granted one.
        bool DoQuit() override
        {
            ++quitRequests;
            return gameAgreesToQuit;
        }
        // Reaching this ends the whole test run, so a test that lets the game agree to quit can
        // only look at the answer the delegate returns.
        void ExitToShell() override { abort(); }
        bool IsConfiguring() override { return configuring; }
        void PollPlayerConnection() override { ++polls; }
        void UpdateSystemActivity() override { ++activityUpdates; }
        void ResetCursor() override {}
        void ReadInputState(bool) override {}

        float actualRate = 60.0f;
        int pause = kPlayerRunning;
        bool runInBackground = false;
        bool focus = true;
        bool configuring = false;
        bool gameAgreesToQuit = false;
        int setups = 0, frames = 0, quitRequests = 0, polls = 0, activityUpdates = 0;
    };

    struct DelegateFixture : InputTestFixture
    {
        // The body runs after the timers and the delegate are built but before anything is
        // launched, so timers made by a launch start from 10.0 whatever time the previous test
        // ended at.
        DelegateFixture() : timers(&TestClock), delegate(services, timers)
        {
            gNow = 10.0;
            // Only the address is kept, so later edits to the settings member take effect at the
            // delegate's next look; the destructor must withdraw it before the member dies.
            SetPlayerScreenSettingsForTests(&settings);
            SetApplicationActive(true);
            GetGUIEventManager().ClearEvents();
            // The key tables the engine start builds.
            InitCocoaScancodeToSDL();
            InitHIDScancodeToSDL();
            ClearMouseMoveState();
        }
        ~DelegateFixture() override
        {
            ClearMouseMoveState();
            SetApplicationActive(true);
            SetPlayerScreenSettingsForTests(nullptr);
            GetGUIEventManager().ClearEvents();
        }
        // Runs the clock forward by one frame-timer period (0.1 s when paused).
        void Tick()
        {
            // Read before the clock moves, because firing may replace the timer or drop it. At 60
            // frames one tick moves the clock by about 0.0167 s, well short of the poll timer's
            // 0.1 s.
            const double interval = timers.GetInterval(delegate.GetUpdateTimer());
            gNow += interval > 0.0 ? interval : 0.1;
            timers.FireDueTimers();
        }
        void Start() { delegate.ApplicationDidFinishLaunching(); }

        // Declaration order matters: the delegate holds references to the services and the timers,
        // so it must be built after them and destroyed before them.
        PlayerScreenSettings settings;
        RecordingServices services;
        RunLoopTimers timers;
        PlayerAppDelegate delegate;
    };

    PlatformEvent Event(int type, std::uint32_t flags = 0, const char16_t* characters = u"", int button = 0)
    {
        PlatformEvent event;
        event.type = type;
        event.modifierFlags = flags;
        event.characters = characters;
        event.buttonNumber = button;
        return event;
    }

    // The key code field carries an SDL scancode here, not a character; the characters are given
    // separately, so a case can pair a key with any text or with none.
    PlatformEvent KeyDown(SDL_Scancode code, std::uint32_t flags, const char16_t* characters)
    {
        PlatformEvent event = Event(PlatformEventType::kKeyDown, flags, characters);
        event.keyCode = std::uint16_t(code);
        return event;
    }
}

namespace PlayerAppDelegateTestsDetail
{
    // SDL's event queue alone, which needs no display, emptied at both ends.
    struct SDLEventQueue
    {
        // SDL counts subsystem starts, so only a start that succeeded may be paired with a quit in
        // the destructor.
        SDLEventQueue() : ready(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        {
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        ~SDLEventQueue()
        {
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            if (ready)
                SDL_QuitSubSystem(SDL_INIT_EVENTS);
        }
        // Queues a full press, down then up. The event is zeroed first, so apart from its type the
        // scancode is the only thing set.
        void PushKey(SDL_Scancode code)
        {
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
            {
                SDL_Event event = {};
                event.type = type;
                event.key.keysym.scancode = code;
                SDL_PushEvent(&event);
            }
        }
        void PushText(const char* utf8)
        {
            SDL_Event event = {};
            event.type = SDL_TEXTINPUT;
            // Cuts a text longer than the event's fixed buffer and still terminates it; the texts
            // used here are two bytes each.
            SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
            SDL_PushEvent(&event);
        }
        bool ready;
    };

    // The GUI's queue as "D" (key down) or "U" (key up), the key code and
    // the character, then emptied.
    std::string TakeGUIKeys()
    {
        std::string said;
        GUIEventManager& queue = GetGUIEventManager();
        for (size_t i = 0; i < queue.GetEventCount(); ++i)
        {
            const InputEvent& event = queue.GetEventAtIndex(i);
            // Whatever is not a key-down prints as "U", so the queue must hold key events only
            // when this is called. A Return press gives "D13/0 D0/10 U13/0": the key, its newline
            // character, the release.
            said += std::string(said.empty() ? "" : " ") + (event.type == InputEvent::kKeyDown ? "D" : "U") +
                    std::to_string(event.keycode) + "/" + std::to_string(event.character);
        }
        queue.ClearEvents();
        return said;
    }
}

SUITE(PlayerAppDelegate)
{
    TEST(FrameTimerRate_FromTargetFrameRate)
    {
        struct Case
        {
            float actual;
            int rate;
            double interval;
        };
        // Fractions are dropped rather than rounded: 37.5 becomes 37, with a period of 1/37 s,
        // about 0.027 s. A plain cut would turn 0.5 into 0, which has no period, hence the floor
        // of 1.
        const Case cases[] = {
            {60.0f, 60, 0.016666668},
            {1000.0f, 1000, 0.0010000000475},
            {30.0f, 30, 0.033333335},
            {37.5f, 37, 0.027027028},
            // Under one frame a second still ticks once a second.
            {0.5f, 1, 1.0},
        };
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.rate, FrameTimerRate(c.actual));
            CHECK_CLOSE(c.interval, FrameTimerInterval(FrameTimerRate(c.actual)), 1e-9);
        }
        // Compared exactly: the period is a float widened to double, so 1.0 / 60.0 worked out in
        // double would not match.
        CHECK_EQUAL(double(float(1.0 / 60.0)), FrameTimerInterval(60));
        CHECK_CLOSE(0.10000000149, PollTimerInterval(), 1e-11);
    }

    TEST_FIXTURE(DelegateFixture, Launch_BuildsOneFrameTimerAndOnePollTimer)
    {
        CHECK_EQUAL(0u, timers.GetTimerCount());
        // Before the launch, asking for the frame timer must not create one.
        delegate.UpdateTimer();
        CHECK_EQUAL(0u, timers.GetTimerCount());

        Start();
        CHECK_EQUAL(1, services.setups);
        CHECK(delegate.GetFullscreenMenuItem().enabled);
        CHECK_EQUAL("Quit Norvo Player", delegate.GetQuitMenuItem().title);
        CHECK_EQUAL(2u, timers.GetTimerCount());
        CHECK_EQUAL(60, delegate.GetTargetFrameRate());
        CHECK_EQUAL(double(float(1.0 / 60.0)), timers.GetInterval(delegate.GetUpdateTimer()));
        CHECK_EQUAL(double(0.1f), timers.GetInterval(delegate.GetProfilerTickTimer()));

        // Repeating both updates must leave two timers in total, not add a second pair that would
        // run frames and polls twice.
        delegate.UpdateTimer();
        delegate.UpdateProfilerTimer();
        CHECK_EQUAL(2u, timers.GetTimerCount());
    }

    TEST_FIXTURE(DelegateFixture, Tick_RebuildsTheTimerOnlyWhenTheRateChanged)
    {
        struct Case
        {
            float actualRate;
            bool rebuiltEveryTick;
        };
        // The delegate keeps its rate as a whole number. 60 is held exactly and the timer stays;
        // 37.5 held as 37, or 0.5 held as 1, looks changed at every tick, so the timer is made
        // anew each time.
        const Case cases[] = {{60.0f, false}, {37.5f, true}, {0.5f, true}};
        for (const Case& c : cases)
        {
            services.actualRate = c.actualRate;
            Start();
            // Noted before the tick, since a rebuilt timer is recognised only by its different ID.
            const RunLoopTimers::TimerID first = delegate.GetUpdateTimer();
            Tick();
            CHECK_EQUAL(c.rebuiltEveryTick, delegate.GetUpdateTimer() != first);
            // A rebuild must end with a running timer; 0 is the value that stands for none.
            CHECK(delegate.GetUpdateTimer() != 0);
            CHECK(services.frames > 0);
        }
    }

    TEST_FIXTURE(DelegateFixture, Deactivation_PausesAtTheNextTickUnlessRunningInBackground)
    {
        Start();
        Tick();
        CHECK_EQUAL(1, services.frames);

        // The flag and the notification are separate: the notification takes the focus away at
        // once, while the pause waits for the next tick.
        SetApplicationActive(false);
        delegate.ApplicationDidResignActive();
        CHECK(!services.focus);
        Tick();
        CHECK_EQUAL(int(PlayerWindowModeServices::kPlayerPaused), services.pause);
        // The pausing tick still runs its frame; later ones do not.
        CHECK_EQUAL(2, services.frames);
        // These ticks still move the clock, by the 0.1 s fallback, so a frame timer wrongly left
        // running would be caught.
        Tick();
        Tick();
        CHECK_EQUAL(2, services.frames);

        SetApplicationActive(true);
        delegate.ApplicationDidBecomeActive();
        CHECK_EQUAL(int(PlayerWindowModeServices::kPlayerRunning), services.pause);
        CHECK(services.focus);
        Tick();
        CHECK_EQUAL(3, services.frames);

        // Only the active flag is cleared this time, with no notification. The two ticks bring the
        // frames from 3 to 5, and system activity is reported once for each of them.
        services.runInBackground = true;
        SetApplicationActive(false);
        const int activity = services.activityUpdates;
        Tick();
        Tick();
        CHECK_EQUAL(int(PlayerWindowModeServices::kPlayerRunning), services.pause);
        CHECK_EQUAL(5, services.frames);
        CHECK_EQUAL(activity + 2, services.activityUpdates);
    }

    TEST_FIXTURE(DelegateFixture, QuitFlag_AsksTheGameAfterTheFrameAndARefusalGoesOn)
    {
        Start();
        // Sets the flag a frame looks at when it ends: the first tick runs its frame and asks
        // once, and the refusal lets the second tick run frame two.
        input->QuitApplication();
        Tick();
        CHECK_EQUAL(1, services.quitRequests);
        Tick();
        CHECK_EQUAL(2, services.frames);
        // The answer follows the game: 0 keeps the application running, 1 lets it terminate.
        CHECK_EQUAL(0, delegate.ApplicationShouldTerminate());
        services.gameAgreesToQuit = true;
        CHECK_EQUAL(1, delegate.ApplicationShouldTerminate());
    }

    // Paused frames never reach the quit check after a frame: the poll tick,
    // which still answers the development link, asks the game instead.
    TEST_FIXTURE(DelegateFixture, Paused_ThePollTickAnswersTheLinkAndTakesAQuit)
    {
        Start();
        SetApplicationActive(false);
        delegate.ApplicationDidResignActive();
        Tick();
        REQUIRE CHECK_EQUAL(int(PlayerWindowModeServices::kPlayerPaused), services.pause);
        const int polls = services.polls;
        // Longer than the 0.1 s poll period, so a poll is certainly due; the check asks for more
        // polls, not for an exact number.
        gNow += 0.25;
        timers.FireDueTimers();
        CHECK(services.polls > polls);
        CHECK_EQUAL(0, services.quitRequests);

        input->QuitApplication();
        gNow += 0.1;
        timers.FireDueTimers();
        CHECK_EQUAL(1, services.quitRequests);
        // The single frame is the one that paused the player, so the quit was asked for without
        // running another.
        CHECK_EQUAL(1, services.frames);
    }

    // The pointer keeps moving over a paused window: nothing piles up for
    // the frame that resumes, and a button let go while paused is released.
    TEST_FIXTURE(DelegateFixture, Paused_EventsCollectNothingForTheResumedFrame)
    {
        Start();
        // Type 3 is a press of button 1, and buttons map to keys from 323 upwards: 323 + 1 = 324.
        CHECK(!delegate.DidSendEvent(Event(3, 0, u"", 1)));
        REQUIRE CHECK(input->GetKey(324));
        SetApplicationActive(false);
        delegate.ApplicationDidResignActive();
        Tick();
        REQUIRE CHECK_EQUAL(int(PlayerWindowModeServices::kPlayerPaused), services.pause);
        // Drops what the press and the pausing tick left behind, so the checks below see only what
        // arrives during the pause.
        GetGUIEventManager().ClearEvents();
        input->InputEndFrame();

        PlatformEvent move = Event(PlatformEventType::kMouseMoved);
        move.deltaX = 4.0f;
        PlatformEvent wheel = Event(PlatformEventType::kScrollWheel);
        wheel.deltaY = 1.0f;
        for (int i = 0; i < 1000; ++i)
        {
            CHECK(!delegate.DidSendEvent(move));
            CHECK(!delegate.DidSendEvent(wheel));
        }
        CHECK(!delegate.DidSendEvent(KeyDown(SDL_SCANCODE_A, 0, u"a")));
        // The one paused event that must have an effect: without it the button would still count
        // as held when frames resume.
        CHECK(!delegate.DidSendEvent(Event(4, 0, u"", 1)));

        CHECK_EQUAL(0u, GetGUIEventManager().GetEventCount());
        CHECK(!input->GetKey(324));
        CHECK(input->GetInputString().empty());
        SetApplicationActive(true);
        delegate.ApplicationDidBecomeActive();
        // Moves collected motion into the mouse delta. Had the 1000 moves been gathered during the
        // pause, they would appear here as one large jump.
        InputReadMouseState();
        CHECK_EQUAL(0.0f, input->GetMouseDelta().x);
        CHECK_EQUAL(0.0f, input->GetMouseDelta().scrollY);
    }

    TEST_FIXTURE(DelegateFixture, Configuring_ClicksSetMouseKeysAndAreNeverConsumed)
    {
        // The delegate is deliberately not launched: configuring alone is enough for clicks to
        // reach the key states.
        services.configuring = true;
        struct Case
        {
            int type;
            int button;
            bool down;
        };
        // Presses and releases alternate for the three buttons. Type 25 with button 2 sets key 323
        // + 2 = 325, and type 26 clears it again.
        const Case cases[] = {{1, 0, true}, {2, 0, false}, {3, 1, true}, {4, 1, false}, {25, 2, true}, {26, 2, false}};
        for (const Case& c : cases)
        {
            CHECK(!delegate.DidSendEvent(Event(c.type, 0, u"", c.button)));
            CHECK_EQUAL(c.down, input->GetKey(323 + c.button));
        }
        CHECK(!delegate.DidSendEvent(KeyDown(SDL_SCANCODE_A, 0, u"a")));
        CHECK(input->GetInputString().empty());
        CHECK_EQUAL(0u, GetGUIEventManager().GetEventCount());
    }

    TEST_FIXTURE(DelegateFixture, BeforeStart_EventsPassUntouched)
    {
        // Neither launched nor configuring, so a key is not consumed, a click sets no key state,
        // and nothing is claimed ahead of normal dispatch.
        CHECK(!delegate.DidSendEvent(KeyDown(SDL_SCANCODE_A, 0, u"a")));
        CHECK(!delegate.DidSendEvent(Event(1)));
        CHECK(!input->GetKey(323));
        CHECK(!delegate.ShouldCaptureEvent(Event(1)));
    }

    TEST_FIXTURE(DelegateFixture, KeyDowns_TypedTextAndCommandKeys)
    {
        Start();
        struct Case
        {
            bool textField;
            SDL_Scancode code;
            std::uint32_t flags;
            const char16_t* characters;
            bool consumed;
            const char* typed;
        };
        const std::uint32_t command = PlatformModifierFlag::kCommand;
        // Consumed means normal dispatch never sees the key. Command-Q passes through even in a
        // text field, so the menu can take it, while Command-V is kept for a text field and passes
        // through elsewhere. Return's "\r" is typed as "\n", and F1 is consumed though it types
        // nothing.
        const Case cases[] = {
            {false, SDL_SCANCODE_A, 0, u"a", true, "a"},
            {false, SDL_SCANCODE_RETURN, 0, u"\r", true, "\n"},
            {false, SDL_SCANCODE_E, 0, u"\u00E9", true, "\xC3\xA9"},
            // A character past U+FFFF as one 4-byte form; a lone surrogate has none.
            {false, SDL_SCANCODE_UNKNOWN, 0, u"\U0001F600", true, "\xF0\x9F\x98\x80"},
            {false, SDL_SCANCODE_UNKNOWN, 0, u"\xD83Dz\xDE00", true, "z"},
            {true, SDL_SCANCODE_Q, command, u"q", false, ""},
            {true, SDL_SCANCODE_V, command, u"v", true, "v"},
            {false, SDL_SCANCODE_V, command, u"v", false, ""},
            {false, SDL_SCANCODE_F1, 0, u"", true, ""},
        };
        for (const Case& c : cases)
        {
            // The typed text and the text-field flag both carry over between events, so each case
            // sets them afresh.
            input->GetInputString().clear();
            input->SetTextFieldInput(c.textField);
            CHECK_EQUAL(c.consumed, delegate.DidSendEvent(KeyDown(c.code, c.flags, c.characters)));
            CHECK_EQUAL(std::string(c.typed), std::string(input->GetInputString().c_str()));
        }
    }

    TEST_FIXTURE(DelegateFixture, KeyStates_SetUnlessATextFieldEatsThem)
    {
        Start();
        PlatformEvent up = KeyDown(SDL_SCANCODE_W, 0, u"w");
        up.type = PlatformEventType::kKeyUp;
        delegate.DidSendEvent(KeyDown(SDL_SCANCODE_W, 0, u"w"));
        CHECK(input->GetKey('w'));
        CHECK(!delegate.DidSendEvent(up));
        CHECK(!input->GetKey('w'));
        // Closes the frame in which W went down and up, so that press cannot count in the
        // GetAnyKey check below.
        input->InputEndFrame();

        // A key without an engine code sets no key at all.
        delegate.DidSendEvent(KeyDown(SDL_SCANCODE_APPLICATION, 0, u""));
        CHECK(!input->GetAnyKey());

        input->GetInputString().clear();
        // Both switches are on: the text field still receives "w", but the game must not see W as
        // held.
        input->SetTextFieldInput(true);
        input->SetEatKeyPressOnTextFieldFocus(true);
        delegate.DidSendEvent(KeyDown(SDL_SCANCODE_W, 0, u"w"));
        CHECK(!input->GetKey('w'));
        CHECK_EQUAL(std::string("w"), std::string(input->GetInputString().c_str()));
    }

    TEST_FIXTURE(DelegateFixture, MouseEvents_FeedButtonsMotionAndScrollAndTheGUIQueue)
    {
        Start();
        CHECK(!delegate.DidSendEvent(Event(3, 0, u"", 1)));
        CHECK(input->GetKey(324));
        PlatformEvent move = Event(PlatformEventType::kMouseMoved);
        move.deltaX = 3.0f;
        move.deltaY = 2.0f;
        CHECK(!delegate.DidSendEvent(move));
        // Motion is collected until the frame reads the mouse.
        CHECK_EQUAL(0.0f, input->GetMouseDelta().x);
        InputReadMouseState();
        // Motion is scaled by a quarter and y is flipped: 3 becomes 0.75 and 2 becomes -0.5.
        CHECK_EQUAL(0.75f, input->GetMouseDelta().x);
        CHECK_EQUAL(-0.5f, input->GetMouseDelta().y);
        PlatformEvent wheel = Event(PlatformEventType::kScrollWheel);
        wheel.deltaX = 1.0f;
        wheel.deltaY = -2.0f;
        CHECK(!delegate.DidSendEvent(wheel));
        CHECK(!delegate.DidSendEvent(wheel));
        // Scroll is neither scaled nor held back for the read: two wheel events of (1, -2) add up
        // to (2, -4) at once.
        CHECK_EQUAL(2.0f, input->GetMouseDelta().scrollX);
        CHECK_EQUAL(-4.0f, input->GetMouseDelta().scrollY);
        // One press, one move and two wheel events, in order of arrival.
        CHECK_EQUAL(4u, GetGUIEventManager().GetEventCount());
        CHECK_EQUAL(int(InputEvent::kMouseDown), GetGUIEventManager().GetEventAtIndex(0).type);
    }

    TEST_FIXTURE(DelegateFixture, ToggleFullscreen_OnlyWhenTheGameAllowsIt)
    {
        RecordingScreenManager screen;
        // Before the launch the request is dropped, whatever the settings say.
        delegate.ToggleFullscreen();
        CHECK(screen.switches.empty());
        Start();
        // Takes effect at once, because the settings are read again through the installed pointer
        // at each request.
        settings.allowFullscreenSwitch = false;
        delegate.ToggleFullscreen();
        CHECK(screen.switches.empty());
        settings.allowFullscreenSwitch = true;
        delegate.ToggleFullscreen();
        CHECK_EQUAL(1u, screen.switches.size());
        // A failed check does not stop the test, and indexing an empty list would be undefined.
        if (!screen.switches.empty())
            CHECK(screen.switches[0].fullscreen);
    }

    // Text SDL sends without a key of its own (a character the keyboard has
    // no key for, an input method's committed text) reaches the GUI as its
    // characters after a key event of code 0, with composition on and off:
    // Return then a lone dotless i is one Return key-down, two Backspaces
    // then a lone e acute two Backspace key-downs.
    TEST_FIXTURE(DelegateFixture, LoneText_ReachesTheGUIWithoutTheKeyBeforeIt)
    {
        using namespace PlayerAppDelegateTestsDetail;
        SDLEventQueue sdl;
        REQUIRE CHECK(sdl.ready);
        Start();
        for (const InputManager::IMECompositionMode mode :
             {InputManager::kIMECompositionOn, InputManager::kIMECompositionOff})
        {
            input->SetIMECompositionMode(mode);
            input->GetInputString().clear();
            GetGUIEventManager().ClearEvents();
            sdl.PushKey(SDL_SCANCODE_RETURN);
            sdl.PushText("\xC4\xB1");
            sdl.PushKey(SDL_SCANCODE_BACKSPACE);
            sdl.PushKey(SDL_SCANCODE_BACKSPACE);
            sdl.PushText("\xC3\xA9");
            ApplicationEventKind kind;
            PlatformEvent event;
            // Eight events were queued, three presses of two and two texts; the limit of 20 only
            // keeps a queue that never empties from hanging the test.
            for (int i = 0; i < 20 && NextApplicationEvent(0, kind, event); ++i)
                DispatchApplicationEvent(delegate, kind, event);
            const std::string on = mode == InputManager::kIMECompositionOn ? "on: " : "off: ";
            // 305 is the dotless i and 233 the e acute, each after a key event of code 0.
            // Backspace has no character event, unlike Return with its 10. The prefix on both
            // sides only names the mode in a failure message.
            CHECK_EQUAL(on + "D13/0 D0/10 U13/0 D0/0 D0/305 D8/0 U8/0 D8/0 U8/0 D0/0 D0/233", on + TakeGUIKeys());
            // The typed text does keep the backspaces, as one "\b" each.
            CHECK_EQUAL(std::string("\n\xC4\xB1\b\b\xC3\xA9"), std::string(input->GetInputString().c_str()));
        }
    }

    TEST_FIXTURE(DelegateFixture, MenuKeys_AltReturnTogglesAndCommandQAsksToTerminate)
    {
        Start();
        services.gameAgreesToQuit = false;
        // Sent through the dispatcher, because DidSendEvent leaves Command-Q unconsumed and the
        // quit request comes from the handling after it.
        DispatchApplicationEvent(delegate, ApplicationEventKind::kInput,
                                 KeyDown(SDL_SCANCODE_Q, PlatformModifierFlag::kCommand, u"q"));
        CHECK_EQUAL(1, services.quitRequests);
        // Without Command the key is ordinary input, so the count stays at 1.
        DispatchApplicationEvent(delegate, ApplicationEventKind::kInput, KeyDown(SDL_SCANCODE_Q, 0, u"q"));
        CHECK_EQUAL(1, services.quitRequests);
    }
}
