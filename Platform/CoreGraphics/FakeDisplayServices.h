/*
 * Answers the display queries from public tables that a test fills in, with `screens` as the one
 * list behind bounds, modes and sizes. The constructor puts the object behind GetDisplayServices
 * and the destructor takes it out, so the code under test reaches it without being handed it. Mode
 * switches and cursor calls change no screen; they are only recorded for the test to read back.
 */
#pragma once
// Displays from a table: screens with frames and mode lists, switches that
// fail for chosen sizes, and a record of cursor calls. Installed for its
// lifetime.
#include "Platform/CoreGraphics/DisplayServices.h"
#include <utility>

class FakeDisplayServices : public DisplayServices
{
public:
    struct Screen
    {
        DisplayRect frame;
        std::vector<DisplayModeDescription> modes;
        DisplayModeDescription current;
        // False stands for a display that gives no list, which differs from true with an empty
        // `modes`.
        bool hasModeList = true;
        bool hasCurrentMode = true;
        float widthMillimetres = 0.0f;
    };

    // Use one fake at a time: destroying it brings back the SDL displays, not an earlier fake.
    FakeDisplayServices() { SetDisplayServicesForTests(this); }
    ~FakeDisplayServices() override { SetDisplayServicesForTests(nullptr); }

    // One screen at its desktop size, with the given mode list.
    static Screen MakeScreen(int width, int height, int refreshRate, std::vector<DisplayModeDescription> modes = {})
    {
        Screen screen;
        // Screens made here start at 0,0, so a test that wants them side by side sets frame.x
        // itself.
        screen.frame = DisplayRect{0, 0, width, height};
        screen.current.width = width;
        screen.current.height = height;
        screen.current.refreshRate = refreshRate;
        screen.modes = std::move(modes);
        return screen;
    }
    static DisplayModeDescription Mode(int width, int height, int refreshRate, int bits = 32, bool safe = true)
    {
        DisplayModeDescription mode;
        mode.width = width;
        mode.height = height;
        mode.refreshRate = refreshRate;
        mode.bitsPerPixel = bits;
        mode.safeForHardware = safe;
        return mode;
    }

    DisplayID GetMainDisplayID() override { return 1; }
    int GetScreenCount() override { return int(screens.size()); }
    DisplayID GetScreenID(int index) override
    {
        return index >= 0 && index < GetScreenCount() ? DisplayID(index + 1) : 0;
    }
    DisplayRect GetDisplayBounds(DisplayID display) override
    {
        const Screen* screen = Find(display);
        return screen != nullptr ? screen->frame : DisplayRect();
    }
    // On false `modes` keeps what it held, while the SDL version clears it first.
    bool CopyDisplayModes(DisplayID display, std::vector<DisplayModeDescription>& modes) override
    {
        const Screen* screen = Find(display);
        if (screen == nullptr || !screen->hasModeList)
            return false;
        modes = screen->modes;
        return true;
    }
    bool GetCurrentMode(DisplayID display, DisplayModeDescription& mode) override
    {
        const Screen* screen = Find(display);
        if (screen == nullptr || !screen->hasCurrentMode)
            return false;
        mode = screen->current;
        return true;
    }
    bool SetDisplayMode(DisplayID, const DisplayModeDescription& mode) override
    {
        // Recorded before the outcome is decided, so refused switches are in the list too. Only
        // width and height are matched, not the refresh rate, and `current` stays the same even
        // after a success.
        attemptedSwitches.emplace_back(mode.width, mode.height);
        for (const auto& size : failingSwitches)
            if (size.first == mode.width && size.second == mode.height)
                return false;
        return !allSwitchesFail;
    }
    float GetPhysicalWidthMillimetres(DisplayID display) override
    {
        const Screen* screen = Find(display);
        return screen != nullptr ? screen->widthMillimetres : 0.0f;
    }
    void SetCursorVisible(bool visible) override { cursorVisible.push_back(visible); }
    void WarpCursor(int x, int y) override { warps.emplace_back(x, y); }
    void SetRelativeMouseMode(bool relative) override { relativeMouse = relative; }

    // The position gives the ID: screens[0] is display 1, the main one.
    std::vector<Screen> screens;
    std::vector<std::pair<int, int> > failingSwitches;
    bool allSwitchesFail = false;
    std::vector<std::pair<int, int> > attemptedSwitches;
    std::vector<bool> cursorVisible;
    std::vector<std::pair<int, int> > warps;
    bool relativeMouse = false;

private:
    // ID 0 becomes index -1 and gives null, as does an ID past the list. The pointer may go stale
    // when `screens` changes, so callers use it at once.
    const Screen* Find(DisplayID display) const
    {
        const int index = int(display) - 1;
        return index >= 0 && index < int(screens.size()) ? &screens[size_t(index)] : nullptr;
    }
};
