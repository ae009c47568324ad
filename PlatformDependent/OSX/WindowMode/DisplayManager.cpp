#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include "PlatformDependent/OSX/WindowMode/PlayerAppDelegate.h"
#include "PlatformDependent/OSX/WindowMode/RecordingGfxDevice.h"
#include "PlatformDependent/OSX/WindowMode/ScreenManagerOSXStandalone.h"

namespace
{
    DisplayDevice gDisplayDevices[kMaxDisplayDevices];
    int gDisplayDeviceCount = 0;

    void RecreateDisplayListStandIn(const std::vector<std::intptr_t>&) {}
    RecreateDisplayListFunction gRecreateDisplayList = &RecreateDisplayListStandIn;

    DisplayDevice* Find(int index)
    {
        return index >= 0 && index < gDisplayDeviceCount ? &gDisplayDevices[index] : nullptr;
    }
}

bool NorvoDisplayManager_Initialize(int mainScreenIndex)
{
    DisplayServices& displays = GetDisplayServices();
    const int screens = displays.GetScreenCount();
    gDisplayDeviceCount = screens < 0 ? 0 : (screens > kMaxDisplayDevices ? kMaxDisplayDevices : screens);
    const int mainIndex = mainScreenIndex >= 0 ? mainScreenIndex : int(displays.GetMainDisplayID()) - 1;
    for (int i = 0; i < kMaxDisplayDevices; ++i)
        gDisplayDevices[i] = DisplayDevice();
    for (int i = 0; i < gDisplayDeviceCount; ++i)
    {
        DisplayDevice& device = gDisplayDevices[i];
        device.displayID = displays.GetScreenID(i);
        device.index = i;
        device.main = i == mainIndex;
        const DisplayRect frame = displays.GetDisplayBounds(device.displayID);
        device.originX = frame.x;
        device.originY = frame.y;
        device.systemWidth = device.renderingWidth = frame.width;
        device.systemHeight = device.renderingHeight = frame.height;
        device.available = true;
    }
    if (gDisplayDeviceCount > 0)
        gDisplayDevices[0].active = true;
    return true;
}

void NorvoDisplayManager_Reset()
{
    gDisplayDeviceCount = 0;
    for (DisplayDevice& device : gDisplayDevices)
        device = DisplayDevice();
}

int NorvoDisplayManager_DisplayCount() { return gDisplayDeviceCount; }

const DisplayDevice* NorvoDisplayManager_GetDisplayDeviceAt(int index) { return Find(index); }

bool NorvoDisplayManager_DisplayAvailable(int index)
{
    const DisplayDevice* device = Find(index);
    return device != nullptr && device->available;
}

bool NorvoDisplayManager_DisplayActive(int index)
{
    const DisplayDevice* device = Find(index);
    return device != nullptr && (index == 0 || device->active);
}

void NorvoDisplayManager_DisplaySystemResolution(int index, int* width, int* height)
{
    if (const DisplayDevice* device = Find(index))
    {
        *width = device->systemWidth;
        *height = device->systemHeight;
    }
}

void NorvoDisplayManager_DisplayRenderingResolution(int index, int* width, int* height)
{
    if (const DisplayDevice* device = Find(index))
    {
        *width = device->renderingWidth;
        *height = device->renderingHeight;
    }
}

void NorvoDisplayManager_DisplayRenderingBuffers(int, void*, void*) {}
void NorvoDisplayManager_SetRenderingResolution(int, int, int) {}
int NorvoDisplayManager_SetDisplayParam(int, int, int) { return 0; }

int NorvoDisplayManager_RelativeMouseAt(float, float, float* rx, float* ry)
{
    *rx = 0.0f;
    *ry = 0.0f;
    return 0;
}

bool NorvoDisplayManager_ActivateDisplay(int index)
{
    DisplayDevice* device = Find(index);
    if (device == nullptr || !device->available)
        return false;
    ScreenManagerOSXStandalone* screen = GetStandaloneScreenManagerPtr();
    const bool enabled = screen != nullptr && screen->ActivateMultiDisplay();
    if (index == 0 || !enabled)
        return enabled;
    // The main screen already shows the player window.
    RecordingGfxDevice* gfx = GetShellGfxDevice();
    device->active = !device->main && gfx != nullptr && gfx->ActivateDisplay(index);
    return true;
}

void NorvoDisplayManager_InitScripting()
{
    std::vector<std::intptr_t> displays(static_cast<size_t>(gDisplayDeviceCount));
    for (int i = 0; i < gDisplayDeviceCount; ++i)
        displays[size_t(i)] = i;
    gRecreateDisplayList(displays);
}

void SetRecreateDisplayListForTests(RecreateDisplayListFunction function)
{
    gRecreateDisplayList = function != nullptr ? function : &RecreateDisplayListStandIn;
}
