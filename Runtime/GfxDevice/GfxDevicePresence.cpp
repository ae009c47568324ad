/*
 * Keeps one process-wide flag, false until a caller sets it.
 */
#include "Runtime/GfxDevice/GfxDevicePresence.h"

namespace
{
    bool gGfxDevicePresent = false;
}

bool IsGfxDevice()
{
    return gGfxDevicePresent;
}

void SetGfxDevicePresent(bool present)
{
    gGfxDevicePresent = present;
}
