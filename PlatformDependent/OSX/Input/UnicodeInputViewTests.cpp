/*
 * Checks which events the view queues for given keys, with composition on and off, and where it
 * places the candidate window. The fixture fills the scancode tables, empties the global event
 * queue and gives the view a recording platform, while the interpreter stays SDL's. Queues are
 * compared as (key code, character) pairs, and TakeQueue empties the queue, so a check sees only
 * what came since the one before.
 */
#include "PlatformDependent/OSX/Input/KeyboardInput.h"
#include "PlatformDependent/OSX/Input/UnicodeInputView.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include <SDL2/SDL_scancode.h>
#include <UnitTest++/UnitTest++.h>
#include <vector>

namespace
{
    // Stands in for SDL's input method. The size is dropped, as the view passes zero for it.
    struct RecordingTextPlatform : TextInputPlatform
    {
        void SetCandidateRect(float x, float y, float, float) override { rects.push_back(Vector2f(x, y)); }
        void AbandonComposition() override { ++abandons; }
        std::vector<Vector2f> rects;
        int abandons = 0;
    };

    struct ViewFixture : InputTestFixture
    {
        // The view keeps references to frame and platform, so both are declared before it and
        // destroyed after it. The height 600 and origin (50, 40) give the numbers in the candidate
        // window test.
        ViewFixture() : frame(600.0f, true, Vector2f(50.0f, 40.0f)), view(frame, nullptr, &platform)
        {
            InitCocoaScancodeToSDL();
            InitHIDScancodeToSDL();
            GetGUIEventManager().ClearEvents();
        }
        // The queue is global, so events left in it would reach the next test.
        ~ViewFixture() override { GetGUIEventManager().ClearEvents(); }

        void SetComposition(bool on)
        {
            input->SetIMECompositionMode(on ? InputManager::kIMECompositionOn : InputManager::kIMECompositionOff);
        }

        // The queue as (key code, character) pairs, then emptied.
        std::vector<std::pair<int, int>> TakeQueue()
        {
            std::vector<std::pair<int, int>> events;
            GUIEventManager& queue = GetGUIEventManager();
            for (size_t i = 0; i < queue.GetEventCount(); ++i)
            {
                // The pairs carry no type, so it is checked here; the key up test therefore reads
                // the queue itself.
                CHECK_EQUAL(int(InputEvent::kKeyDown), queue.GetEventAtIndex(i).type);
                events.push_back({int(queue.GetEventAtIndex(i).keycode), int(queue.GetEventAtIndex(i).character)});
            }
            queue.ClearEvents();
            return events;
        }

        RecordingTextPlatform platform;
        WindowContentView frame;
        UnicodeInputView view;
    };

    // The key code is an SDL scancode, which the view turns into the event's key code:
    // SDL_SCANCODE_A arrives as 97.
    PlatformEvent KeyDown(SDL_Scancode code, const char16_t* characters)
    {
        PlatformEvent event;
        event.type = PlatformEventType::kKeyDown;
        event.keyCode = std::uint16_t(code);
        event.characters = characters;
        return event;
    }

    PlatformEvent ComposingKeyDown(SDL_Scancode code, const char16_t* composition)
    {
        PlatformEvent event = KeyDown(code, u"");
        event.hasMarkedText = true;
        event.markedText = composition;
        return event;
    }

    typedef std::vector<std::pair<int, int>> Events;
}

