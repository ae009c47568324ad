#include "Platform/AppKit/ApplicationMain.h"
#include "Platform/HID/HIDUtilities.h"
#include <SDL2/SDL.h>
#include <cstdio>

namespace
{
    bool gApplicationActive = true;
    bool gStopRequested = false;

    bool IsAltReturn(const PlatformEvent& event)
    {
        return event.type == PlatformEventType::kKeyDown && event.keyCode == SDL_SCANCODE_RETURN &&
               (event.modifierFlags & PlatformModifierFlag::kOption) != 0;
    }

    bool IsCommandQ(const PlatformEvent& event)
    {
        return event.type == PlatformEventType::kKeyDown && event.keyCode == SDL_SCANCODE_Q &&
               (event.modifierFlags & PlatformModifierFlag::kCommand) != 0;
    }

    // The text typed with a key down, or the composition it changed, is the
    // event queued right after it.
    void TakeTextInputOfKeyDown(PlatformEvent& keyDown)
    {
        // Only the very next event: a later key's text is not this key's.
        SDL_Event next;
        SDL_PumpEvents();
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            return;
        if (next.type == SDL_TEXTINPUT && SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
        {
            // The key's text replaces the control character it might carry.
            keyDown.characters.clear();
            AppendTextInput(next.text.text, keyDown);
        }
        else if (next.type == SDL_TEXTEDITING &&
                 SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTEDITING, SDL_TEXTEDITING) == 1)
        {
            PlatformEvent composition;
            AppendTextInput(next.edit.text, composition);
            keyDown.hasMarkedText = true;
            keyDown.markedText = composition.characters;
        }
    }
}

RunLoopTimers& GetMainRunLoopTimers()
{
    static RunLoopTimers timers(&MonotonicSeconds);
    return timers;
}

bool IsApplicationActive() { return gApplicationActive; }
void SetApplicationActive(bool active) { gApplicationActive = active; }
void StopApplicationMain() { gStopRequested = true; }

bool NextApplicationEvent(int waitMs, ApplicationEventKind& kind, PlatformEvent& event)
{
    SDL_Event next;
    const int got = waitMs > 0 ? SDL_WaitEventTimeout(&next, waitMs) : SDL_PollEvent(&next);
    if (got != 1)
        return false;
    // Joystick reports and device changes stay with the HID layer.
    if (hid::ProcessSDLEvent(next))
    {
        kind = ApplicationEventKind::kNone;
        return true;
    }
    kind = TranslateSDLEvent(next, std::uint16_t(SDL_GetModState()), event);
    if (kind == ApplicationEventKind::kInput && event.type == PlatformEventType::kKeyDown)
        TakeTextInputOfKeyDown(event);
    return true;
}

void DispatchApplicationEvent(ApplicationDelegate& delegate, ApplicationEventKind kind, const PlatformEvent& event)
{
    switch (kind)
    {
        case ApplicationEventKind::kBecomeActive:
            if (!gApplicationActive)
            {
                gApplicationActive = true;
                delegate.ApplicationDidBecomeActive();
            }
            break;
        case ApplicationEventKind::kResignActive:
            if (gApplicationActive)
            {
                gApplicationActive = false;
                delegate.ApplicationDidResignActive();
            }
            break;
        case ApplicationEventKind::kWindowShouldClose:
            if (delegate.WindowShouldClose(event.windowID))
                StopApplicationMain();
            break;
        case ApplicationEventKind::kWindowDidResize:
            delegate.WindowDidResize(event.windowID);
            break;
        case ApplicationEventKind::kShouldTerminate:
            if (delegate.ApplicationShouldTerminate() != 0)
                StopApplicationMain();
            break;
        case ApplicationEventKind::kInput:
            if (delegate.DidSendEvent(event))
                break;
            if (IsAltReturn(event))
                delegate.ToggleFullscreen();
            else if (IsCommandQ(event) && delegate.ApplicationShouldTerminate() != 0)
                StopApplicationMain();
            break;
        case ApplicationEventKind::kTextInput:
            delegate.DidInsertText(event);
            break;
        case ApplicationEventKind::kTextComposition:
            delegate.DidChangeComposition(event);
            break;
        case ApplicationEventKind::kNone:
            break;
    }
}

int ApplicationMain(ApplicationDelegate& delegate)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        fprintf(stderr, "No display: %s\n", SDL_GetError());
        return 1;
    }
    gStopRequested = false;
    gApplicationActive = true;
    delegate.ApplicationDidFinishLaunching();

    RunLoopTimers& timers = GetMainRunLoopTimers();
    while (!gStopRequested)
    {
        const double wait = timers.SecondsUntilNextDeadline();
        // Without timers the loop still wakes now and then to see a stop request.
        const int waitMs = wait < 0.0 ? 100 : int(wait * 1000.0 + 0.5);
        ApplicationEventKind kind;
        PlatformEvent event;
        // One wait, then everything already queued.
        for (bool got = NextApplicationEvent(waitMs > 0 ? waitMs : 1, kind, event); got && !gStopRequested;
             got = NextApplicationEvent(0, kind, event))
            DispatchApplicationEvent(delegate, kind, event);
        if (!gStopRequested)
            timers.FireDueTimers();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
