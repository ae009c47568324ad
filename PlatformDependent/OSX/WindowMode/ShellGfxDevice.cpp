#include "PlatformDependent/OSX/WindowMode/ShellGfxDevice.h"

namespace
{
    ShellGfxDevice* gDevice = nullptr;
}

ShellGfxDevice* GetShellGfxDevice() { return gDevice; }
void SetShellGfxDevice(ShellGfxDevice* device) { gDevice = device; }
