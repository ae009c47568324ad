#pragma once
// The window mode's surroundings for one test: table-driven displays,
// settings of the test's own, preferences in a fresh folder, and optionally
// a recording graphics device and an installed desktop screen manager. All
// of it is put back at tear-down.
#include "Platform/CoreGraphics/FakeDisplayServices.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "PlatformDependent/OSX/WindowMode/PlayerScreenSettings.h"
#include "PlatformDependent/OSX/WindowMode/RecordingGfxDevice.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"
#include "PlatformDependent/OSX/PlayerPrefsTestScope.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdlib>
#include <memory>

struct WindowModePrefsScope
{
    PlayerPrefsTestScope prefs{"com.example.windowmode"};
};

struct WindowModeFixture
{
    WindowModeFixture() { SetPlayerScreenSettingsForTests(&settings); }
    ~WindowModeFixture()
    {
        if (screen)
            SetScreenManagerPtr(savedScreen);
        screen.reset();
        SetPlayerScreenSettingsForTests(nullptr);
    }

    // A desktop at this size with these modes, before any screen manager reads it.
    void SetDesktop(int width, int height, int refreshRate, std::vector<DisplayModeDescription> modes)
    {
        displays.screens = {FakeDisplayServices::MakeScreen(width, height, refreshRate, std::move(modes))};
    }
    RecordingGfxDevice& UseDevice(int renderer)
    {
        device.renderer = renderer;
        gShellGfxDeviceHook.Install(&device);
        return device;
    }
    // Made after the displays are set, since it reads the desktop's mode.
    ScreenManagerOSXStandalone& InstallScreenManager()
    {
        savedScreen = GetScreenManagerPtr();
        screen.reset(new ScreenManagerOSXStandalone());
        SetScreenManagerPtr(screen.get());
        return *screen;
    }

    FakeDisplayServices displays;
    PlayerScreenSettings settings;
    WindowModePrefsScope prefs;
    RecordingGfxDevice device;
    std::unique_ptr<ScreenManagerOSXStandalone> screen;
    ScreenManager* savedScreen = nullptr;
    // Last, so the device goes back before the members above are destroyed.
    ScopedHook<ShellGfxDevice*> keepShellDevice{gShellGfxDeviceHook, gShellGfxDeviceHook.Get()};
};
