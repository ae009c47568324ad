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
    // The window manager changed a window's state (its own full screen).
    kWindowDidChangeState,
    kShouldTerminate,
    // Text typed without a key down of its own (an input method's commit).
    kTextInput,
    // The input method's composition changed: markedText holds it.
    kTextComposition
};

// SDL key modifiers as platform modifier flags; the Super keys are Command.
// The low bits name the physical keys (DeviceModifierFlagsFromSDL).
std::uint32_t ModifierFlagsFromSDL(std::uint16_t sdlModifiers);
// One bit per physical modifier key: 0x0001 left control, 0x0002 left
// shift, 0x0004 right shift, 0x0008 left command, 0x0010 right command,
// 0x0020 left option, 0x0040 right option, 0x2000 right control.
std::uint32_t DeviceModifierFlagsFromSDL(std::uint16_t sdlModifiers);

// sdlModifiers is the keyboard's modifier state when the event is read.
ApplicationEventKind TranslateSDLEvent(const SDL_Event& event, std::uint16_t sdlModifiers, PlatformEvent& out);

// A key down takes the text typed with it as its characters; invalid UTF-8
// appends nothing.
void AppendTextInput(const char* utf8, PlatformEvent& keyDown);
