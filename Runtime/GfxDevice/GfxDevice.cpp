#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevicePresence.h"
#include <cstring>

namespace
{
    GfxDevice* gDevice = nullptr;
    bool gOwnsDevice = false;
    bool gBatchMode = false;
}

bool GfxDevice::CaptureScreenshot(int, int, int width, int height, uint8_t* pixels)
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return false;
    memset(pixels, 0, size_t(width) * size_t(height) * 4);
    return true;
}

bool InitializeGfxDevice(int)
{
    GlobalCallbacks::Get().initializeGfxDevice.Invoke();
    if (gDevice != nullptr)
        return true;
    gDevice = NORVO_NEW(GfxDevice, kMemGfxDevice)();
    gOwnsDevice = true;
    SetGfxDevicePresent(gDevice != nullptr);
    return gDevice != nullptr;
}

void DestroyGfxDevice()
{
    if (gOwnsDevice)
        NORVO_DELETE(gDevice, kMemGfxDevice);
    gDevice = nullptr;
    gOwnsDevice = false;
    SetGfxDevicePresent(false);
}

GfxDevice& GetGfxDevice() { return *gDevice; }
GfxDevice* GetGfxDevicePtr() { return gDevice; }

void SetGfxDeviceForTests(GfxDevice* device)
{
    if (gOwnsDevice)
        NORVO_DELETE(gDevice, kMemGfxDevice);
    gOwnsDevice = false;
    gDevice = device;
}

void SetGraphicsBatchMode(bool batchMode) { gBatchMode = batchMode; }
bool GetGraphicsBatchMode() { return gBatchMode; }
