#pragma once
// Turns SDL events into what the application delegate answers: input events
// of the platform shape, or the application's own notifications.
#include "Platform/AppKit/PlatformEvent.h"
#include <SDL2/SDL_events.h>

enum class ApplicationEventKind
{
    kNone,
    kInput,
    kBecomeActive,
    kResignActive,
    kWindowShouldClose,
    kWindowDidResize,
    kShouldTerminate
};

// SDL key modifiers as platform modifier flags; the Super keys are Command.
std::uint32_t ModifierFlagsFromSDL(std::uint16_t sdlModifiers);

// sdlModifiers is the keyboard's modifier state when the event is read.
ApplicationEventKind TranslateSDLEvent(const SDL_Event& event, std::uint16_t sdlModifiers, PlatformEvent& out);

// A key down takes the text typed with it as its characters; invalid UTF-8
// appends nothing.
void AppendTextInput(const char* utf8, PlatformEvent& keyDown);
