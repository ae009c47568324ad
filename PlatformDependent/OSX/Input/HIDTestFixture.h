#pragma once
// SDL's joysticks without a display: virtual joysticks attached and moved
// by the test, their events fed to the HID layer as the event pump does,
// and the device list rebuilt on every arrival and removal.
#include "PlatformDependent/OSX/Input/HIDInput.h"
#include "Runtime/Input/InputTestFixture.h"
#include <SDL2/SDL.h>
#include <vector>

struct HIDTestFixture : InputTestFixture
{
    HIDTestFixture()
    {
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        sdlReady = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
        hid::gDevicesChangedHook.Install(&RebuildHIDDeviceList);
        Pump();
        RebuildHIDDeviceList();
        gInputForceReset = 0;
    }

    ~HIDTestFixture() override
    {
        for (SDL_Joystick* joystick : joysticks)
            SDL_JoystickClose(joystick);
        while (SDL_NumJoysticks() > 0 && SDL_JoystickIsVirtual(0))
            SDL_JoystickDetachVirtual(0);
        // No device change reaches the list once it is gone.
        hid::gDevicesChangedHook.Install(nullptr);
        ShutdownHIDDeviceList();
        hid::ClearExtraDevices();
        SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
        if (sdlReady)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        gInputForceReset = 0;
    }

    // A virtual device, listed once its arrival is pumped; unless told
    // otherwise, one frame then takes the reset that the arrival asks for.
    SDL_Joystick* Attach(SDL_JoystickType type, int axes, int buttons, int hats, bool settle = true)
    {
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (joystick != nullptr)
            joysticks.push_back(joystick);
        Pump();
        if (settle)
            Frame();
        return joystick;
    }

    // What the event pump does with joystick events.
    void Pump()
    {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED) == 1)
            hid::ProcessSDLEvent(event);
        SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    }

    // The frame's joystick read, then the end of the frame.
    void Frame()
    {
        InputReadJoysticks();
    }

    void EndFrame() { input->InputEndFrame(); }

    bool sdlReady = false;
    std::vector<SDL_Joystick*> joysticks;
    ScopedHook<hid::DevicesChangedCallback> keepDevicesChanged{hid::gDevicesChangedHook,
                                                               hid::gDevicesChangedHook.Get()};
};
