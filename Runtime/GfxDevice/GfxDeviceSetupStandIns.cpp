#include "Runtime/GfxDevice/GfxDeviceSetupStandIns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

GfxDevice* CreateGLGfxDevice() { return nullptr; }
GfxDevice* CreateGLESGfxDevice(GfxDeviceLevelGL) { return nullptr; }

GfxDevice* CreateClientGfxDevice(GfxDeviceRenderer renderer, unsigned flags)
{
    GfxDevice* device = CreateRealGfxDevice(renderer, (flags & kGfxCreateRealDeviceFlag) != 0);
    if (device != nullptr)
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    return device;
}
