#include "Platform/AppKit/ApplicationMain.h"
#include "Platform/AppKit/X11ErrorLog.h"
#include "Platform/HID/HIDUtilities.h"
#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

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

namespace
{
    const char* OrUnset(const char* value)
    {
        return value != nullptr && *value != '\0' ? value : "unset";
    }

    // Without a window system SDL falls back to drivers that show nothing;
    // a window run there would draw for no one and end as a success. Only
    // a driver the user chose by name is taken as meant.
    bool OpenedARealDisplay()
    {
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* chosen = getenv("SDL_VIDEODRIVER");
        const bool showsNothing = driver == nullptr || strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0;
        if (!showsNothing || (chosen != nullptr && *chosen != '\0'))
            return true;
        fprintf(stderr,
                "No display could be opened (DISPLAY %s, WAYLAND_DISPLAY %s): the window needs an X11 or Wayland "
                "display; -batchmode runs the game without one\n",
                OrUnset(getenv("DISPLAY")), OrUnset(getenv("WAYLAND_DISPLAY")));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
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
        case ApplicationEventKind::kWindowDidChangeState: delegate.WindowDidChangeState(); break;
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
        fprintf(stderr, "No display could be opened: %s\n", SDL_GetError());
        return 1;
    }
    if (!OpenedARealDisplay())
        return 1;
    X11ErrorLog::Install();
    // The window manager's state changes reach SDL's users only so.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    gStopRequested = false;
    gApplicationActive = true;
    delegate.ApplicationDidFinishLaunching();

    RunLoopTimers& timers = GetMainRunLoopTimers();
    while (!gStopRequested)
    {
        ApplicationEventKind kind;
        PlatformEvent event;
        // One wait, never past the next deadline, then everything already
        // queued; a due timer fires without a wait, so frames that take
        // longer than their interval run back to back.
        for (bool got = NextApplicationEvent(timers.MillisecondsToWait(), kind, event); got && !gStopRequested;
             got = NextApplicationEvent(0, kind, event))
            DispatchApplicationEvent(delegate, kind, event);
        if (gStopRequested)
            break;
        // The last fraction of a millisecond is slept, not waited for in
        // whole milliseconds: a 1000 Hz frame timer keeps its beat.
        if (const double rest = timers.SecondsToSleepBeforeDeadline(); rest > 0.0)
        {
            const timespec pause = {0, long(rest * 1e9)};
            nanosleep(&pause, nullptr);
        }
        timers.FireDueTimers();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
