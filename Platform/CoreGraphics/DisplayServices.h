#pragma once
// The displays, their modes and the system cursor, as the screen manager and
// the display table read them. IDs are display index + 1; the main display
// is index 0. One process-wide instance; tests install a fake.
#include <cstdint>
#include <string>
#include <vector>

typedef std::uint32_t DisplayID;

struct DisplayModeDescription
{
    int width = 0;
    int height = 0;
    // 0 where the display gives none.
    int refreshRate = 0;
    int bitsPerPixel = 32;
    bool safeForHardware = true;
    std::string pixelEncoding = "--------RRRRRRRRGGGGGGGGBBBBBBBB";
};

// Top-left origin, points.
struct DisplayRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DisplayServices
{
public:
    virtual ~DisplayServices() {}
    virtual DisplayID GetMainDisplayID() = 0;
    virtual int GetScreenCount() = 0;
    // 0 for an index without a screen.
    virtual DisplayID GetScreenID(int index) = 0;
    virtual DisplayRect GetDisplayBounds(DisplayID display) = 0;
    // False when the display gives no list.
    virtual bool CopyDisplayModes(DisplayID display, std::vector<DisplayModeDescription>& modes) = 0;
    virtual bool GetCurrentMode(DisplayID display, DisplayModeDescription& mode) = 0;
    // Switches the display for the captured full screen.
    virtual bool SetDisplayMode(DisplayID display, const DisplayModeDescription& mode) = 0;
    // 0 when unknown.
    virtual float GetPhysicalWidthMillimetres(DisplayID display) = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    virtual void WarpCursor(int x, int y) = 0;
    // Mouse motion decoupled from the cursor position.
    virtual void SetRelativeMouseMode(bool relative) = 0;
};

DisplayServices& GetDisplayServices();
// Null restores the SDL displays.
void SetDisplayServicesForTests(DisplayServices* services);
