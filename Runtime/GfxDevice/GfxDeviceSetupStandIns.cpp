/*
 * Yields null for whatever OpenGL level is asked, creating nothing.
 */
#include "Runtime/GfxDevice/GfxDeviceSetupStandIns.h"

GfxDevice* CreateGLESGfxDevice(GfxDeviceLevelGL) { return nullptr; }
