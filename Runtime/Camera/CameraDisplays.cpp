/*
 * Sends camera display queries through a table of function pointers, initially the display
 * manager's. Tests can swap it; only its address is kept, so their table must outlive its use.
 */
#include "Runtime/Camera/CameraDisplays.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"

namespace
{
    CameraDisplays MakeDisplayTable()
    {
        CameraDisplays table;
        table.count = &NorvoDisplayManager_DisplayCount;
        table.isActive = &NorvoDisplayManager_DisplayActive;
        table.at = &NorvoDisplayManager_GetDisplayDeviceAt;
        return table;
    }

    const CameraDisplays kDisplayTable = MakeDisplayTable();
    const CameraDisplays* s_Displays = &kDisplayTable;
}

bool CameraDisplayExists(int index)
{
    // Index 0 never calls count. With two displays, 1 passes while 2 and -1 fail.
    return index == 0 || (index > 0 && index < s_Displays->count());
}

bool IsCameraDisplayActive(int index)
{
    return s_Displays->isActive(index);
}

const DisplayDevice* GetCameraDisplayAt(int index)
{
    return s_Displays->at(index);
}

void SetCameraDisplaysForTests(const CameraDisplays* displays)
{
    s_Displays = displays != nullptr ? displays : &kDisplayTable;
}