SUITE(UnicodeInputView)
{
    TEST_FIXTURE(ViewFixture, TypedLetter_KeyThenCharacterWithCompositionOnOrOff)
    {
        // With composition on, insertText queues the pair; with it off,
        // handleInputEventLikeWindows splits the event. The GUI must see no difference.
        for (bool composition : {true, false})
        {
            SetComposition(composition);
            view.keyDown(KeyDown(SDL_SCANCODE_A, u"a"));
            CHECK(TakeQueue() == (Events{{97, 0}, {0, 'a'}}));
        }
    }

    TEST_FIXTURE(ViewFixture, Composing_BackspaceQueuesAKeyWithoutCodeAndReturnCommitsTheText)
    {
        SetComposition(true);
        // A key that only composes arrives without character.
        view.keyDown(ComposingKeyDown(SDL_SCANCODE_N, u"\u306B\u307B"));
        CHECK(TakeQueue() == (Events{{110, 0}}));
        CHECK(view.hasMarkedText());

        view.keyDown(ComposingKeyDown(SDL_SCANCODE_BACKSPACE, u"\u306B"));
        // The backspace changed the composition, so its code 8 was replaced by 0.
        CHECK(TakeQueue() == (Events{{0, 0}}));
        CHECK_EQUAL(std::string("\xE3\x81\xAB"), std::string(input->GetCompositionString().c_str()));

        // The text starts above 0x20, so it is inserted under Return's code 13, one event for each
        // unit, and the composition ends.
        view.keyDown(KeyDown(SDL_SCANCODE_RETURN, u"\u65E5\u672C"));
        CHECK(TakeQueue() == (Events{{13, 0}, {0, 0x65E5}, {0, 0x672C}}));
        CHECK(input->GetCompositionString().empty());
    }

    TEST_FIXTURE(ViewFixture, CommandKeys_ArriveAsOrdinaryKeys)
    {
        SetComposition(true);
        // Return outside a composition: the key with its line feed.
        view.keyDown(KeyDown(SDL_SCANCODE_RETURN, u"\r"));
        // "\r" is below 0x20 and so a command: the event is queued by the view and split there.
        CHECK(TakeQueue() == (Events{{13, 0}, {0, 10}}));
        // An arrow is a function key without character.
        view.keyDown(KeyDown(SDL_SCANCODE_LEFT, u""));
        CHECK(TakeQueue() == (Events{{276, 0}}));
    }

    TEST_FIXTURE(ViewFixture, EscapeAndFocusLoss_CommitTheComposition)
    {
        SetComposition(true);
        view.keyDown(ComposingKeyDown(SDL_SCANCODE_C, u"abc"));
        // Drops the key event of C itself, so the next check sees only the commit.
        TakeQueue();
        CHECK(view.resignFirstResponder());
        // Committed without a key down of its own: under key code 0.
        CHECK(TakeQueue() == (Events{{0, 0}, {0, 'a'}, {0, 'b'}, {0, 'c'}}));
        CHECK(input->GetCompositionString().empty());
        CHECK_EQUAL(1, platform.abandons);

        // Nothing composed: focus loss queues nothing.
        view.windowDidResignKey();
        CHECK(TakeQueue().empty());
    }

    TEST_FIXTURE(ViewFixture, CandidateWindow_SitsBelowTheCompositionCursor)
    {
        input->SetCompositionCursorPos(Vector2f(100.0f, 20.0f));
        const TextRect rect = view.firstRectForCharacterRange();
        // x is 100 + 50. y is 600 - 15 - 20 = 565 in the window, plus 40 for its origin.
        CHECK_EQUAL(150.0f, rect.origin.x);
        CHECK_EQUAL(605.0f, rect.origin.y);
        CHECK_EQUAL(0.0f, rect.size.x);
        CHECK_EQUAL(0.0f, rect.size.y);

        // Without a window nothing is added.
        WindowContentView bare(600.0f);
        UnicodeInputView offWindow(bare, nullptr, &platform);
        CHECK_EQUAL(565.0f, offWindow.firstRectForCharacterRange().origin.y);

        // The input method hears of it in window coordinates, top-left origin.
        view.setMarkedText(u"k");
        REQUIRE CHECK_EQUAL(1u, platform.rects.size());
        // The origin is taken off again, so x is 150 - 50. y is 600 - 565 = 35, which is the
        // cursor's 20 plus the line height of 15.
        CHECK_EQUAL(100.0f, platform.rects[0].x);
        CHECK_EQUAL(35.0f, platform.rects[0].y);
        view.unmarkText();
    }

    TEST_FIXTURE(ViewFixture, KeyUp_QueuesTheKeyWithoutCharacter)
    {
        // The characters are set on purpose, to show that a key up drops them.
        PlatformEvent up = KeyDown(SDL_SCANCODE_A, u"a");
        up.type = PlatformEventType::kKeyUp;
        view.keyUp(up);
        // REQUIRE ends the test here on a wrong count, before an event that is not there is read.
        REQUIRE CHECK_EQUAL(1u, GetGUIEventManager().GetEventCount());
        CHECK_EQUAL(int(InputEvent::kKeyUp), GetGUIEventManager().GetEventAtIndex(0).type);
        CHECK_EQUAL(97, int(GetGUIEventManager().GetEventAtIndex(0).keycode));
        CHECK_EQUAL(0, int(GetGUIEventManager().GetEventAtIndex(0).character));
    }

    TEST_FIXTURE(ViewFixture, BecomingFirstResponder_EndsTextFieldInput)
    {
        input->SetTextFieldInput(true);
        CHECK(view.becomeFirstResponder());
        CHECK(!input->GetTextFieldInput());
    }
}
