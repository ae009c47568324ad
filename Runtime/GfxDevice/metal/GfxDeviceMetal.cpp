#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "PlatformDependent/OSX/WindowMode/MetalWindowSurface.h"
#include "Runtime/Utilities/LogAssert.h"

GfxDevice* CreateMetalGfxDevice()
{
    float width = 0.0f, height = 0.0f;
    NorvoGetMainScreenRenderingSize(&width, &height);
    printf_console("Init: screen size %ux%u\n", (unsigned)width, (unsigned)height);
    // The window answers no Metal device on this host, and there is no
    // Metal back end to build on one: the selection moves on.
    NorvoGetMetalDevice();
    return nullptr;
}
