#include "Runtime/GfxDevice/GfxDeviceSetupStandIns.h"

GfxDevice* CreateGLGfxDevice() { return nullptr; }
GfxDevice* CreateGLESGfxDevice(GfxDeviceLevelGL) { return nullptr; }
