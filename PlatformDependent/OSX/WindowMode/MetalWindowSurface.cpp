#include "PlatformDependent/OSX/WindowMode/MetalWindowSurface.h"

extern "C"
{
    void* NorvoGetMetalBundle() { return nullptr; }
    void* NorvoGetMetalDevice() { return nullptr; }
}
