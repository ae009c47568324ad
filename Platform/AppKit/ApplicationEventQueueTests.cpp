/*
 * Checks how queued SDL events come out of NextApplicationEvent, in particular that typed text is
 * folded into the key down before it. The fixture starts SDL's event subsystem and empties the
 * queue on both sides of a test, so events from elsewhere do not shift the expected order. The
 * test pushes a fixed sequence, then polls without waiting until the queue is drained.
 */
#include "Platform/AppKit/ApplicationMain.h"
#include <SDL2/SDL.h>
#include <UnitTest++/UnitTest++.h>

namespace
{
    // SDL's event queue alone, which needs no display.
    struct EventQueueFixture
    {
        EventQueueFixture() : ready(SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
        ~EventQueueFixture()
        {
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            // SDL counts subsystem starts, so a quit is owed only for a start that succeeded.
            if (ready)
                SDL_QuitSubSystem(SDL_INIT_EVENTS);
        }
        void PushKeyDown(SDL_Scancode code)
        {
            SDL_Event event = {};
            event.type = SDL_KEYDOWN;
            event.key.keysym.scancode = code;
            SDL_PushEvent(&event);
        }
        void PushText(const char* text)
        {
            SDL_Event event = {};
            event.type = SDL_TEXTINPUT;
            // The event holds its text in a fixed array; the copy is cut to fit and always
            // terminated.
            SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
            SDL_PushEvent(&event);
        }
        bool ready;
    };
}

SUITE(ApplicationEventQueue)
{
    TEST_FIXTURE(EventQueueFixture, KeyDown_TakesTheTextQueuedRightAfterIt)
    {
        CHECK(ready);
        PushKeyDown(SDL_SCANCODE_A);
        PushText("a");
        // F1 is followed by another key down, not by text, so it must come out with no characters
        // and leave B's text alone.
        PushKeyDown(SDL_SCANCODE_F1);
        PushKeyDown(SDL_SCANCODE_B);
        PushText("\xC3\xA9");

        // Five pushed events give three results, because each text event is merged into its key.
        // The two UTF-8 bytes C3 A9 become the single UTF-16 unit 00E9.
        const std::u16string expected[] = {u"a", u"", u"\u00E9"};
        for (const std::u16string& characters : expected)
        {
            ApplicationEventKind kind = ApplicationEventKind::kNone;
            PlatformEvent event;
            CHECK(NextApplicationEvent(0, kind, event));
            CHECK(kind == ApplicationEventKind::kInput);
            CHECK_EQUAL(int(PlatformEventType::kKeyDown), event.type);
            CHECK(characters == event.characters);
        }
        ApplicationEventKind kind;
        PlatformEvent event;
        // An empty queue shows that the text events were removed when merged, not just peeked at.
        CHECK(!NextApplicationEvent(0, kind, event));
    }
}
