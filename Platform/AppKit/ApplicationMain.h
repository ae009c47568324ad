#pragma once
// The window mode's application: a main-thread run loop that sleeps until
// the next timer deadline or event, hands input events and the
// application's notifications to one delegate, and fires due timers.
#include "Platform/AppKit/PlatformEvent.h"
#include "Platform/AppKit/RunLoopTimers.h"
#include "Platform/AppKit/SDLEventTranslation.h"

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() {}
    virtual void ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationDidBecomeActive() = 0;
    virtual void ApplicationDidResignActive() = 0;
    // 0 cancels the termination; anything else ends the run loop.
    virtual int ApplicationShouldTerminate() = 0;
    // The close button of a window; true lets it close.
    virtual bool WindowShouldClose(std::uint32_t windowID) = 0;
    // True when the delegate consumed the event.
    virtual bool DidSendEvent(const PlatformEvent& event) = 0;
    // The full-screen menu item (Alt+Return).
    virtual void ToggleFullscreen() = 0;
    // The user resized a window.
    virtual void WindowDidResize(std::uint32_t) {}
    // The window manager put a window into its full screen or out of it.
    virtual void WindowDidChangeState() {}
    // Text committed without a key down, and composition changes.
    virtual void DidInsertText(const PlatformEvent&) {}
    virtual void DidChangeComposition(const PlatformEvent&) {}
};

// The run loop's timers; exist for the whole process.
RunLoopTimers& GetMainRunLoopTimers();

bool IsApplicationActive();
void SetApplicationActive(bool active);

// Menu items of the shell: their titles and whether they can be chosen.
struct MenuItemModel
{
    std::string title;
    bool enabled = true;
};

// One event through the application, as the run loop dispatches it; key
// equivalents of the menus run when the delegate leaves a key down alone.
void DispatchApplicationEvent(ApplicationDelegate& delegate, ApplicationEventKind kind, const PlatformEvent& event);

// The next SDL event as the application sees it, waiting up to waitMs (0:
// no wait); a key down takes the text typed with it. False when none came.
bool NextApplicationEvent(int waitMs, ApplicationEventKind& kind, PlatformEvent& event);

// Asks the run loop to return after the current event or timer.
void StopApplicationMain();

// Initialises SDL video and runs until terminated: 0, or 1 when there is no
// display.
int ApplicationMain(ApplicationDelegate& delegate);
